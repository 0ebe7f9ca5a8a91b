// The large-volume alert list: the last 100 alert records (50 bytes each, as the resolver gives
// them with message 304), oldest first. The 101st drops the oldest.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace pelicart::quotes {

inline constexpr size_t kAlertLimit = 100;
inline constexpr size_t kAlertRecordSize = 50;

// The fields the view shows of one record (host order, as the resolver stores them).
struct Alert {
  uint16_t stockNo = 0;
  int hour = 0, minute = 0, second = 0;
  uint32_t price = 0;
  int decimals = 0;  // 0 .. 4
  uint32_t volume = 0;
};
// Reads a record of at least 50 bytes; false for a shorter one.
bool DecodeAlert(const unsigned char* record, size_t size, Alert& out);

class AlertList {
 public:
  // Keeps a copy of the record; false (nothing kept) for a record shorter than 50 bytes.
  bool Append(const unsigned char* record, size_t size);
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  const Alert& at(size_t i) const { return entries_.at(i); }
  // The index of the first row shown when `visibleRows` rows fit (the newest at the bottom).
  size_t FirstShown(size_t visibleRows) const;

 private:
  std::deque<Alert> entries_;
};

// Visible rows of the painted list: (height - 40) / 16, 0 when the window is lower than that.
int AlertRowsFitting(int clientHeight);
// "%8.0f" .. "%8.4f" by the decimal count (clamped to 0 .. 4).
std::string AlertPriceText(uint32_t price, int decimals);

}  // namespace pelicart::quotes
