// How many children a folder item reads from the File Manager at a time.
// Internal to the library; the fault tests take the size from here to cut
// listings at every batch boundary.
#pragma once

#include "MacTypes.h"

inline constexpr ItemCount childBatchSize = 16;
