// Warnings: one line each on standard error, the work going on without what
// they name.
#pragma once

#include <string>

/// Writes "appbundle: warning: <message>" as one line.
void Warn(const std::string& message);

/// A value from a bundle as a message shows it: quoted, control characters
/// escaped, and cut short past 60 bytes, so that it never breaks the line.
std::string Shown(const std::string& value);
