// An open file descriptor, closed on every way out of its scope: the platform's
// and the tools' one guard.
#pragma once

#include <unistd.h>

#include <utility>

class FileDescriptor {
public:
    /// Takes over `descriptor`; a negative value holds nothing.
    explicit FileDescriptor(int descriptor = -1) noexcept : descriptor(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept
        : descriptor(std::exchange(other.descriptor, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(descriptor, other.descriptor);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }

    int get() const noexcept { return descriptor; }
    bool isOpen() const noexcept { return descriptor >= 0; }
    /// Hands the descriptor over, for a caller that must see how closing it went.
    int release() noexcept { return std::exchange(descriptor, -1); }

private:
    int descriptor;
};
