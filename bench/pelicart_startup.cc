// From pressing OK in the login box to the first painted main window, against the simulator
// rivezd (a child process on loopback, bin/rivezd beside this program or $RIVEZD) with 5,000
// stocks, in its three parts: the web login (HTTP through libcurl, reply parsed), the download
// thread (quote server login, entering the feed with the whole market's quotes, the download
// session, the directory files, the shell's tables) and the first paint of the main window
// (frame built, last workspace restored, rendered), each from a fresh home; the offscreen
// platform paints into memory. One start-up per run, as a user has it: the process starts with an
// empty store (a second entry in the same process first takes the previous day's stocks out of
// the store, which is slower and not what is measured here). Run it a few times:
//   for i in 1 2 3 4 5; do build/release/bin/bench_pelicart_startup --benchmark_counters_tabular=true; done
// The counters: web_login_ms, download_ms (with each step of the download thread, named by the
// step that starts it: BServerConnect is entering the feed with the whole market's quotes),
// first_paint_ms, quote_list_ms (then switching to the quote-list layout until the list shows
// the feed's prices and is rendered) and ok_to_quote_list_ms (from OK to that painted list: the
// three parts before plus the list, as a user who opens the list at once sees it). The home is
// seeded from share/ as the program seeds it at its first start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "feedlink/notify_queue.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "quotes/core/field_codes.h"
#include "quotes/quote_units.h"
#include "quotes/stock_field.h"
#include "platform/registry.h"
#include "shell/core/config.h"
#include "shell/core/curl_fetch.h"
#include "shell/core/download_job.h"
#include "shell/core/site_list.h"
#include "shell/core/user_info.h"
#include "shell/main_frame.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Simulator {
  pid_t pid = -1;
  int port = 0, webPort = 0;
  std::string dir;

  bool Start() {
    char pattern[] = "/tmp/pelicart-bench-startup-XXXXXX";
    dir = ::mkdtemp(pattern);
    const std::string log = dir + "/rivezd.log";
    std::string program = std::getenv("RIVEZD") ? std::getenv("RIVEZD")
                                                : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rivezd").string();
    std::vector<std::string> args = {program, "--listen", "127.0.0.1", "--port", "0", "--http-port", "0",
                                     "--stocks", "5000", "--start", "09:29:45"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) ::_exit(127);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    static const std::regex quote(R"(rivezd listening on [0-9.]+:([0-9]+))"), web(R"(rivezd web login on [0-9.]+:([0-9]+))");
    const auto end = Clock::now() + 120s;
    while (Clock::now() < end) {
      const std::string text = ReadText(log);
      std::smatch a, b;
      if (std::regex_search(text, a, quote) && std::regex_search(text, b, web)) {
        port = std::stoi(a[1].str());
        webPort = std::stoi(b[1].str());
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    std::fprintf(stderr, "bench_pelicart_startup: rivezd did not start: %s\n", ReadText(log).c_str());
    return false;
  }
  ~Simulator() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A fresh home whose Config.ini names the simulator.
struct Home {
  std::string path;
  explicit Home(const Simulator& sim) {
    char pattern[] = "/tmp/pelicart-bench-home-XXXXXX";
    path = std::string(::mkdtemp(pattern)) + "/";
    ::setenv("PELICART_HOME", path.c_str(), 1);
    platform::RegReload();
    platform::MakeDirs(path + "Config");
    platform::SeedHome(PELICART_SHARE_DIR);
    const std::string port = std::to_string(sim.port);
    platform::WriteFileAtomic(path + "Config/Config.ini",
                              "[SERVER_CONNECT_L1]\nTCPHOST1=sim\nTCPADDR1=127.0.0.1\nTCPPORT1=" + port +
                                  "\nTCPLOGIN1=LOCAL\n[GATEWAY_CONNECT]\nCONNECT_LOCAL=127.0.0.1;" + port +
                                  "\nLOGIN_LOCAL=http;127.0.0.1:" + std::to_string(sim.webPort) + "\n");
  }
  ~Home() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kQuoteListLayout = 1;  // stockfield.tmp: the quote list

// True when a quote list of the frame shows a last price in its first row.
bool ListShowsPrices(const pelicart::CMainFrame& frame) {
  for (auto* list : frame.findChildren<pelicart::quotes::CStockField*>()) {
    const auto* model = list->model();
    const auto& columns = model->columns();
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].code == pelicart::quotes::kFieldLast && model->rowCount() > 0 &&
          !model->index(0, static_cast<int>(c)).data().toString().isEmpty())
        return true;
  }
  return false;
}

void BM_OkToFirstPaint(benchmark::State& state) {
  Simulator sim;
  if (!sim.Start()) {
    state.SkipWithError("rivezd did not start");
    return;
  }
  feedlink::NotifyQueue queue;
  feedlink::NotifyQueue::Install(&queue);
  pelicart::quotes::RegisterQuoteUnits();
  double web = 0, download = 0, paint = 0, list = 0;
  bool listShown = true;
  std::map<std::string, double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    Home home(sim);
    pelicart::UserInfo& user = pelicart::User();
    user.level = "5";
    user.source = "FENWA";
    user.serverIndex = 0;
    state.ResumeTiming();

    const auto t0 = Clock::now();
    pelicart::WebLoginRequest request;
    request.level = "5";
    request.source = "FENWA";
    request.account = "demo";
    request.password = "demo";
    pelicart::WebLoginOutcome out = pelicart::RunWebLogin(
        request, "5", 0, [](const std::string& url, int timeout) { return pelicart::CurlFetch(url, timeout); });
    user.account = "demo";
    user.bServerId = out.reply.bServerId;
    user.bServerPassword = out.reply.bServerPassword;
    const auto t1 = Clock::now();
    pelicart::DownloadJob job;
    job.notifier = &feedlink::NotifyQueue::Notifier;
    // Time of each step, from the step before it (the step names say what starts).
    auto last = Clock::now();
    std::string lastName = "ServerSettings";
    job.onStep = [&](const pelicart::DownloadStep& step) {
      const auto now = Clock::now();
      steps[lastName] += Ms(now - last);
      last = now;
      lastName = step.name;
    };
    pelicart::DownloadResult result = job.Run();
    const auto t2 = Clock::now();
    steps[lastName] += Ms(t2 - last);
    if (out.code <= 0 || !result.ok) {
      state.SkipWithError(("login failed: " + result.message).c_str());
      break;
    }
    auto frame = std::make_unique<pelicart::CMainFrame>(&queue);
    frame->resize(1600, 1000);
    frame->show();
    frame->RestoreLastLayout();
    QPixmap shot = frame->grab();
    benchmark::DoNotOptimize(shot);
    const auto t3 = Clock::now();
    frame->ShowLayout(kQuoteListLayout);
    const auto listDeadline = Clock::now() + 30s;
    while (!ListShowsPrices(*frame) && Clock::now() < listDeadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    listShown = listShown && ListShowsPrices(*frame);
    QPixmap listShot = frame->grab();
    benchmark::DoNotOptimize(listShot);
    const auto t4 = Clock::now();
    web += Ms(t1 - t0);
    download += Ms(t2 - t1);
    paint += Ms(t3 - t2);
    list += Ms(t4 - t3);

    state.PauseTiming();
    KovaDetachZelNotifier();
    frame.reset();
    KovaExitTrade(nullptr, 0);
    KovaSysLogout();
    KovaCleanup();
    QCoreApplication::processEvents();
    queue.Drain();
    state.ResumeTiming();
  }
  feedlink::NotifyQueue::Uninstall();
  if (!listShown) state.SkipWithError("the quote list showed no prices within 30 s");
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["web_login_ms"] = web / n;
    state.counters["download_ms"] = download / n;
    state.counters["first_paint_ms"] = paint / n;
    state.counters["quote_list_ms"] = list / n;
    state.counters["ok_to_quote_list_ms"] = (web + download + paint + list) / n;
    for (const auto& [name, ms] : steps) state.counters["  " + name + "_ms"] = ms / n;
  }
}
BENCHMARK(BM_OkToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
