/*
 * Maps unit kinds to constructors in a function-local static map; CreateUnit builds through it and
 * falls back to CEmptyUnit when no usable constructor or result exists.
 */
#include "shell/unit_factory.h"

#include <map>

#include "shell/empty_unit.h"

namespace pelicart {
namespace {
std::map<int, UnitConstructor>& Registry() {
  static std::map<int, UnitConstructor> registry;
  return registry;
}
}  // namespace

// Registering a kind again replaces its constructor.
void RegisterUnit(int kind, UnitConstructor constructor) { Registry()[kind] = std::move(constructor); }

bool IsUnitRegistered(int kind) { return Registry().count(kind) != 0; }

CUnitView* CreateUnit(int kind, QWidget* parent) {
  auto it = Registry().find(kind);
  if (it != Registry().end() && it->second)
    if (CUnitView* view = it->second(parent)) return view;
  return new CEmptyUnit(kind, parent);
}

}  // namespace pelicart
