/*
 * Renders the market's state and the feeds' sequence numbers as indented JSON and writes it to a
 * file. SnapshotJson builds one object from the clock fields, the multicast sequence, one entry
 * per feed and one per security, taking bid and ask from level 0 of m.Book. WriteSnapshot hands
 * that text to platform::WriteFileAtomic and reports a failure through error.
 */
#include "rivezd/snapshot.h"

#include <nlohmann/json.hpp>

#include "platform/home.h"

namespace rivezd {

std::string SnapshotJson(const Market& m, const SnapshotFeeds& feeds, bool paused) {
  nlohmann::json j;
  j["date"] = Yyyymmdd(m.date());
  j["second"] = m.now();
  // A negative second is clamped to zero for the clock string, while "second" keeps the raw value.
  j["time"] = FormatClockTime(std::max(0, m.now()));
  j["status"] = StatusCodeAt(m.now());
  j["paused"] = paused;
  j["multicast_sequence"] = feeds.multicastSequence;
  j["feeds"] = nlohmann::json::array();
  for (const auto& f : feeds.feeds) j["feeds"].push_back({{"id", f.id}, {"sequence", f.sequence}, {"peer", f.peer}});
  auto& stocks = j["stocks"] = nlohmann::json::array();
  for (const auto& s : m.securities()) {
    const BookLevels b = m.Book(s);
    // A security with no last trade (lastSec zero) gets time 0 rather than a formatted clock.
    stocks.push_back({{"code", s.security->code},
                      {"no", s.no},
                      {"name", s.security->name},
                      {"yst", s.yst},
                      {"open", s.open},
                      {"high", s.high},
                      {"low", s.low},
                      {"last", s.last},
                      {"bid", b.bid[0]},
                      {"ask", b.ask[0]},
                      {"volume", s.vol},
                      {"amount", s.amountThousands()},
                      {"trades", s.trades()},
                      {"time", s.lastSec ? Hhmmss(s.lastSec) : 0}});
  }
  // Indents with one space per level.
  return j.dump(1);
}

bool WriteSnapshot(const std::string& path, const Market& m, const SnapshotFeeds& feeds, bool paused, std::string& error) {
  const std::string text = SnapshotJson(m, feeds, paused);
  if (!platform::WriteFileAtomic(path, text)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace rivezd
