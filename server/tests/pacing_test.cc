// Paced sending: each simulated second's packets spread over the wall time it stands for, the
// burst mode kept, the fixed packet rate, and the send log that tells each packet's send time.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "rivez/coding.h"
#include "rivezd/recording.h"
#include "rivezd/server.h"
#include "test_client.h"
#include "test_market.h"

using namespace rivezd;
using namespace rivezd_test;
using platform_testing::WaitFor;

namespace {

constexpr int kTradingStarts = 9 * 3600 + 30 * 60;

struct Sent {
  uint64_t ns;
  uint32_t sequence;
  std::string packet;  // 44 bytes
};

std::vector<Sent> ReadSendLog(const std::string& path) {
  std::string text;
  EXPECT_TRUE(platform::ReadFile(path, text)) << path;
  std::vector<Sent> out;
  for (size_t at = 0; at + 52 <= text.size(); at += 52) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data() + at);
    const uint64_t ns = static_cast<uint64_t>(rivez::Load32(p)) << 32 | rivez::Load32(p + 4);
    out.push_back({ns, rivez::Load32(p + 8), text.substr(at + 8, 44)});
  }
  return out;
}

// The simulated second of each recorded packet, by sequence number.
std::map<uint32_t, int> RecordedSeconds(const std::string& path) {
  std::string text;
  EXPECT_TRUE(platform::ReadFile(path, text)) << path;
  std::map<uint32_t, int> out;
  for (size_t at = 8; at + kRecordingEntrySize <= text.size(); at += kRecordingEntrySize) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data() + at);
    out[rivez::Load32(p + 4)] = static_cast<int>(rivez::Load32(p));
  }
  return out;
}

// Runs a server over the first seconds of trading with a recording and a send log.
struct RecordedRun {
  RecordedRun(const platform_testing::TempHome& home, const std::string& name, ServerOptions o, int untilSec)
      : market(41, 40) {
    accounts.Parse("[accounts]\ndemo=demo\n");
    o.port = 0;
    o.start = kTradingStarts - 2;
    o.recordPath = home / (name + ".rvz");
    o.sendLogPath = home / (name + ".log");
    server = std::make_unique<Server>(*market.market, accounts, o);
    std::string error;
    started = server->Start(error);
    EXPECT_TRUE(started) << error;
    if (started) {
      EXPECT_TRUE(WaitFor([&] { return server->Stats().simulatedSecond >= untilSec; }, std::chrono::seconds(60)));
    }
    server->Stop();
    sent = ReadSendLog(o.sendLogPath);
    seconds = RecordedSeconds(o.recordPath);
  }
  // Send times of each second's packets.
  std::map<int, std::vector<uint64_t>> BySecond() const {
    std::map<int, std::vector<uint64_t>> out;
    for (const Sent& s : sent) {
      auto it = seconds.find(s.sequence);
      EXPECT_NE(it, seconds.end()) << "packet " << s.sequence << " logged but not recorded";
      if (it != seconds.end()) out[it->second].push_back(s.ns);
    }
    return out;
  }
  TestMarket market;
  Accounts accounts;
  std::unique_ptr<Server> server;
  bool started = false;
  std::vector<Sent> sent;
  std::map<uint32_t, int> seconds;
};

TEST(Pacing, PacedAndBurstSendTheSameStreamPacedSpreadsEachSecond) {
  platform_testing::TempHome home;
  const int until = kTradingStarts + 6;
  ServerOptions paced;
  paced.speed = 4;  // a second every 250 ms
  ServerOptions burst = paced;
  burst.burst = true;
  RecordedRun p(home, "paced", paced, until);
  RecordedRun b(home, "burst", burst, until);
  ASSERT_TRUE(p.started && b.started);

  // The same seed gives the same packets in the same order, numbered alike.
  const size_t common = std::min(p.sent.size(), b.sent.size());
  ASSERT_GT(common, 100u);
  for (size_t i = 0; i < common; ++i) {
    ASSERT_EQ(p.sent[i].packet, b.sent[i].packet) << "packet " << i;
    ASSERT_EQ(p.sent[i].sequence, i + 1);
  }

  // Burst: every second's packets leave together. Paced: a busy second's packets leave at many
  // moments, the last well after the first (the bound is a fraction of the 250 ms interval; a
  // loaded machine only stretches it).
  size_t busy = 0, spread = 0;
  for (const auto& [sec, times] : b.BySecond())
    EXPECT_EQ(std::set<uint64_t>(times.begin(), times.end()).size(), 1u) << "second " << sec;
  for (const auto& [sec, times] : p.BySecond()) {
    if (times.size() < 20 || sec < kTradingStarts) continue;
    ++busy;
    const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    const size_t moments = std::set<uint64_t>(times.begin(), times.end()).size();
    if (*hi - *lo > 60'000'000 && moments >= 4) ++spread;
  }
  ASSERT_GE(busy, 3u);
  EXPECT_GE(spread * 2, busy) << spread << " of " << busy << " busy seconds spread out";
}

