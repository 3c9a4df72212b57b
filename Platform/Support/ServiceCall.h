// Every service call answers as the Mac does, with a result code or a null
// object; none lets an exception out into a caller that expects neither.
#pragma once

#include "MacTypes.h"

#include <new>
#include <type_traits>

namespace platform {

/// Runs `work`, answering what it answers, or when it runs out of memory:
/// memFullErr for a call that answers a result code, the empty value (null,
/// false) for any other.
template <typename Work>
auto WithoutThrowing(Work&& work) -> decltype(work()) {
    using Result = decltype(work());
    try {
        return work();
    } catch (const std::bad_alloc&) {
        if constexpr (std::is_same_v<Result, OSErr> || std::is_same_v<Result, OSStatus>) {
            return memFullErr;
        } else {
            return Result{};
        }
    }
}

} // namespace platform
