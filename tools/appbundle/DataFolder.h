// Where desktop entries and icons go, and writing there without half-written files.
#pragma once

#include "AppInterface/FileDescriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

/// The user's home folder: $HOME, else the password database's.
std::filesystem::path HomeFolder();

/// The folders that hold applications: ~/Applications, or for all users
/// /usr/local/Applications and /Applications.
std::vector<std::filesystem::path> ApplicationFolders(bool system);

/// $XDG_DATA_HOME (default ~/.local/share), or for all users /usr/local/share.
std::filesystem::path DataFolder(bool system);

/// $XDG_CONFIG_HOME (default ~/.config), or for all users /etc/xdg.
std::filesystem::path ConfigFolder(bool system);

/// The entries' folder inside the data folder, relative to it.
inline const std::filesystem::path applicationsFolder = "applications";

/// Writes the whole file at `path`, or nothing: it is written beside its place
/// and renamed there, with `mode`. Throws Refusal (cannotWriteStatus).
void WriteWhole(const std::filesystem::path& path, const std::string& contents, mode_t mode = 0644);

/// Makes `path` a symbolic link to `target`, replacing what is there at once:
/// the link is made beside its place and renamed there. Throws Refusal
/// (cannotWriteStatus).
void WriteLink(const std::filesystem::path& path, const std::filesystem::path& target);

/// Makes the missing folders of `relative` inside `root` and returns them,
/// relative, outermost first. Throws Refusal (cannotWriteStatus).
std::vector<std::filesystem::path> MakeFolders(const std::filesystem::path& root,
                                               const std::filesystem::path& relative);

/// Removes the file at `relative` inside `root` if there is one, never through a
/// link: a link is removed itself, and a link or non-folder on the way there
/// means there is nothing to remove. Throws Refusal (cannotWriteStatus).
void RemoveFile(const std::filesystem::path& root, const std::filesystem::path& relative);

/// Removes those of `folders` inside `root` that are empty, innermost first,
/// never through a link, and returns the ones left.
std::vector<std::filesystem::path> RemoveEmptyFolders(const std::filesystem::path& root,
                                                      std::vector<std::filesystem::path> folders);

/// Whether there is anything at `path` (a link counts, even a broken one).
bool IsThere(const std::filesystem::path& path);
/// Whether `path` is a folder itself, not a link to one.
bool IsFolder(const std::filesystem::path& path);

/// Whether `paths` holds `path`, as it is written.
bool Contains(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& path);

/// The one line for a file-system error on `path`.
[[noreturn]] void CannotWrite(const std::filesystem::path& path, const std::error_code& error);

/// Removes the folder `folder` and, up to `levels` in all, the ones above it,
/// each only while it is empty; stops at the first that is not.
void RemoveEmptyLevels(const std::filesystem::path& folder, unsigned levels);

/// One change of a data folder at a time: holds an exclusive lock on the
/// folder (made if need be) until destroyed. The folder itself is locked, not a
/// file in it, so that the folder is left as it was found; the folders it made
/// go again when destroyed if they are still empty (a change that was
/// refused). Throws Refusal (cannotWriteStatus).
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& data);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// How many folders, the data folder and those above it, this lock made.
    unsigned madeLevels() const { return made; }

private:
    std::filesystem::path data;
    FileDescriptor folder;
    unsigned made = 0;
};
