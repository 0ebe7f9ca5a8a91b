/*
 * Decodes alert records at the fixed offsets of zel::alert and keeps them in a deque capped at
 * kAlertLimit, dropping the oldest when it is full. The other helpers size the painted list and
 * format prices.
 */
#include "quotes/core/alert_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zel/frames.h"

namespace pelicart::quotes {

bool DecodeAlert(const unsigned char* record, size_t size, Alert& out) {
  namespace a = zel::alert;
  // A null or short record leaves out untouched.
  if (record == nullptr || size < a::kSize) return false;
  uint32_t no, price, volume;
  std::memcpy(&no, record + a::kStockNo, 4);
  std::memcpy(&price, record + a::kValue1, 4);
  std::memcpy(&volume, record + a::kValue2, 4);
  out.stockNo = static_cast<uint16_t>(no);
  out.hour = record[a::kHour];
  out.minute = record[a::kMinute];
  out.second = record[a::kSecond];
  out.price = price;
  // The flag byte gives the decimal count, capped at 4; e.g. 7 reads as 4.
  out.decimals = std::min<int>(record[a::kFlagLow], 4);
  out.volume = volume;
  return true;
}

bool AlertList::Append(const unsigned char* record, size_t size) {
  Alert alert;
  if (!DecodeAlert(record, size, alert)) return false;
  // The deque never grows past kAlertLimit, because the oldest entry goes before the new one is
  // added.
  if (entries_.size() == kAlertLimit) entries_.pop_front();
  entries_.push_back(alert);
  return true;
}

size_t AlertList::FirstShown(size_t visibleRows) const {
  // E.g. with 100 entries and 30 visible rows, rows 70..99 are shown.
  return entries_.size() > visibleRows ? entries_.size() - visibleRows : 0;
}

// E.g. a height of 200 gives (200 - 40) / 16 = 10 rows.
int AlertRowsFitting(int clientHeight) { return clientHeight <= 40 ? 0 : (clientHeight - 40) / 16; }

std::string AlertPriceText(uint32_t price, int decimals) {
  const int d = std::clamp(decimals, 0, 4);
  double value = price;
  // E.g. price 12345 with 2 decimals prints as "  123.45", padded to width 8.
  for (int i = 0; i < d; ++i) value /= 10.0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%8.*f", d, value);
  return buffer;
}

}  // namespace pelicart::quotes
