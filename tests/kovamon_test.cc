// kovamon against the simulator: the feed keeper reconnects and registers again after the
// server was killed and restarted; the program prints snapshots for scripts.
#include <sys/wait.h>

#include <algorithm>

#include "feedlink/feedlink.h"
#include "kovamon/kovamon.h"
#include "support/child.h"
#include "support/e2e_fixture.h"

namespace e2e {
namespace {

using feedlink::Phase;

// Adds nothing to E2eTest: each test gets a fresh home, a simulator folder and a cleared store
// from the fixture's SetUp.
class KovamonTest : public E2eTest {};

// False for an empty list.
bool Has(const std::vector<feedlink::Note>& notes, uint16_t code) {
  return std::any_of(notes.begin(), notes.end(), [&](const feedlink::Note& n) { return n.code == code; });
}

TEST_F(KovamonTest, KeeperReconnectsAndRegistersAgainAfterTheServerRestarts) {
  // Started before 09:30 (and again so after the restart): the keeper registers while the
  // market is quiet (see feed_test.cc).
  Simulator sim(simDir, {"--start", "09:29:55"});
  ASSERT_TRUE(sim.Start()) << sim.error();

  feedlink::NotifyQueue queue;
  feedlink::FeedSettings settings;
  settings.port = sim.port();
  settings.codes = {"600000K", "000001K"};
  settings.timeout = 30;
  // The keeper posts its notes to queue, and the test reads them back through Drain.
  feedlink::FeedKeeper keeper(settings, queue);
  ASSERT_EQ(keeper.Start(), 0);
  // The connect count carries across reconnects: the first wait asks for 1, the wait after the
  // restart asks for 2.
  ASSERT_TRUE(keeper.WaitConnects(1, 60s)) << keeper.status().message;
  kovamon::QuoteTable table(settings.codes);
  table.Apply(queue.Drain());
  table.Reload();
  // An empty Missing after applying the notes and reloading means both chosen codes were found.
  ASSERT_TRUE(table.Missing().empty());
  EXPECT_EQ(RdmGetStockCount(), 2u) << "the feed carries the chosen stocks";

  // The server goes away: the lost feed is noticed and reported.
  sim.Kill();
  // Kill ends the server abruptly; the keeper must reach kLost within 30 s, and the drained notes
  // must include a disconnect.
  ASSERT_TRUE(WaitFor([&] { return keeper.status().phase == Phase::kLost; }, 30s)) << keeper.status().message;
  EXPECT_TRUE(Has(queue.Drain(), zel::kMsgDisconnect));
  // Attempts fail while it is away.
  ASSERT_TRUE(WaitFor([&] { return keeper.status().attempts >= 2; }, 30s));
  EXPECT_EQ(keeper.status().phase, Phase::kLost);
  EXPECT_FALSE(keeper.status().message.empty());

  // Back on the same port: the keeper enters again and registers the same stocks.
  ASSERT_TRUE(sim.Restart()) << sim.error();
  ASSERT_TRUE(keeper.WaitConnects(2, 60s)) << keeper.status().message;
  EXPECT_EQ(keeper.status().phase, Phase::kLive);
  // The registration id from the session API is looked up in the simulator's dump; FeedSequence
  // gives 0 for an unknown id, so a value above 0 means the new server sends to this registration.
  const uint32_t id = static_cast<uint32_t>(KovaGetRtNetID());
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(WaitFor([&] { return FeedSequence(sim.Dump(), id) > 0; }, 30s)) << "the new server feeds the registration";
  std::vector<feedlink::Note> notes;
  ASSERT_TRUE(WaitFor(
      [&] {
        // Whatever each Drain returns is kept, so notes arriving over several calls are all seen
        // before both codes are checked.
        auto more = queue.Drain();
        notes.insert(notes.end(), more.begin(), more.end());
        return Has(notes, zel::kMsgQuotesLoaded) && Has(notes, zel::kMsgTradeTime);
      },
      30s));
  EXPECT_TRUE(table.Apply(notes));
  EXPECT_EQ(RdmGetStockCount(), 2u) << "the same two stocks, registered again";

  // PauseAndDump freezes the market, so each stock's last and volume stay fixed while the loop
  // below keeps applying drained notes until both rows match or 30 s pass.
  const nlohmann::json dump = sim.PauseAndDump();
  ASSERT_TRUE(dump.is_object());
  ASSERT_TRUE(WaitFor([&] {
    table.Apply(queue.Drain());
    for (const auto& s : dump["stocks"]) {
      const std::string code = s["code"];
      // Only the two registered codes are compared; the dump's other stocks are skipped.
      if (code != "600000K" && code != "000001K") continue;
      const auto row = std::find_if(table.rows().begin(), table.rows().end(), [&](auto& r) { return r.code == code; });
      if (row == table.rows().end() || row->last != s["last"].get<long>() || row->volume != s["volume"].get<long>())
        return false;
    }
    return true;
  }, 30s)) << "the rows show the restarted market";
  keeper.Stop();
  EXPECT_EQ(keeper.status().phase, Phase::kStopped);
  // After Stop the keeper reports kStopped and the session API shows no connection.
  EXPECT_EQ(KovaIsOnConnection(), 0);
}

// status holds the raw wait status, or -1 when the program did not end in time.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

class KovamonProgramTest : public E2eTest {
 protected:
  ProgramRun Kovamon(const std::vector<std::string>& args) {
    // The counter gives every run its own files, since Spawn appends and a reused name would mix
    // two runs' output.
    static int runs = 0;
    const std::string out = simDir + "/kovamon." + std::to_string(++runs) + ".out";
    const std::string err = out + ".err";
    const pid_t pid = Spawn(KOVAMON_PROGRAM, args, out, err);
    ProgramRun run;
    // Waits up to two minutes; on a timeout the program is killed and reaped, and status stays -1,
    // which fails the WIFEXITED checks.
    run.status = WaitExit(pid, 120000);
    if (run.status == -1) KillAndReap(pid);
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
  }
};

TEST_F(KovamonProgramTest, OncePrintsTheWholeMarketAsJson) {
  Simulator sim(simDir, {"--start", "10:00:00"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  const nlohmann::json dump = sim.PauseAndDump();  // the quotes stand still while kovamon reads them
  ASSERT_TRUE(dump.is_object());

  ProgramRun run = Kovamon({"--port", std::to_string(sim.port()), "--once", "--format", "json"});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << " " << run.err;
  // With exceptions off, bad output parses to a discarded value, so it fails the is_array check
  // and prints its first 200 characters.
  const auto json = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(json.is_array()) << run.out.substr(0, 200);
  ASSERT_EQ(json.size(), dump["stocks"].size());
  std::map<std::string, nlohmann::json> byCode;
  for (const auto& o : json) byCode[o["code"]] = o;
  for (const auto& s : dump["stocks"]) {
    const std::string code = s["code"];
    ASSERT_TRUE(byCode.count(code)) << code;
    const auto& o = byCode[code];
    SCOPED_TRACE(code);
    EXPECT_EQ(o["name"], s["name"]);
    for (const char* price : {"last", "high", "low", "bid", "ask"})
      EXPECT_DOUBLE_EQ(o[price].get<double>(), s[price].get<long>() / 100.0) << price;
    // Last minus yesterday's close, or 0 with no last price: last 1050 and yst 1000 give 0.5.
    EXPECT_DOUBLE_EQ(o["change"].get<double>(),
                     s["last"].get<long>() ? (s["last"].get<long>() - s["yst"].get<long>()) / 100.0 : 0.0);
    EXPECT_EQ(o["volume"], s["volume"]);
    EXPECT_EQ(o["amount"], s["amount"]);
  }
  // The whole market comes sorted by change, the biggest rise first.
  double previous = 1e9;
  for (const auto& o : json) {
    // Stocks with no last price are left out of the order check.
    if (o["last"].get<double>() == 0) continue;
    EXPECT_LE(o["change_pct"].get<double>(), previous) << o["code"];
    previous = o["change_pct"].get<double>();
  }
}

TEST_F(KovamonProgramTest, ChosenCodesAsCsvAndFailuresAsExitStatus) {
  Simulator sim(simDir, {});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ProgramRun run = Kovamon({"--port", std::to_string(sim.port()), "--codes", "600000K,999999K,000001K", "--format", "csv"});
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  // Exit status 3 marks a code the market lacks; the known codes are still printed and err names
  // the unknown one.
  EXPECT_EQ(WEXITSTATUS(run.status), 3) << "a code the market does not have";
  EXPECT_NE(run.err.find("999999K"), std::string::npos);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "code,name,last,change,change_pct,volume,amount,high,low,bid,ask,time");
  EXPECT_NE(run.out.find("\n600000K,浦发银行,"), std::string::npos) << run.out;
  EXPECT_LT(run.out.find("\n600000K,"), run.out.find("\n000001K,")) << "in the given order";
  // Three newlines: the header plus one line for each known code, none for 999999K.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);

  run = Kovamon({"--port", std::to_string(sim.port()), "--password", "wrong", "--once"});
  ASSERT_TRUE(WIFEXITED(run.status));
  // A wrong password gives exit status 1 with a message on err.
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << "a refused login";
  EXPECT_FALSE(run.err.empty());

  // The port is kept before Kill; with nothing listening there the program must exit 1 and report
  // "failed".
  const uint16_t port = sim.port();
  sim.Kill();
  run = Kovamon({"--port", std::to_string(port), "--once"});
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << "no server";
  EXPECT_NE(run.err.find("failed"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace e2e
