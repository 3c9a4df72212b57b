/*
 * Writes a buffer as the whole of a file through a binary ofstream, turning a failure to open,
 * write or close into a filesystem_error that names the path.
 */
#include "WholeFile.h"

#include <cerrno>
#include <fstream>

void WriteWholeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    // The stream is closed first, so a failure while flushing also shows in its state. errno can
    // be zero when the stream fails without a system error, and EIO is reported then.
    if (!file) {
        const int cause = errno != 0 ? errno : EIO;
        throw std::filesystem::filesystem_error("cannot write", path,
                                                std::error_code(cause, std::generic_category()));
    }
}
