// The trading day and the simulated clock.
//
// Times are seconds after midnight. The day:
//   before 09:15:00        pre-open                       status code 0
//   09:15:00 - 09:24:59    opening call auction           0xBB (virtual price and volumes)
//   09:25:00               opening match (open prices)    0xCC until 09:30
//   09:30:00 - 11:29:59    continuous trading             0xBB
//   11:30:00 - 12:59:59    midday break                   0xCC
//   13:00:00 - 14:56:59    continuous trading             0xBB
//   14:57:00 - 14:59:59    closing call auction           0xDD
//   15:00:00               closing match, then closed     0xFF
// The status codes are the exchange codes the client maps onto its trade stage (0xBB stage 2 and
// market status 1 = open for orders; 0xCC stage 3 / status 2 = matching paused; 0xDD stage 4 /
// status 2 = closing auction; 0xFF stage 5 / status 3 = closed). 240 trading minutes; the
// stocks' open time is 09:30 and close time 15:00.
//
// SimClock maps wall time to simulated time: start + speed x elapsed wall seconds; speed 0 means
// "as fast as the consumers allow" (the server then steps without waiting). Pausing freezes it.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rivezd {

inline constexpr int kAuctionStart = 9 * 3600 + 15 * 60;    // 09:15:00
inline constexpr int kOpenMatch = 9 * 3600 + 25 * 60;       // 09:25:00
inline constexpr int kMorningOpen = 9 * 3600 + 30 * 60;     // 09:30:00
inline constexpr int kMorningClose = 11 * 3600 + 30 * 60;   // 11:30:00
inline constexpr int kAfternoonOpen = 13 * 3600;            // 13:00:00
inline constexpr int kClosingAuction = 14 * 3600 + 57 * 60; // 14:57:00
inline constexpr int kClose = 15 * 3600;                    // 15:00:00
inline constexpr int kDefaultStart = kOpenMatch;
inline constexpr int kOpenMinute = 9 * 60 + 30;   // the stocks' open time, minutes after midnight
inline constexpr int kCloseMinute = 15 * 60;      // the stocks' close time
inline constexpr int kMinuteSlots = kCloseMinute - kOpenMinute + 1;  // 331 rows of a minute series
inline constexpr int kTradingMinutes = 240;

enum class Phase : uint8_t {
  kPreOpen,
  kOpeningAuction,
  kOpeningPause,  // 09:25 - 09:30, after the opening match
  kContinuous,
  kLunch,
  kClosingAuction,
  kClosed,
};

Phase PhaseAt(int sec);
uint8_t StatusCodeAt(int sec);
// Trade stage and market status the client derives from a status code (0 for code 0).
int StageOfStatus(uint8_t code);
int MarketStatusOfStatus(uint8_t code);
// Minute slot of a time: minutes after 09:30 (negative before it).
inline int MinuteSlot(int sec) { return sec / 60 - kOpenMinute; }
inline uint32_t Hhmmss(int sec) {
  return static_cast<uint32_t>((sec / 3600) * 10000 + (sec / 60 % 60) * 100 + sec % 60);
}
// "HH:MM:SS" (or "HH:MM") to seconds; nullopt for anything else.
std::optional<int> ParseClockTime(std::string_view text);
std::string FormatClockTime(int sec);

class SimClock {
 public:
  using WallClock = std::chrono::steady_clock;
  SimClock(int startSec, double speed, WallClock::time_point now = WallClock::now());
  // Simulated seconds (fractional) at a wall time; with speed 0 the time only moves by Advance.
  double Now(WallClock::time_point now = WallClock::now()) const;
  void SetPaused(bool paused, WallClock::time_point now = WallClock::now());
  bool paused() const { return paused_; }
  double speed() const { return speed_; }
  bool unlimited() const { return speed_ <= 0; }
  // Unlimited speed: moves the simulated time forward by the given seconds.
  void Advance(double seconds) { anchorSim_ += seconds; }

 private:
  double speed_;
  bool paused_ = false;
  WallClock::time_point anchorWall_;
  double anchorSim_;
};

}  // namespace rivezd
