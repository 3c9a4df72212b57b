#include "DataFolder.h"

#include "Refusal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

const fs::path systemDataFolder = "/usr/local/share";
const fs::path userDataFolder = ".local/share";
constexpr mode_t entryMode = 0644;

std::error_code lastError() { return {errno, std::generic_category()}; }

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path("/");
}

bool writeAll(int file, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = write(file, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool IsThere(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void CannotWrite(const fs::path& path, const std::error_code& error) {
    throw Refusal{cannotWriteStatus,
                  "cannot write " + Quoted(path.string()) + ": " + error.message()};
}

fs::path DataFolder(bool system) {
    if (system) {
        return systemDataFolder;
    }
    // A relative value is to be ignored, as if it were not set.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return dataHome;
    }
    return homeFolder() / userDataFolder;
}

fs::path ConfigFolder(bool system) {
    if (system) {
        return "/etc/xdg";
    }
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        return configHome;
    }
    return homeFolder() / ".config";
}

void WriteWhole(const fs::path& path, const std::string& contents) {
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX"));
    const int file = mkstemp(temporary.data());
    if (file < 0) {
        CannotWrite(path, lastError());
    }
    bool written = fchmod(file, entryMode) == 0 && writeAll(file, contents) && fsync(file) == 0;
    std::error_code error = written ? std::error_code() : lastError();
    if (close(file) != 0 && written) {
        written = false;
        error = lastError();
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = lastError();
    }
    if (!written) {
        unlink(temporary.c_str());
        CannotWrite(path, error);
    }
}

std::vector<fs::path> MakeFolders(const fs::path& root, const fs::path& relative) {
    std::vector<fs::path> made;
    fs::path folder;
    for (const fs::path& part : relative) {
        folder /= part;
        std::error_code error;
        if (fs::create_directory(root / folder, error)) {
            made.push_back(folder);
        } else if (error) {
            CannotWrite(root / folder, error);
        }
    }
    return made;
}

void RemoveFile(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status) || fs::is_directory(status)) {
        return;
    }
    if (!fs::remove(path, error) && error) {
        CannotWrite(path, error);
    }
}

std::vector<fs::path> RemoveEmptyFolders(const fs::path& root, std::vector<fs::path> folders) {
    // Deepest first, so that a folder whose only content was a made folder goes too.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    std::vector<fs::path> left;
    for (const fs::path& folder : folders) {
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(root / folder, error)) &&
            !fs::is_empty(root / folder, error)) {
            left.push_back(folder);
        } else if (fs::is_directory(fs::symlink_status(root / folder, error))) {
            fs::remove(root / folder, error);
            if (error) {
                left.push_back(folder);
            }
        }
    }
    std::reverse(left.begin(), left.end());
    return left;
}
