// The layouts the program shows when their template file is missing or unreadable: one for each
// of the identifiers 1 … 5, 10 … 14 and 20 (none for the user's templates 15 … 19). The same
// trees are shipped as share/Config/*.tmp. Sizes are for a 1600 × 860 workspace.
#pragma once
#include <memory>
#include <string>

#include "shell/core/template_tree.h"

namespace pelicart {

// Null for an identifier without a built-in layout.
std::unique_ptr<TemplateNode> BuiltinLayout(int layout);

// The template of a layout: its file in configDir when that reads, else the built-in one
// (null when neither exists). *fromFile tells which, when given.
std::unique_ptr<TemplateNode> LayoutTemplate(const std::string& configDir, int layout, bool* fromFile = nullptr);

}  // namespace pelicart
