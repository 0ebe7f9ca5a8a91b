/*
 * Runs server history fills on a private one-thread pool and reports each result back on the GUI
 * thread. A queued job calls FillOnSession, which holds a process-wide lock, lets FillHistory
 * drive the requests and closes the session afterwards. The result then travels through a queued
 * call on the application object and reaches `done` only while the receiver still exists.
 */
#include "analysis/history_fill.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <mutex>

#include "analysis/core/chart_model.h"
#include "analysis/core/store_source.h"
#include "kova/kova.h"

namespace pelicart::analysis {
namespace {
std::mutex& FillLock() {
  static std::mutex lock;
  return lock;
}
// Built on first use with a single worker, so queued fills run one after another in start order;
// the pool is never deleted.
QThreadPool& Pool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    return p;
  }();
  return *pool;
}

int FillOnSession(const std::string& dir, const std::string& code, int period) {
  std::lock_guard<std::mutex> guard(FillLock());
  CWendSock* session = nullptr;
  bool opened = false;
  int openResult = 0;
  auto request = [&](const std::string& c, int kind, int word, const std::string& start, const std::string& end,
                     const std::string& destination) {
    // The session opens lazily, on the first request, and only once per fill: a fill that makes no
    // request opens nothing, and a failed open is not retried.
    if (!opened) {
      char host[260] = {};
      KovaGetConnectHost(host);
      // The port comes back as a signed 16-bit value; ports above 32767 must not turn negative.
      const int port = static_cast<uint16_t>(KovaGetConnectPort());
      openResult = KovaOpenSession(host, port, KovaGetConnectTimeout(), 0, nullptr, 0, &session);
      opened = true;
    }
    // Every later request repeats the open's failure code; an open that reported success without
    // giving a session yields 2008.
    if (openResult != 0 || !session) return openResult ? openResult : 2008;
    return KovaGetHistoryEx(session, c.c_str(), kind, word, start.empty() ? nullptr : start.c_str(), end.c_str(),
                            destination.c_str());
  };
  const int result = FillHistory(dir, code, period, TradeDate(), &StoreSource(), request);
  if (session) KovaCloseSession(session);
  return result;
}
}  // namespace

void StartHistoryFill(const std::string& dir, const std::string& code, int period, QObject* receiver,
                      std::function<void(int)> done) {
  QPointer<QObject> target(receiver);
  Pool().start([dir, code, period, target, done = std::move(done)] {
    const int result = FillOnSession(dir, code, period);
    // Hop to the GUI thread through the application object, which outlives every chart; the
    // receiver is checked there, on the thread it lives on.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, done, result] {
          if (target && done) done(result);
        },
        Qt::QueuedConnection);
  });
}

void WaitForHistoryFills() { Pool().waitForDone(); }

}  // namespace pelicart::analysis
