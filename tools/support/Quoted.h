// Names and paths in the bundle tools' messages: each message one line.
#pragma once

#include <string>

/// The text with its control characters written as escapes (`\n`, `\x1b`), so
/// that a message stays one line and sends the terminal nothing.
std::string OneLine(const std::string& text);

/// The text in single quotes, one line, as every message shows a name or path.
inline std::string Quoted(const std::string& text) { return "'" + OneLine(text) + "'"; }
