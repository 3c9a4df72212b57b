// The documents a launch hands the new application, in and out of the
// AppParameters record.
#pragma once

#include "Processes/Processes.h"

#include <string>
#include <vector>

namespace platform {

namespace Processes {

/// The documents of the "open documents" parameters `parameters` (none when it
/// is null), in order. Fails with paramErr when the record is another event or
/// its message does not end with a NUL. Throws std::bad_alloc.
OSErr DocumentsOfLaunch(const AppParameters* parameters, std::vector<std::string>& documents);

} // namespace Processes

} // namespace platform
