// Menu commands of the main window whose code lives in the view folders (which the shell does
// not link): each registers under a name at start-up, and the menu item runs it with the frame.
#pragma once
#include <functional>
#include <string>

namespace pelicart {

class CMainFrame;
using FrameCommand = std::function<void(CMainFrame* frame)>;

void RegisterFrameCommand(const std::string& name, FrameCommand command);
// False when nothing is registered under the name.
bool RunFrameCommand(const std::string& name, CMainFrame* frame);

}  // namespace pelicart
