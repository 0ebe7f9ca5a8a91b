// Menu commands of the main window that a view library carries out: the shell does not link those
// libraries, so a library registers its handler at start-up (as it registers its units) and the
// frame's menu offers the item only when a handler is registered.
#pragma once
#include <functional>
#include <string>

namespace pelicart {

class CMainFrame;

using FrameCommand = std::function<void(CMainFrame& frame)>;

// The condition dialog of the server-side screening.
inline constexpr const char* kFrameConditionDialog = "CONDITION";
// The closing-quote export.
inline constexpr const char* kFrameCloseQuoteExport = "closeQuoteExport";

void RegisterFrameCommand(const std::string& name, FrameCommand handler);
bool HasFrameCommand(const std::string& name);
// Runs the handler; false when none is registered under the name.
bool RunFrameCommand(const std::string& name, CMainFrame& frame);

}  // namespace pelicart
