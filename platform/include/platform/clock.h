// Millisecond tick clock: monotonic (CLOCK_MONOTONIC, counted from system start), unaffected by
// changes of the wall clock. GetTickCount is its low 32 bits and wraps like the original counter:
// compare ticks by unsigned difference.
#pragma once
#include <cstdint>
#include "platform/export.h"

namespace platform {
PLATFORM_EXPORT uint32_t GetTickCount();
PLATFORM_EXPORT uint64_t GetTickCount64();
// Sleeps at least the given milliseconds (resumed after signals).
PLATFORM_EXPORT void Sleep(uint32_t milliseconds);
}  // namespace platform
