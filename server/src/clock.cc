/*
 * Maps a simulated second after midnight to a trading phase and to the status byte the feeds
 * carry, turns that byte into stage and market-status numbers, and parses and formats clock times.
 * SimClock keeps one anchor pair of wall time and simulated time: Now extrapolates from it at the
 * configured speed, and pausing or resuming moves the anchor so the simulated time neither jumps
 * nor counts the paused wall time.
 */
#include "rivezd/clock.h"

#include <cstdio>

namespace rivezd {

// Each test is reached only when the earlier ones failed, so each constant acts as the first
// second of the next phase; continuous trading is returned both before and after lunch.
Phase PhaseAt(int sec) {
  if (sec < kAuctionStart) return Phase::kPreOpen;
  if (sec < kOpenMatch) return Phase::kOpeningAuction;
  if (sec < kMorningOpen) return Phase::kOpeningPause;
  if (sec < kMorningClose) return Phase::kContinuous;
  if (sec < kAfternoonOpen) return Phase::kLunch;
  if (sec < kClosingAuction) return Phase::kContinuous;
  if (sec < kClose) return Phase::kClosingAuction;
  return Phase::kClosed;
}

// Phases share bytes: the opening auction and continuous trading both give 0xBB, the opening pause
// and lunch both 0xCC.
uint8_t StatusCodeAt(int sec) {
  switch (PhaseAt(sec)) {
    case Phase::kPreOpen: return 0;
    case Phase::kOpeningAuction: return 0xBB;
    case Phase::kOpeningPause: return 0xCC;
    case Phase::kContinuous: return 0xBB;
    case Phase::kLunch: return 0xCC;
    case Phase::kClosingAuction: return 0xDD;
    case Phase::kClosed: return 0xFF;
  }
  return 0;
}

// Any other byte, such as the 0 of the pre-open, gives 0.
int StageOfStatus(uint8_t code) {
  switch (code) {
    case 0xBB: return 2;
    case 0xCC: return 3;
    case 0xDD: return 4;
    case 0xFF: return 5;
    default: return 0;
  }
}

int MarketStatusOfStatus(uint8_t code) {
  switch (code) {
    case 0xBB: return 1;
    case 0xCC: return 2;
    case 0xDD: return 2;
    case 0xFF: return 3;
    default: return 0;
  }
}

// Accepts "HH:MM" or "HH:MM:SS" with exactly two digits per field: "09:30" gives 34200, while
// "9:30" and "09:30:00:00" fail.
std::optional<int> ParseClockTime(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (count < 3) {
    size_t digits = 0;
    int v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 2) v = v * 10 + (text[i++] - '0'), ++digits;
    if (digits != 2) return std::nullopt;
    parts[count++] = v;
    if (i == text.size()) break;
    if (text[i] != ':') return std::nullopt;
    ++i;
  }
  if (i != text.size() || count < 2) return std::nullopt;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::string FormatClockTime(int sec) {
  char text[16];
  // Seconds past a day go on counting hours: 90000 formats as "25:00:00".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", sec / 3600 % 100, sec / 60 % 60, sec % 60);
  return text;
}

SimClock::SimClock(int startSec, double speed, WallClock::time_point now)
    : speed_(speed), anchorWall_(now), anchorSim_(startSec) {}

// Example: anchor 34200 at speed 2, ten wall seconds later, gives 34220; paused or unlimited it
// stays at the anchor.
double SimClock::Now(WallClock::time_point now) const {
  if (paused_ || unlimited()) return anchorSim_;
  return anchorSim_ + speed_ * std::chrono::duration<double>(now - anchorWall_).count();
}

// Now is read under the old state, so pausing keeps the time reached so far and resuming
// re-anchors the wall time at now; a repeated call returns early and leaves the anchor alone.
void SimClock::SetPaused(bool paused, WallClock::time_point now) {
  if (paused == paused_) return;
  anchorSim_ = Now(now);
  anchorWall_ = now;
  paused_ = paused;
}

}  // namespace rivezd
