// The 444-byte quote record the simulator sends: the client's layout (rivez/quote.h) and the status
// bits the simulator sets.
#pragma once
#include "rivez/quote.h"

namespace rivezd::quote {
using namespace rivez::stkquo;
// Status word bits the simulator sets: warning status 1 (bits 2-5) for specially treated names.
inline constexpr unsigned kStatusWarned = 1u << 2;
}  // namespace rivezd::quote
