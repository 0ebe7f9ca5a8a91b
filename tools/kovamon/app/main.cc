// kovamon: a console quote monitor on the session API.
#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>

#include "feedlink/feedlink.h"
#include "kovamon/kovamon.h"
#include "screen.h"

namespace {
std::atomic<bool> quitRequested{false};
void RequestQuit(int) { quitRequested.store(true); }

// The screen writes UTF-8 names: use the user's locale, or C.UTF-8 when it is not a UTF-8 one.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || (std::strcmp(codeset, "UTF-8") != 0 && std::strcmp(codeset, "utf8") != 0))
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

int PrintSnapshot(kovamon::QuoteTable& table, kovamon::Format format) {
  using namespace kovamon;
  table.Reload();
  std::vector<QuoteRow> rows = table.Sorted(table.wholeMarket() ? SortKey::kChangeDown : SortKey::kListed);
  std::vector<QuoteRow> known;
  for (auto& r : rows)
    if (r.known) known.push_back(std::move(r));
  switch (format) {
    case Format::kCsv: std::cout << ToCsv(known); break;
    case Format::kJson: std::cout << ToJson(known); break;
    case Format::kTable: std::cout << ToTable(known); break;
  }
  std::cout.flush();
  const auto missing = table.Missing();
  for (const auto& code : missing) std::cerr << "kovamon: no such stock: " << code << "\n";
  return missing.empty() ? 0 : 3;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace kovamon;
  using namespace feedlink;
  Options options;
  const int parsed = ParseOptions(argc, argv, options, std::cout, std::cerr);
  if (parsed >= 0) return parsed;

  FeedSettings settings;
  settings.host = options.host;
  settings.port = options.port;
  settings.user = options.user;
  settings.password = options.password;
  settings.multicast = options.multicast;
  settings.group = options.group;
  settings.groupPort = options.groupPort;
  settings.codes = options.codes;
  settings.retry = !options.once;  // a script gets the failure at once; the screen keeps trying

  NotifyQueue queue;
  QuoteTable table(options.codes);
  FeedKeeper keeper(settings, queue);
  if (keeper.Start() != 0) {
    std::cerr << "kovamon: " << keeper.status().message << "\n";
    return 1;
  }

  if (options.once) {
    // Attempts are bounded by the request time-outs; the wait only guards against a server that
    // accepts and never answers at all.
    if (!keeper.WaitConnects(1, std::chrono::minutes(2))) {
      std::cerr << "kovamon: " << keeper.status().message << "\n";
      keeper.Stop();
      return 1;
    }
    queue.Drain();
    const int rc = PrintSnapshot(table, options.format);
    keeper.Stop();
    return rc;
  }

  UseUtf8Locale();
  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  std::signal(SIGHUP, RequestQuit);
  const std::string server = options.multicast ? options.host + ":" + std::to_string(options.port) + " multicast " +
                                                     options.group + ":" + std::to_string(options.groupPort)
                                               : options.host + ":" + std::to_string(options.port);
  RunScreen(keeper, queue, table, table.wholeMarket() ? SortKey::kChangeDown : SortKey::kListed, server,
            quitRequested);
  keeper.Stop();
  return 0;
}
