// The start-up table steps of the frame side, run by the download thread after the directory
// files: "CreateAbbreviationInfo" computes the name initials of every stock of the stock table
// (the stock search then opens at once) and "CreateSelfGroupInfo" reads the self-group list.
// A missing group list is created empty rather than ending the start-up: a user who removed it
// would otherwise never log in again. The step fails only when the list can be neither read nor
// created.
#pragma once
#include <string>

namespace pelicart {

// Registers both steps with RegisterStartupTable (shell/core/startup_tables.h).
void RegisterShellStartupTables();
// The group-list step on its own: configDir with a trailing '/'.
bool CreateSelfGroupInfo(const std::string& configDir);

}  // namespace pelicart
