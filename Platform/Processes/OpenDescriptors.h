// The descriptors a process holds open, for the C libraries and kernels that
// cannot close or mark a whole range of them at once.
#pragma once

#include <functional>

namespace platform {

namespace Processes {

/// Calls `each` with every descriptor from `first` on that is open, found in
/// /proc/self/fd or, without /proc, by asking each number below the limit of
/// open files. Stops at, and answers, the first non-zero answer of `each`.
int ForEachOpenDescriptorFrom(int first, const std::function<int(int)>& each);

} // namespace Processes

} // namespace platform
