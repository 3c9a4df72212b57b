// This system's help for callers of the Process Manager, beside the Mac's
// services: the "open documents" parameters built from a list, and the
// document that a command-line argument names.
#pragma once

#include "Processes/Processes.h"

#include <string>
#include <string_view>
#include <vector>

namespace ProcessLaunch {

/// The "open documents" parameters for `documents`, laid out as one block whose
/// first element is the record and whose message follows it: pass data(). The
/// documents must hold no NUL. Throws std::bad_alloc.
std::vector<AppParameters> OpenDocumentsParameters(const std::vector<std::string>& documents);

/// The document a command-line argument names: the argument as it is, except
/// that a file URL of this host (file:///x, file://localhost/x,
/// file://<host name>/x, file:/x) becomes the local path it names, decoded. A
/// file URL with a query or fragment, or an escape that is malformed or names
/// a NUL or a slash, stays as it is. Throws std::bad_alloc.
std::string DocumentOfArgument(std::string_view argument);

} // namespace ProcessLaunch
