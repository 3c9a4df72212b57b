// Why appbundle stops: one line for the user and the status it exits with.
#pragma once

#include "Quoted.h"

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

/// Writes "appbundle: <message>" on standard error, as one line.
void ReportRefusal(const std::string& message);
