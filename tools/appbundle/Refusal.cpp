/*
 * Prints a refusal on standard error as one prefixed line.
 */
#include "Refusal.h"

#include <cstdio>

void ReportRefusal(const std::string& message) {
    std::fprintf(stderr, "appbundle: %s\n", OneLine(message).c_str());
}
