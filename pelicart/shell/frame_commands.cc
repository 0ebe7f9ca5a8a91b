/*
 * Keeps one map from name to handler for the whole process, built on first use. Registering a name
 * again replaces its handler. A name counts as present only when its handler is non-empty, so
 * RunFrameCommand never calls an empty function.
 */
#include "shell/frame_commands.h"

#include <map>

namespace pelicart {
namespace {
std::map<std::string, FrameCommand>& Registry() {
  static std::map<std::string, FrameCommand> registry;
  return registry;
}
}  // namespace

void RegisterFrameCommand(const std::string& name, FrameCommand handler) { Registry()[name] = std::move(handler); }

bool HasFrameCommand(const std::string& name) {
  const auto it = Registry().find(name);
  return it != Registry().end() && it->second;
}

bool RunFrameCommand(const std::string& name, CMainFrame& frame) {
  if (!HasFrameCommand(name)) return false;
  Registry()[name](frame);
  return true;
}

}  // namespace pelicart
