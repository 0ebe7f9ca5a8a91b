// rivezd: the quote-server simulator. Command line, start-up and signals; everything else is in
// rivezd_core.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "platform/home.h"
#include "rivezd/accounts.h"
#include "rivezd/market.h"
#include "rivezd/server.h"
#include "rivezd/universe.h"

namespace {

bool SplitGroup(const std::string& text, std::string& group, uint16_t& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  group = text.substr(0, colon);
  const std::string p = text.substr(colon + 1);
  if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long v = std::stoul(p);
  if (v == 0 || v > 65535) return false;
  port = static_cast<uint16_t>(v);
  return true;
}

// Prints the prefixed message to stderr and returns exit status 1, so each start-up check can be
// written as `return Fail(...)`.
int Fail(const std::string& message) {
  std::fprintf(stderr, "rivezd: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Start-up runs in a fixed order: parse options, build the universe (shipped or file, plus
// generated stocks), load accounts and the version record, then build the market and start the
// server. After that it blocks until the server is done.
int main(int argc, char** argv) {
  CLI::App app{"rivezd: a simulated Shanghai/Shenzhen market behind a RIVEZ quote server"};
  rivezd::ServerOptions options;
  options.handleSignals = true;
  std::string multicast, start = "09:25:00", date, universePath, accountsPath, versionPath;
  size_t stocks = 0;
  // One seed feeds both AddGeneratedStocks and MarketOptions.seed, so the same seed reproduces
  // both the generated stocks and the simulated trading.
  uint64_t seed = 20240614;
  app.add_option("--listen", options.listen, "address to listen on")->capture_default_str();
  app.add_option("--port", options.port, "TCP port (0: any free port)")->capture_default_str();
  app.add_option("--http-port", options.httpPort, "web login port (0: any free port, -1: no web login)")
      ->capture_default_str()
      ->check(CLI::Range(-1, 65535));
  app.add_option("--version-file", versionPath, "version record served as /kavweb/version.inf instead of the shipped one");
  app.add_option("--multicast", multicast, "also send the feed to GROUP:PORT (loopback only, TTL 0)");
  app.add_option("--stocks", stocks, "add generated stocks up to N stocks (at most 5000)");
  app.add_option("--seed", seed, "seed of the simulated market")->capture_default_str();
  app.add_option("--start", start, "simulated time at start, HH:MM:SS")->capture_default_str();
  app.add_option("--speed", options.speed, "simulated seconds per second (0: as fast as the clients read)")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  app.add_option("--date", date, "trade date YYYYMMDD (default: today, or the last weekday)");
  app.add_option("--universe", universePath, "universe file instead of the shipped one");
  app.add_option("--accounts", accountsPath, "accounts file instead of the shipped one (ini, see share/simulator/accounts.ini)");
  app.add_option("--record", options.recordPath, "write the real-time stream sent to FILE");
  app.add_option("--replay", options.replayPath, "send a recorded stream instead of the model's");
  app.add_option("--dump", options.dumpPath, "write a JSON state snapshot to FILE on SIGUSR1");
  app.add_flag("--loop", options.loop, "start the next trading day half an hour after the close");
  app.add_option("--workers", options.workers, "request handler threads")->capture_default_str();
  bool noWarmUp = false;
  // add_flag sets the variable to true when the flag is given, so the option is inverted into
  // options.warmUp after parsing.
  app.add_flag("--no-warm-up", noWarmUp, "do not generate the screening's day series in the background at start");
  app.add_flag("--burst", options.burst, "send each simulated second's packets at once instead of spread over it");
  app.add_option("--rate", options.rate,
                 "send the feed at N packets per second: each simulated second lasts as long as its packets take "
                 "(instead of --speed)")
      ->check(CLI::PositiveNumber);
  app.add_option("--send-log", options.sendLogPath,
                 "write each packet of the full stream with the CLOCK_MONOTONIC time it was sent to FILE");
  app.add_option("--compress-above", options.compressAbove, "compress replies larger than BYTES")->capture_default_str();
  // CLI11_PARSE returns from main itself on a parse error or --help, so nothing below runs in
  // those cases.
  CLI11_PARSE(app, argc, argv);
  options.warmUp = !noWarmUp;

  if (!multicast.empty() && !SplitGroup(multicast, options.multicastGroup, options.multicastPort))
    return Fail("--multicast wants GROUP:PORT, e.g. 239.255.74.1:7401");
  const auto startSec = rivezd::ParseClockTime(start);
  // ParseClockTime yields an optional; an empty result means the text was not HH:MM:SS.
  if (!startSec) return Fail("--start wants HH:MM:SS");
  options.start = *startSec;

  rivezd::Universe universe;
  std::string error, text;
  if (!universePath.empty()) {
    if (!platform::ReadFile(universePath, text)) return Fail("cannot read " + universePath);
  } else {
    text = std::string(rivezd::ShippedUniverse());
  }
  // Errors from the shipped universe are labelled "universe", since there is no file name to show.
  if (!rivezd::ParseUniverse(text, universe, error)) return Fail((universePath.empty() ? "universe" : universePath) + ": " + error);
  // The limit is checked before AddGeneratedStocks runs, so an oversized --stocks never reaches
  // the generator.
  if (stocks > rivezd::kMaxStocks) return Fail("--stocks: at most 5000");
  rivezd::AddGeneratedStocks(universe, stocks, seed);

  rivezd::Accounts accounts;
  if (!accountsPath.empty()) {
    if (!accounts.Load(accountsPath, error)) return Fail(error);
  } else {
    accounts.Parse(rivezd::ShippedAccounts());
  }

  if (!versionPath.empty()) {
    if (!platform::ReadFile(versionPath, options.versionRecord)) return Fail("cannot read " + versionPath);
  } else {
    options.versionRecord = std::string(rivezd::ShippedVersionRecord());
  }

  rivezd::MarketOptions marketOptions;
  marketOptions.seed = seed;
  // Without --date, marketOptions.date keeps its constructed value; the Market constructor
  // replaces a date whose year is 0 with DefaultTradeDate().
  if (!date.empty()) {
    auto d = rivezd::ParseYyyymmdd(date);
    // Rejects text that does not parse as well as dates for which IsTradingDay is false.
    if (!d || !rivezd::IsTradingDay(*d)) return Fail("--date wants a weekday as YYYYMMDD");
    marketOptions.date = *d;
  }
  rivezd::Market market(universe, marketOptions);
  rivezd::Server server(market, accounts, options);
  // Start must succeed before port() and httpPort() are read, because --port 0 and --http-port 0
  // ask for any free port, so the printed ports come from the server and not from options.
  if (!server.Start(error)) return Fail(error);
  std::printf("rivezd listening on %s:%u: %zu securities, date %u, start %s, speed %g%s%s\n", options.listen.c_str(),
              server.port(), universe.securities.size(), rivezd::Yyyymmdd(market.date()), start.c_str(), options.speed,
              options.multicastGroup.empty() ? "" : ", multicast ", options.multicastGroup.empty() ? "" : multicast.c_str());
  if (server.httpPort() != 0) std::printf("rivezd web login on %s:%u\n", options.listen.c_str(), server.httpPort());
  std::fflush(stdout);
  // Blocks until the server's wait ends; only then is Stop called and the exit status 0 returned.
  server.Wait();
  server.Stop();
  return 0;
}
