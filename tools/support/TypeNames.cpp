/*
 * Checks the names that applications give the desktop: MIME types, file extensions, URL schemes
 * and bundle identifiers. Each check tests a length cap, a rule for the first byte and a set of
 * allowed bytes for all the rest. Letters and digits here are ASCII only. BundleIdentifierProblem
 * words the refusal with the same cap the check uses.
 */
#include "TypeNames.h"

#include "Quoted.h"

#include <algorithm>

namespace {

// The MIME limit on each restricted name, for the media part and the subtype alike.
constexpr std::size_t longestRestrictedName = 127;
// Longer than any real one; a glob, a file name and a comment stay short.
constexpr std::size_t longestExtension = 64;
constexpr std::size_t longestScheme = 64;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isRestrictedName(std::string_view name) {
    const auto allowed = [](char c) {
        return IsAsciiAlphanumeric(c) ||
               std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
    };
    // The first byte must be a letter or digit, so "-x" and "+x" fail even though both signs are
    // allowed later.
    return !name.empty() && name.size() <= longestRestrictedName && IsAsciiAlphanumeric(name[0]) &&
           std::all_of(name.begin(), name.end(), allowed);
}

} // namespace

bool IsAsciiAlphanumeric(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

std::string AsciiLowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            // Only ASCII capitals change; bytes of UTF-8 characters stay as they are.
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool IsMimeType(std::string_view name) {
    // Split at the first slash, so "a/b/c" gives the subtype "b/c", which fails because '/' is not
    // allowed.
    const std::size_t slash = name.find('/');
    return slash != std::string_view::npos && isRestrictedName(name.substr(0, slash)) &&
           isRestrictedName(name.substr(slash + 1));
}

bool IsFileExtension(std::string_view extension) {
    const auto allowed = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes and DEL are refused, while bytes from 0x80 up pass, so UTF-8
        // letters are allowed in an extension.
        return byte > 0x20 && byte != 0x7F &&
               std::string_view("/*?[]\\").find(c) == std::string_view::npos;
    };
    return !extension.empty() && extension.size() <= longestExtension && extension[0] != '.' &&
           std::all_of(extension.begin(), extension.end(), allowed);
}

bool IsUrlScheme(std::string_view scheme) {
    const auto allowed = [](char c) {
        return IsAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.';
    };
    // A scheme must begin with a letter: "1a" fails and "a1" passes.
    return !scheme.empty() && scheme.size() <= longestScheme && isLetter(scheme[0]) &&
           std::all_of(scheme.begin(), scheme.end(), allowed);
}

bool IsBundleIdentifier(std::string_view identifier) {
    const auto plain = [](char c) {
        return IsAsciiAlphanumeric(c) || c == '.' || c == '-' || c == '_';
    };
    // Only a leading '.' is refused; dots elsewhere are allowed.
    return !identifier.empty() && identifier.size() <= longestBundleIdentifier &&
           identifier[0] != '.' && std::all_of(identifier.begin(), identifier.end(), plain);
}

std::string BundleIdentifierProblem(const std::string& identifier) {
    return "the identifier " + Quoted(identifier) +
           " is not made of letters, digits, '.', '-' and '_' (at most " +
           std::to_string(longestBundleIdentifier) + " of them, the first not '.')";
}
