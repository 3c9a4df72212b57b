// Absolute paths taken apart and put together, one way for every service.
#pragma once

#include <string>
#include <string_view>

namespace platform::PathParts {

/// The folder part of an absolute path: "/a" for "/a/b", "/" for "/a" and "/".
std::string_view FolderOf(std::string_view path);
/// The last part of an absolute path: "b" for "/a/b"; the root folder is
/// named "/".
std::string_view NameOf(std::string_view path);
/// `name` inside `folder`; `folder` itself when `name` is empty. `name` may
/// hold several parts ("Contents/Info.plist").
std::string ChildOf(std::string_view folder, std::string_view name);
/// The absolute path of `path` with every link and "." or ".." part resolved;
/// empty, with errno set, when that fails.
std::string RealPathOf(const char* path);

} // namespace platform::PathParts
