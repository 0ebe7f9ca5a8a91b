// One line of the monitor: a stock's quote as read from the market data store.
#pragma once
#include <cstdint>
#include <string>

namespace kovamon {

struct QuoteRow {
  std::string code;
  std::string name;
  bool known = false;  // the store has the stock
  int decimals = 2;    // prices are integers in units of 10^-decimals
  long last = 0, yst = 0, change = 0;
  long high = 0, low = 0, bid = 0, ask = 0;
  long volume = 0, amount = 0;
  long time = 0;  // last trade time, HHMMSS

  // Change in hundredths of a percent of yesterday's close (0 without a close or a trade),
  // rounded half away from zero.
  long ChangeBasisPoints() const {
    if (yst <= 0 || last == 0) return 0;
    const long long scaled = static_cast<long long>(change) * 10000;
    const long long half = yst / 2;
    return static_cast<long>(scaled >= 0 ? (scaled + half) / yst : -((-scaled + half) / yst));
  }
};

// Reads the row of `code` from the store (known = false and only the code when it is absent).
QuoteRow ReadRow(const std::string& code);
// Reads the row of a stock context handle; known = false for an unknown handle.
QuoteRow ReadRowAt(int handle);

}  // namespace kovamon
