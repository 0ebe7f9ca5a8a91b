#include <algorithm>

#include "grouping.h"
#include "history_core/dates.h"
#include "history_core/tables.h"

namespace history_core {
namespace {
int64_t MinuteStamp(const Bar& b) { return DaySerial(b.year, b.month, b.day) * 1440 + b.hour * 60 + b.minute; }
}  // namespace

bool CMinTable::Load(std::string_view dir, std::string_view code, int period, const IRealtimeSource* rt) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(dir, code, ".min", bytes)) bytes.clear();
  return LoadImage(bytes, code, period, rt);
}

bool CMinTable::LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period,
                          const IRealtimeSource* rt) {
  bars_.clear();
  period_ = 0;
  ImageView view;
  bool usable = Accept(bytes, code, kBarSize, view);
  if (period < 1 || period > 135) return false;
  period_ = period;
  if (!usable) return true;
  bars_.reserve(view.count + 1);
  for (size_t i = 0; i < view.count; ++i)
    bars_.push_back(DecodeBar(view.records + i * view.recordSize, view.recordSize));
  int open = 0, close = 0;
  if (period_ >= 2 && rt != nullptr && rt->TradingHours(code_, open, close)) Group(open, close);
  return true;
}

// Each one-minute bar is stamped with the end of its N-minute slot counted from the open (the
// last slot ends at the close), then bars of one slot of one day join.
void CMinTable::Group(int open, int close) {
  if (open < 0 || close <= open || close > 24 * 60) return;  // no usable trading day
  const int n = period_;
  const int dayLength = close - open;
  for (Bar& b : bars_) {
    int m = b.hour * 60 + b.minute - open;
    int end = std::min((m / n + 1) * n, dayLength);
    int t = open + end;  // within (0, close] for any bar time of 0:00 to 255:255
    b.hour = static_cast<uint8_t>(t / 60);
    b.minute = static_cast<uint8_t>(t % 60);
  }
  GroupInPlace(
      bars_,
      [n](const Bar& g, const Bar& b) {
        int64_t diff = MinuteStamp(b) - MinuteStamp(g);
        return diff >= 0 && diff < n;
      },
      [](Bar& g, const Bar& b) {
        g.vol = WrapAdd(g.vol, b.vol);
        g.rec = WrapAdd(g.rec, b.rec);
        g.amt = WrapAdd(g.amt, b.amt);
        g.high = std::max(g.high, b.high);
        g.low = std::min(g.low, b.low);
        g.close = b.close;
        g.ref = b.ref;
        g.symbol = b.symbol;
        g.year = b.year;
        g.month = b.month;
        g.day = b.day;
        g.hour = b.hour;
        g.minute = b.minute;
      });
}

}  // namespace history_core
