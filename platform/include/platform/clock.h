// Millisecond tick clock: monotonic, starts near 0 at process start, wraps like a 32-bit counter.
#pragma once
#include <cstdint>
#include "platform/export.h"

namespace platform {
PLATFORM_EXPORT uint32_t GetTickCount();
PLATFORM_EXPORT uint64_t GetTickCount64();
PLATFORM_EXPORT void Sleep(uint32_t milliseconds);
}  // namespace platform
