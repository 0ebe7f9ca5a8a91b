// Trade status and stage, per-market states, trade date and time, server parameters and the
// announcement.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>

#include "rivez/coding.h"
#include "platform/critical_section.h"
#include "quarry/quote_store.h"
#include "quarry/records.h"
#include "quarry/stock_files.h"
#include "quarry/stock_row.h"
#include "text_copy.h"

namespace {
// A per-market record, created by the setters through operator[] the first time a market number is
// set. The getters use find, so an unknown market reads as 0 and no record is added.
struct Market {
  uint8_t flags = 0;  // bits 0-1 trade status, bit 2 day off
  uint8_t openHour = 0, openMin = 0, closeHour = 0, closeMin = 0;
};

// The trade status byte, the minute count, the market records and the announcement.
struct StatusState {
  platform::CCriticalSection lock;
  // Trade status byte: the low 4 bits are the stage, bit 4 is the clear-trade flag and bit 7 is
  // the trade-day flag. For example, 0x93 gives stage 3, clear flag 1 and trade day 1.
  uint8_t sts = 0;
  uint16_t totTradeTick = 0;
  std::unordered_map<uint16_t, Market> markets;
  std::string announcement;
};

// The trade date and time, the local time and the server parameters.
struct TimeState {
  platform::CCriticalSection lock;
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint8_t localHour = 0, localMinute = 0, localSecond = 0;
  // A raw copy of the last record passed to RdmSetSysParam, read through the quarry::params
  // offsets; it stays zeroed until then.
  unsigned char params[quarry::params::kSize] = {};

  // Seeds the trade date and time and the local time from the wall clock on first use, so getters
  // called before any setter return the current local time.
  TimeState() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    year = static_cast<uint16_t>(tm.tm_year + 1900);
    month = static_cast<uint8_t>(tm.tm_mon + 1);
    day = static_cast<uint8_t>(tm.tm_mday);
    hour = localHour = static_cast<uint8_t>(tm.tm_hour);
    minute = localMinute = static_cast<uint8_t>(tm.tm_min);
    second = localSecond = static_cast<uint8_t>(tm.tm_sec);
  }
};

// Function-local statics are built on first call, with thread-safe initialisation, so each state
// is created lazily and exists once.
StatusState& Status() {
  static StatusState s;
  return s;
}
TimeState& Time() {
  static TimeState s;
  return s;
}

// Runs f on the status state inside a CSingleLock scope on its critical section and returns f's
// result; every status getter and setter goes through here.
template <class F>
auto WithStatus(F&& f) {
  StatusState& s = Status();
  platform::CSingleLock lock(s.lock);
  return f(s);
}
template <class F>
auto WithTime(F&& f) {
  TimeState& s = Time();
  platform::CSingleLock lock(s.lock);
  return f(s);
}

// A decimal text field of the parameters as a number: leading blanks, a sign and digits; 0 when
// there are none; clamped to the 32-bit range.
int DateField(size_t offset, size_t width) {
  // The field is copied out under the time lock and parsed after the lock is released. Leading
  // blanks, a sign and digits are read, so "  20240315" gives 20240315.
  const std::string text = WithTime([&](TimeState& t) { return rivez::FieldText(t.params + offset, width); });
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Replaces only bits 0-1 and keeps the day-off bit. A status of 5 is stored as 1, and a market
// seen here for the first time gets a record.
void SetMarketStatus(uint16_t market, int status) {
  WithStatus([&](StatusState& s) {
    Market& m = s.markets[market];
    m.flags = static_cast<uint8_t>((m.flags & ~3u) | (static_cast<unsigned>(status) & 3u));
    return 0;
  });
}
}  // namespace

