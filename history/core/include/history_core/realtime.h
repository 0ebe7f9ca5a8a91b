// What the tables need from the real-time store: a stock's trading hours and today's figures.
// The exported library answers from the market data store; tests and the GUI may give their own.
#pragma once
#include <cstdint>
#include <string_view>

namespace history_core {

struct RealtimeDay {
  uint16_t year = 0;  // the store's trade date
  uint8_t month = 0, day = 0;
  int32_t open = 0, high = 0, low = 0, last = 0;
  int32_t vol = 0, amt = 0;
  uint32_t ticks = 0;  // number of ticks of the day; the bar keeps the low 16 bits as its Rec
};

class IRealtimeSource {
 public:
  virtual ~IRealtimeSource() = default;
  // The market's open and close, minutes after midnight; false when the stock is unknown.
  virtual bool TradingHours(std::string_view code, int& open, int& close) const = 0;
  // Today's figures of the stock; false when the stock is unknown.
  virtual bool Today(std::string_view code, RealtimeDay& out) const = 0;
};

}  // namespace history_core
