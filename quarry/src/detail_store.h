// The ticker tape, match detail and price-volume store inside the library (its own lock).
#pragma once
#include <string>

namespace quarry::detail {
void DropTape(const std::string& id);  // one stock's tape, match detail and price-volume table
void ClearTapes();                      // every stock's
}  // namespace quarry::detail
