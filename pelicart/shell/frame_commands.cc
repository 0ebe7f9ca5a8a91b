#include "shell/frame_commands.h"

#include <map>

namespace pelicart {
namespace {
// GUI thread only, like the menus that run them.
std::map<std::string, FrameCommand>& Commands() {
  static std::map<std::string, FrameCommand> commands;
  return commands;
}
}  // namespace

void RegisterFrameCommand(const std::string& name, FrameCommand command) { Commands()[name] = std::move(command); }

bool RunFrameCommand(const std::string& name, CMainFrame* frame) {
  const auto it = Commands().find(name);
  if (it == Commands().end() || !it->second) return false;
  it->second(frame);
  return true;
}

}  // namespace pelicart
