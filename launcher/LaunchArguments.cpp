#include "LaunchArguments.h"

#include <unistd.h>

#include <climits>
#include <optional>
#include <string_view>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The path with its %XX escapes decoded; nothing when an escape is malformed
// or names a NUL, which no path can hold.
std::optional<std::string> percentDecoded(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        const int high = i + 2 < path.size() ? hexDigit(path[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(path[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool isThisHost(std::string_view host) {
    if (host.empty() || sameLetters(host, "localhost")) {
        return true;
    }
    char name[HOST_NAME_MAX + 1] = "";
    return gethostname(name, sizeof name) == 0 && sameLetters(host, name);
}

// The local path a file URL of this host names, or nothing for anything else
// (another host, a query or fragment, a malformed escape).
std::optional<std::string> localPathOf(std::string_view argument) {
    constexpr std::string_view scheme = "file:";
    if (argument.size() < scheme.size() ||
        !sameLetters(argument.substr(0, scheme.size()), scheme)) {
        return std::nullopt;
    }
    std::string_view rest = argument.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !isThisHost(rest.substr(0, slash))) {
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/') || rest.find_first_of("?#") != std::string_view::npos) {
        return std::nullopt;
    }
    return percentDecoded(rest);
}

} // namespace

bool PassesArguments(CFBundleRef bundle) {
    CFTypeRef value =
        CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR(kBundleLaunchPassesArgumentsKey));
    return CFGetTypeID(value) == CFBooleanGetTypeID() &&
           CFBooleanGetValue(static_cast<CFBooleanRef>(value));
}

std::vector<std::string> DocumentsOfArguments(int argc, char** argv) {
    std::vector<std::string> documents;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        documents.emplace_back(localPathOf(argument).value_or(std::string(argument)));
    }
    return documents;
}
