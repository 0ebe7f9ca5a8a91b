// The window handle type alone, for headers that pass handles on without posting to them.
#pragma once

namespace platform {
class CWindowTarget;
using HWND = CWindowTarget*;
}  // namespace platform
