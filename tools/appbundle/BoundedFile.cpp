#include "BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::optional<std::string> ReadBoundedFile(const std::filesystem::path& path, std::size_t largest) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        return std::nullopt;
    }
    struct stat status;
    std::optional<std::string> contents;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<std::size_t>(status.st_size) <= largest) {
        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t got = 0;
        bool failed = false;
        while (got < bytes.size() && !failed) {
            const ssize_t n = read(file, bytes.data() + got, bytes.size() - got);
            if (n == 0) {
                break; // it shrank while it was read: what was read is what there is
            }
            failed = n < 0 && errno != EINTR;
            got += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        bytes.resize(got);
        if (!failed) {
            contents = std::move(bytes);
        }
    }
    close(file);
    return contents;
}
