#include "DataFolder.h"

#include "Refusal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

const fs::path systemDataFolder = "/usr/local/share";
const fs::path userDataFolder = ".local/share";

std::error_code lastError() { return {errno, std::generic_category()}; }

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

// Opens the folder that holds `relative` inside `root`, each step without
// following a link; none open when a step is missing, a link or no folder.
FileDescriptor openParent(const fs::path& root, const fs::path& relative) {
    FileDescriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const fs::path& part : relative.parent_path()) {
        if (!folder.isOpen()) {
            break;
        }
        folder = FileDescriptor(
            openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

// Unlinks `relative` inside `root` with `flags`; the errno it failed with, or 0.
int removeAt(const fs::path& root, const fs::path& relative, int flags) {
    const FileDescriptor folder = openParent(root, relative);
    if (!folder.isOpen()) {
        return ENOENT;
    }
    return unlinkat(folder.get(), relative.filename().c_str(), flags) == 0 ? 0 : errno;
}

// Names beside `path` for what becomes it once whole.
std::string temporaryPrefix(const fs::path& path) {
    return path.parent_path() / ("." + path.filename().string() + ".");
}
std::string temporaryName(const fs::path& path, unsigned attempt) {
    return temporaryPrefix(path) + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

bool writeSynced(int file, const std::string& contents, mode_t mode) {
    return fchmod(file, mode) == 0 && writeAll(file, contents) && fsync(file) == 0;
}

// Writes `contents` into a file beside `path` that gets its name, in
// `temporary`, only once it is whole, so that a process killed meanwhile leaves
// nothing behind. Falls back to a named temporary where the file system cannot
// make an unnamed file or /proc is missing. False (and `error`) when it fails;
// `temporary` then names what there is to remove, if anything.
bool writeTemporary(const fs::path& path, const std::string& contents, mode_t mode,
                    std::string& temporary, std::error_code& error) {
    const FileDescriptor unnamed(
        open(path.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (unnamed.isOpen()) {
        bool linked = writeSynced(unnamed.get(), contents, mode);
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
        // A rename cannot replace a file with an unnamed one: it needs a name first.
        for (unsigned attempt = 0; linked && attempt < 100; ++attempt) {
            temporary = temporaryName(path, attempt);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                return true;
            }
            linked = errno == EEXIST;
        }
        error = lastError();
        temporary.clear();
        if (error.value() != ENOENT) {
            return false;
        }
    }
    temporary = temporaryPrefix(path) + "XXXXXX";
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen()) {
        error = lastError();
        temporary.clear();
        return false;
    }
    bool written = writeSynced(file.get(), contents, mode);
    error = written ? std::error_code() : lastError();
    // Closing is the last write's last chance to fail (on NFS, say).
    if (close(file.release()) != 0 && written) {
        written = false;
        error = lastError();
    }
    return written;
}

} // namespace

bool IsThere(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool Contains(const std::vector<fs::path>& paths, const fs::path& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

void CannotWrite(const fs::path& path, const std::error_code& error) {
    throw Refusal{cannotWriteStatus,
                  "cannot write " + Quoted(path.string()) + ": " + error.message()};
}

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path("/");
}

std::vector<fs::path> ApplicationFolders(bool system) {
    if (system) {
        return {"/usr/local/Applications", "/Applications"};
    }
    return {HomeFolder() / "Applications"};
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
    return HomeFolder() / userDataFolder;
}

fs::path ConfigFolder(bool system) {
    if (system) {
        return "/etc/xdg";
    }
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        return configHome;
    }
    return HomeFolder() / ".config";
}

void WriteWhole(const fs::path& path, const std::string& contents, mode_t mode) {
    std::string temporary;
    std::error_code error;
    bool written = writeTemporary(path, contents, mode, temporary, error);
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = lastError();
    }
    if (!written) {
        if (!temporary.empty()) {
            unlink(temporary.c_str());
        }
        CannotWrite(path, error);
    }
}

void WriteLink(const fs::path& path, const fs::path& target) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = temporaryName(path, attempt);
        if (symlink(target.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            CannotWrite(path, lastError());
        }
        if (rename(temporary.c_str(), path.c_str()) != 0) {
            const std::error_code error = lastError();
            unlink(temporary.c_str());
            CannotWrite(path, error);
        }
        return;
    }
    CannotWrite(path, {EEXIST, std::generic_category()});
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

void RemoveFile(const fs::path& root, const fs::path& relative) {
    const int error = removeAt(root, relative, 0);
    // A folder where a file was listed is not ours to take.
    if (error != 0 && error != ENOENT && error != EISDIR) {
        CannotWrite(root / relative, {error, std::generic_category()});
    }
}

std::vector<fs::path> RemoveEmptyFolders(const fs::path& root, std::vector<fs::path> folders) {
    // Deepest first, so that a folder whose only content was a made folder goes too.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    std::vector<fs::path> left;
    for (const fs::path& folder : folders) {
        const int error = removeAt(root, folder, AT_REMOVEDIR);
        if (error != 0 && error != ENOENT && error != ENOTDIR) {
            left.push_back(folder);
        }
    }
    std::reverse(left.begin(), left.end());
    return left;
}

void RemoveEmptyLevels(const fs::path& folder, unsigned levels) {
    fs::path level = folder;
    for (unsigned i = 0; i < levels && level.has_relative_path(); ++i) {
        if (rmdir(level.c_str()) != 0 && errno != ENOENT) {
            return;
        }
        level = level.parent_path();
    }
}

DataFolderLock::DataFolderLock(const fs::path& data) : data(data) {
    // A lock taken on a folder that its holder then removed (the last
    // unregister) guards nothing: the folder is made and locked again.
    for (;;) {
        made = 0;
        for (fs::path level = data; level.has_relative_path() && !IsThere(level);
             level = level.parent_path()) {
            ++made;
        }
        std::error_code error;
        fs::create_directories(data, error);
        folder = FileDescriptor(open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.isOpen()) {
            const std::error_code failure = lastError();
            // What was made on the way there goes, as it would with the lock.
            RemoveEmptyLevels(data, made);
            CannotWrite(data, failure);
        }
        while (flock(folder.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                CannotWrite(data, lastError());
            }
        }
        struct stat locked {};
        struct stat named {};
        if (fstat(folder.get(), &locked) == 0 && stat(data.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            return;
        }
    }
}

DataFolderLock::~DataFolderLock() { RemoveEmptyLevels(data, made); }
