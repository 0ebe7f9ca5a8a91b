// Request/reply round trips per second of a small query (KovaGetStkLastQuoEx) against a loopback
// fake quote server: on one session, and on four sessions from four threads. Sessions have
// request locks of their own, so the four-thread figure shows whether calls on different
// sessions serialise.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "kova/kova.h"
#include "kova_testing/quote_server.h"
#include "kova_testing/universe.h"

namespace {
using namespace kova_testing;

int Accept(const char*, int, int, const char*, const char*) { return 0; }

struct Bench {
  std::string home;
  QuoteServer server;
  CWendSock* sessions[4] = {};

  Bench() {
    char pattern[] = "/tmp/pelicart-bench-XXXXXX";
    home = ::mkdtemp(pattern);
    ::setenv("PELICART_HOME", home.c_str(), 1);
    std::vector<Stock> stocks = {{"600000K", "Pudong", 101, 1050}};
    server.Answer(rivez::kTradeStatus, 0, TradeStatus(2024, 3, 15, 0xBB, 240));
    server.Answer(rivez::kParams, 0, Params("7"));
    server.Answer(rivez::kStockByGroup, 0, StockTable(stocks));
    server.Answer(rivez::kDownload, 0, FilePayload(StockTypeFile("7")));
    server.Answer(rivez::kRtStkQuo, 0, QuoteReply(1, stocks));
    server.Answer(rivez::kLastQuo, 0, QuoteRecord(stocks[0]));
    KovaStartup();
    KovaSysLogin("127.0.0.1", server.port(), 5, "user", "pw", &Accept);
    tagRIVEZ_STKQUOHDR header;
    if (KovaEnterTrade("127.0.0.1", server.port(), 5, 1, "user", "pw", &header, nullptr, 0, 0, nullptr, 0) != 0)
      std::abort();
    for (auto& s : sessions)
      if (KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &s) != 0) std::abort();
  }
  ~Bench() {
    for (auto* s : sessions) KovaCloseSession(s);
    KovaExitTrade(nullptr, 0);
    KovaSysLogout();
    KovaCleanup();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_LastQuote(benchmark::State& state) {
  CWendSock* session = Shared().sessions[state.thread_index() % 4];
  char quote[rivez::kStkQuoSize];
  for (auto _ : state) {
    if (KovaGetStkLastQuoEx(session, "600000K", quote) != 0) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(quote);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LastQuote)->Threads(1)->Threads(4)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
