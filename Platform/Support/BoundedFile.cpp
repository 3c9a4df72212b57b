#include "AppInterface/BoundedFile.h"

#include "AppInterface/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<BoundedBytes> ReadBoundedFile(const char* path, std::size_t largest) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const FileDescriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status;
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0 || static_cast<std::size_t>(status.st_size) > largest) {
        return std::nullopt;
    }
    const auto capacity = static_cast<std::size_t>(status.st_size);
    BoundedBytes bytes{std::make_unique_for_overwrite<char[]>(capacity), 0};
    while (bytes.size < capacity) {
        const auto got = read(file.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break; // the file shrank while being read; what was read is what there is
        }
        bytes.size += static_cast<std::size_t>(got);
    }
    return bytes;
}
