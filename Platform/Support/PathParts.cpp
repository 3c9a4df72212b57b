/*
 * Splits and joins slash-separated paths as string views, and resolves a path through realpath.
 */
#include "PathParts.h"

#include <cstdlib>
#include <memory>

namespace platform::PathParts {

namespace {
constexpr std::string_view rootPath = "/";
} // namespace

std::string_view FolderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    // A slash only at the start, or none at all, gives the root: "/a" and "a" both have folder
    // "/", and "/a/b" gives "/a".
    return slash == 0 || slash == std::string_view::npos ? rootPath : path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (path == rootPath || slash == std::string_view::npos) {
        return path;
    }
    return path.substr(slash + 1);
}

std::string ChildOf(std::string_view folder, std::string_view name) {
    std::string child;
    child.reserve(folder.size() + 1 + name.size());
    child += folder;
    if (!name.empty()) {
        // A slash is added only when the folder lacks one, so "/" and "x" give "/x"; an empty name
        // leaves the folder unchanged.
        if (child.empty() || child.back() != '/') {
            child += '/';
        }
        child += name;
    }
    return child;
}

std::string RealPathOf(const char* path) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path, nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

} // namespace platform::PathParts