extern "C" {
unsigned char RdmGetTradeSts() { return WithStatus([](StatusState& s) { return s.sts; }); }
void RdmSetTradeSts(unsigned char status) {
  WithStatus([&](StatusState& s) { return s.sts = status; });
}
int RdmGetTradeStage() { return WithStatus([](StatusState& s) { return s.sts & 0x0F; }); }
int RdmIsClearTrade() { return WithStatus([](StatusState& s) { return (s.sts >> 4) & 1; }); }
void RdmSetIsClearTrade(int flag) {
  // Setting or clearing bit 4 leaves the stage and the trade-day bit as they were.
  WithStatus([&](StatusState& s) { return s.sts = static_cast<uint8_t>(flag ? (s.sts | 0x10) : (s.sts & ~0x10)); });
}
int RdmIsTradeDay() { return WithStatus([](StatusState& s) { return (s.sts >> 7) & 1; }); }
unsigned short RdmGetTotTradeTick() { return WithStatus([](StatusState& s) { return s.totTradeTick; }); }
void RdmSetTotTradeTick(unsigned short minutes) {
  WithStatus([&](StatusState& s) { return s.totTradeTick = minutes; });
}

unsigned short RdmGetTradeYear() { return WithTime([](TimeState& t) { return t.year; }); }
void RdmSetTradeYear(unsigned short v) {
  WithTime([&](TimeState& t) { return t.year = v; });
}
unsigned char RdmGetTradeMon() { return WithTime([](TimeState& t) { return t.month; }); }
void RdmSetTradeMon(unsigned char v) {
  WithTime([&](TimeState& t) { return t.month = v; });
}
unsigned char RdmGetTradeDay() { return WithTime([](TimeState& t) { return t.day; }); }
void RdmSetTradeDay(unsigned char v) {
  WithTime([&](TimeState& t) { return t.day = v; });
}
unsigned char RdmGetTradeHour() { return WithTime([](TimeState& t) { return t.hour; }); }
void RdmSetTradeHour(unsigned char v) {
  WithTime([&](TimeState& t) { return t.hour = v; });
}
unsigned char RdmGetTradeMin() { return WithTime([](TimeState& t) { return t.minute; }); }
void RdmSetTradeMin(unsigned char v) {
  WithTime([&](TimeState& t) { return t.minute = v; });
}
unsigned char RdmGetTradeSec() { return WithTime([](TimeState& t) { return t.second; }); }
void RdmSetTradeSec(unsigned char v) {
  WithTime([&](TimeState& t) { return t.second = v; });
}
unsigned char RdmGetLocalHour() { return WithTime([](TimeState& t) { return t.localHour; }); }
void RdmSetLocalHour(unsigned char v) {
  WithTime([&](TimeState& t) { return t.localHour = v; });
}
unsigned char RdmGetLocalMin() { return WithTime([](TimeState& t) { return t.localMinute; }); }
void RdmSetLocalMin(unsigned char v) {
  WithTime([&](TimeState& t) { return t.localMinute = v; });
}
unsigned char RdmGetLocalSec() { return WithTime([](TimeState& t) { return t.localSecond; }); }
void RdmSetLocalSec(unsigned char v) {
  WithTime([&](TimeState& t) { return t.localSecond = v; });
}

int RdmGetTradeStatus(unsigned short market) {
  return WithStatus([&](StatusState& s) {
    auto it = s.markets.find(market);
    // An unknown market and a market whose status is 0 both read as 0.
    return it == s.markets.end() ? 0 : it->second.flags & 3;
  });
}
void RdmSetTradeStatus(unsigned short market, int status) { SetMarketStatus(market, status); }
int RdmIsTradeDayOff(unsigned short market) {
  return WithStatus([&](StatusState& s) {
    auto it = s.markets.find(market);
    return it == s.markets.end() ? 0 : (it->second.flags >> 2) & 1;
  });
}
void RdmSetTradeDayOff(unsigned short market, int dayOff) {
  WithStatus([&](StatusState& s) {
    Market& m = s.markets[market];
    return m.flags = static_cast<uint8_t>(dayOff ? (m.flags | 4) : (m.flags & ~4));
  });
}
void RdmSetTradeOpenTime(unsigned short market, unsigned char hour, unsigned char minute) {
  WithStatus([&](StatusState& s) {
    Market& m = s.markets[market];
    m.openHour = hour;
    return m.openMin = minute;
  });
}
void RdmSetTradeCloseTime(unsigned short market, unsigned char hour, unsigned char minute) {
  WithStatus([&](StatusState& s) {
    Market& m = s.markets[market];
    m.closeHour = hour;
    return m.closeMin = minute;
  });
}
unsigned short RdmGetTradeOpenTime(unsigned short market) {
  return WithStatus([&](StatusState& s) -> unsigned short {
    auto it = s.markets.find(market);
    // Minutes since midnight: 9:30 gives 570. An unknown market also gives 0, the same as 00:00.
    return it == s.markets.end() ? 0 : static_cast<unsigned short>(it->second.openHour * 60 + it->second.openMin);
  });
}
unsigned short RdmGetTradeCloseTime(unsigned short market) {
  return WithStatus([&](StatusState& s) -> unsigned short {
    auto it = s.markets.find(market);
    return it == s.markets.end() ? 0 : static_cast<unsigned short>(it->second.closeHour * 60 + it->second.closeMin);
  });
}

// A null pointer leaves both the stored parameters and the market records unchanged. Otherwise
// kSize bytes are copied in whole, so the caller's buffer must hold at least that many.
void RdmSetSysParam(const void* params) {
  if (!params) return;
  namespace p = quarry::params;
  const auto* src = static_cast<const unsigned char*>(params);
  WithTime([&](TimeState& t) {
    std::memcpy(t.params, src, p::kSize);
    return 0;
  });
  // Apply the market entries that fit in the record, after the time lock is released.
  const uint32_t count = rivez::Load32(src + p::kMarketCount);
  // Entries past the end of the record are skipped whatever the count says. For example, a count
  // of 5 with room for 3 applies only the first 3.
  const uint32_t fit = (p::kSize - p::kMarkets) / p::kMarketEntrySize;
  // The entries are read from the caller's buffer, not from t.params. SetMarketStatus takes the
  // status lock, so here the time lock and the status lock are never held together.
  for (uint32_t i = 0; i < count && i < fit; ++i) {
    const unsigned char* e = src + p::kMarkets + i * p::kMarketEntrySize;
    // Kind 1 sets the market's status to 1, kind 2 sets it to 3, and any other kind leaves the
    // market untouched.
    const uint8_t kind = e[p::kMarketKind];
    if (kind == 1) SetMarketStatus(e[p::kMarketNo], 1);
    if (kind == 2) SetMarketStatus(e[p::kMarketNo], 3);
  }
}

unsigned long RdmGetSelfStockLimitedCount() {
  return WithTime([](TimeState& t) -> unsigned long {
    return rivez::Load32(t.params + quarry::params::kSelfStockLimit);
  });
}

unsigned long RdmGetRTHostName(char* buf, unsigned long size) {
  if (!buf) return 0;
  // Copies the raw field bytes, min(size, kRTHostLen) of them, and returns that count. Nothing is
  // written after those bytes, so this getter does not follow the CopyOut rule.
  const unsigned long n = std::min<unsigned long>(size, quarry::params::kRTHostLen);
  WithTime([&](TimeState& t) {
    std::memcpy(buf, t.params + quarry::params::kRTHost, n);
    return 0;
  });
  return n;
}

int RdmGetLastStk000Date() { return DateField(quarry::params::kStk000Date, quarry::params::kStk000DateLen); }
int RdmGetLastStk001Date() { return DateField(quarry::params::kStk001Date, quarry::params::kStk001DateLen); }
int RdmGetLastStk002Date() { return DateField(quarry::params::kStk001Date, quarry::params::kStk001DateLen); }

unsigned long RdmGetAnnouncement(char* buf, unsigned long size) {
  if (!buf) return 0;
  // CopyOut runs under the status lock, so a reader never sees half of a concurrent
  // RdmSetAnnouncement.
  return WithStatus([&](StatusState& s) { return quarry::CopyOut(s.announcement, buf, size); });
}
void RdmSetAnnouncement(const char* text) {
  // The new string is built outside the lock and swapped in under it. The old text leaves with
  // value after the lock is released, and a null text becomes empty.
  std::string value = text ? text : "";
  WithStatus([&](StatusState& s) {
    s.announcement.swap(value);
    return 0;
  });
}

// Returns 2 whenever b is 0. Otherwise it returns 1 when c <= a or a < 1, and 2 in every other
// case: a=5, b=1, c=3 gives 1, and a=5, b=1, c=7 gives 2.
unsigned char RdmQueryPriceType(long a, long b, long c) {
  if (b == 0) return 2;
  return (c <= a || a < 1) ? 1 : 2;
}

// The stock context is cleared first, and only after that is the clear-trade flag (bit 4) raised.
void RdmClearTrade() {
  RdmClearStockContext();
  RdmSetIsClearTrade(1);
}
}  // extern "C"

// Minutes since midnight of the trade clock: 14:05 gives 845.
int quarry::TradeMinute() {
  return WithTime([](TimeState& t) { return t.hour * 60 + t.minute; });
}
