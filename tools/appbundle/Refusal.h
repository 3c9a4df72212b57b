// Why appbundle stops: one line for the user and the status it exits with.
#pragma once

#include <string>

/// The exit statuses, so that scripts can tell the failures apart.
enum ExitStatus : int {
    succeeded = 0,
    refusedStatus = 1,      // a bundle or name appbundle cannot take, or finds nowhere
    usageStatus = 2,        // a command line it cannot read
    cannotWriteStatus = 73, // the data folder cannot be written (as sysexits' EX_CANTCREAT)
};

struct Refusal {
    int status;
    std::string message;
};

[[noreturn]] inline void Refuse(const std::string& message) {
    throw Refusal{refusedStatus, message};
}

/// The text with its control characters written as escapes (`\n`, `\x1b`), so
/// that a message stays one line and sends the terminal nothing.
std::string OneLine(const std::string& text);

/// Writes "appbundle: <message>" on standard error, as one line.
void ReportRefusal(const std::string& message);

/// The text in single quotes, one line, as every message shows a name or path.
inline std::string Quoted(const std::string& text) { return "'" + OneLine(text) + "'"; }
