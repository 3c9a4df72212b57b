/*
 * Null in the product, so every fault point is skipped until a test sets hooks.
 */
#include "FaultPoints.h"

namespace platform {

const FileFaultHooks* fileFaultHooks = nullptr;

} // namespace platform
