// The library's raw byte clear and copy, shared by strings and memory blocks.
// Internal to the library: users reach them as aMemoryBlock::MemoryClear and
// aMemoryBlock::MemoryCopy.
#pragma once

namespace ByteRuns {

/// Sets `count` bytes from `destination` to 0. With count 0 nothing is touched
/// and the pointer may be null.
void Clear(char* destination, unsigned long long count);

/// Copies `count` bytes; the ranges must not overlap. With count 0 nothing is
/// touched and the pointers may be null.
void Copy(char* destination, const char* source, unsigned long long count);

} // namespace ByteRuns
