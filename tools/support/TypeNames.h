// The names the desktop takes for applications and for kinds of files and
// links, checked the same way by mkbundle, which writes them, and appbundle,
// which hands them on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// An ASCII letter or digit, of which every name here is mostly made.
bool IsAsciiAlphanumeric(char c);

/// `text` with its ASCII capitals made small and every other byte kept: MIME
/// types, extensions and URL schemes are matched whatever their case.
std::string AsciiLowercase(std::string text);

/// "media/subtype", each part a MIME restricted name (a letter or digit, then
/// letters, digits and !#$&-^_.+, at most 127 bytes).
bool IsMimeType(std::string_view name);

/// A file name extension (without the leading '.') that a glob pattern, a
/// path and an XML attribute all carry as it is: at most 64 bytes, no blank or
/// control character, none of / * ? [ ] \, and not starting with '.'.
bool IsFileExtension(std::string_view extension);

/// A URL scheme: a letter, then letters, digits, '+', '-' or '.'; at most 64
/// bytes.
bool IsUrlScheme(std::string_view scheme);

/// The longest bundle identifier: the entry's file name is the identifier and
/// ".desktop", well inside a file name's 255 bytes.
inline constexpr std::size_t longestBundleIdentifier = 200;

/// A bundle identifier that names the files of the bundle's registration as
/// they are: letters, digits, '.', '-' and '_', not starting with '.', at most
/// longestBundleIdentifier bytes.
bool IsBundleIdentifier(std::string_view identifier);

/// Why `identifier` is refused, for the message that refuses it: "the
/// identifier 'a b' is not made of ...".
std::string BundleIdentifierProblem(const std::string& identifier);
