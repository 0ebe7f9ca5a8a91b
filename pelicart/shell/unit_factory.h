// The unit factory: kind -> constructor. Views register their kind once (at start-up, before the
// first workspace is shown). A kind without a constructor gives an empty pane that names the kind;
// the kind stays in the workspace and is saved back unchanged.
#pragma once
#include <functional>

#include "shell/unit_view.h"

namespace pelicart {

using UnitConstructor = std::function<CUnitView*(QWidget* parent)>;

void RegisterUnit(int kind, UnitConstructor constructor);
bool IsUnitRegistered(int kind);
// Never null.
CUnitView* CreateUnit(int kind, QWidget* parent);

}  // namespace pelicart