TEST(Pacing, ATcpFeedCarriesThePacedStreamInOrderAndADumpNamesAllOfIt) {
  platform_testing::TempHome home;
  TestMarket market(41, 40);
  Accounts accounts;
  accounts.Parse("[accounts]\ndemo=demo\n");
  ServerOptions o;
  o.port = 0;
  o.start = kTradingStarts - 2;
  o.speed = 2;  // 500 ms a second: the pause below falls inside a paced second
  o.sendLogPath = home / "sent.log";
  Server server(*market.market, accounts, o);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  Client c;
  ASSERT_TRUE(c.Connect(server.port()));
  ASSERT_TRUE(c.EnterFeed());
  ASSERT_TRUE(WaitFor([&] { return server.Stats().simulatedSecond >= kTradingStarts + 3; }, std::chrono::seconds(60)));
  // Pausing sends what the current second still holds back: the feed's number the dump names
  // is the last packet the client receives.
  server.SetPaused(true);
  const std::string dumpPath = home / "dump.json";
  ASSERT_TRUE(server.Dump(dumpPath, error)) << error;
  std::string dump;
  ASSERT_TRUE(platform::ReadFile(dumpPath, dump));
  std::vector<std::string> got;
  uint8_t packet[44];
  uint32_t last = 0;
  while (c.Packet(packet, std::chrono::seconds(2))) {
    ASSERT_EQ(rivez::Load32(packet), last + 1);
    last = rivez::Load32(packet);
    got.emplace_back(reinterpret_cast<char*>(packet + 4), 40);
  }
  server.Stop();
  const auto json = nlohmann::json::parse(dump);
  ASSERT_EQ(json["feeds"].size(), 1u);
  EXPECT_EQ(json["feeds"][0]["sequence"].get<uint32_t>(), last);

  // The feed, subscribed to everything, carries the full stream's packets in order (after the
  // greeting and the steps kept for it while it registered).
  const std::vector<Sent> sent = ReadSendLog(o.sendLogPath);
  ASSERT_GT(got.size(), 100u);
  ASSERT_GT(sent.size(), 100u);
  auto body = [&](size_t i) { return sent[i].packet.substr(4); };
  const std::string tailStart = got[got.size() - 60];
  size_t at = 0;
  while (at < sent.size() && body(at) != tailStart) ++at;
  ASSERT_LT(at + 60, sent.size() + 1) << "the feed's packets are not in the full stream";
  for (size_t i = 0; i < 60; ++i) ASSERT_EQ(body(at + i), got[got.size() - 60 + i]) << i;
}

TEST(Pacing, AFixedRateHoldsThePacketsToItAndTheMarketStillSteps) {
  platform_testing::TempHome home;
  ServerOptions o;
  o.rate = 1000;
  RecordedRun r(home, "rate", o, kTradingStarts + 4);
  ASSERT_TRUE(r.started);
  ASSERT_GT(r.sent.size(), 300u);
  // n packets take at least (n - 1) / rate seconds; only a slow machine makes them slower.
  const size_t n = r.sent.size();
  const double seconds = (r.sent.back().ns - r.sent.front().ns) / 1e9;
  EXPECT_GE(seconds, 0.9 * (n - 1) / o.rate) << n << " packets in " << seconds << " s";
  // The stream is the one the market makes at any speed.
  ServerOptions burst;
  burst.speed = 0;
  RecordedRun u(home, "unlimited", burst, kTradingStarts + 4);
  const size_t common = std::min(r.sent.size(), u.sent.size());
  ASSERT_GT(common, 300u);
  for (size_t i = 0; i < common; ++i) ASSERT_EQ(r.sent[i].packet, u.sent[i].packet) << "packet " << i;
}

}  // namespace
