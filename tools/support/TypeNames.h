// The names the desktop takes for kinds of files and links, checked the same
// way by mkbundle, which writes them, and appbundle, which hands them on.
#pragma once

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
