/*
 * Runs gateway requests of one window on the global thread pool and hands each reply back on the
 * GUI thread. pending_ counts requests under way. The first Run sets the busy cursor and disables
 * locked controls; only the reply that brings the count to zero restores them. A QPointer guard
 * drops replies once the runner is destroyed. idle fires after that last reply's done has run.
 */
#include "info/gateway_runner.h"

#include <QLabel>
#include <QThreadPool>
#include <QWidget>

#include "quarry/quote_store.h"
#include "shell/tr.h"

namespace pelicart::info {
QDate TradeDateOrToday() {
  const QDate date(RdmGetTradeYear(), RdmGetTradeMon(), RdmGetTradeDay());
  // A store without a trade date yields an invalid QDate, which falls back to today.
  return date.isValid() ? date : QDate::currentDate();
}

Ymd YmdOf(const QDate& date) { return Ymd{date.year(), date.month(), date.day()}; }

// The explicit byte count keeps the whole string, embedded NULs included.
QString QUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

GatewayRunner::GatewayRunner(QWidget* window, QLabel* state)
    : QObject(window), window_(window), state_(state), sender_(&Send) {}

void GatewayRunner::Run(const GwyRequest& request, const QString& busyText, std::function<void(GwyReply)> done) {
  ++pending_;
  SetBusy(true);
  if (state_) state_->setText(busyText);
  QPointer<GatewayRunner> guard(this);
  // sender_ is copied into the task, so a later SetSender does not affect requests already
  // started.
  QThreadPool::globalInstance()->start([guard, request, sender = sender_, done = std::move(done)]() mutable {
    GwyReply reply = sender(request);
    QObject* target = guard.data();
    if (!target) return;
    QMetaObject::invokeMethod(
        target,
        [guard, done = std::move(done), reply = std::move(reply)]() mutable {
          if (!guard) return;
          // With two requests pending, the first reply brings the count to 1 and the window stays
          // busy.
          if (--guard->pending_ == 0) {
            guard->SetBusy(false);
            if (guard->state_) guard->state_->clear();
          }
          // done may set the state label (a failure, an empty list) after the busy text went.
          done(std::move(reply));
          // The guard is checked again because done may destroy the window. A done that starts
          // another Run keeps pending_ above zero, so idle is not emitted.
          if (guard && guard->pending_ == 0) emit guard->idle();
        },
        Qt::QueuedConnection);
  });
}

void GatewayRunner::SetBusy(bool busy) {
  if (busy) {
    window_->setCursor(Qt::BusyCursor);
  } else {
    window_->unsetCursor();
  }
  // QPointer entries turn null when a control is deleted, and those are skipped.
  for (const QPointer<QWidget>& control : locked_)
    if (control) control->setEnabled(!busy);
}

QString GatewayRunner::FailureText(int status) {
  if (status == -1) return Tr("GATEWAY", "NOSITE", "没有可用的资讯服务器，请检查设置。");
  // Any status not covered above, such as 0 or 101, falls through to the no-connection text with
  // its number.
  if (status >= 1 && status <= 100)
    return Tr("GATEWAY", "REFUSED", "服务器未能处理请求（状态 %1）。").arg(status);
  return Tr("GATEWAY", "NOCONNECT", "无法连接资讯服务器（错误 %1），请稍后再试。").arg(status);
}
}  // namespace pelicart::info
