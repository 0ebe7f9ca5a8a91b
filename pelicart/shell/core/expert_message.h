// The expert message of the real-time news (type 'Z'): shown to the user when one of its member
// levels (a list separated by ';') is among the user's news rights (separated by ';' or ',').
// Blanks around the items are ignored; empty items match nothing.
#pragma once
#include <string_view>

namespace pelicart {

bool ExpertMessageForUser(std::string_view memberLevels, std::string_view newsRights);

}  // namespace pelicart
