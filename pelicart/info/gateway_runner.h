// Gateway requests of one window, off the GUI thread. While any request of the window is under
// way the window shows a busy cursor, the locked controls are disabled and the state label holds
// the busy text; the rest of the program goes on working. Each reply reaches its `done` on the
// GUI thread, unless the window is gone by then.
#pragma once
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "info/core/gwy_catalogue.h"

class QLabel;
class QWidget;

namespace pelicart::info {
// The market's trade date from the store, today's date before the store has one.
QDate TradeDateOrToday();
Ymd YmdOf(const QDate& date);
QString QUtf8(const std::string& text);

class GatewayRunner : public QObject {
  Q_OBJECT
 public:
  // Sends one request and returns its reply; runs on a worker thread.
  using Sender = std::function<GwyReply(const GwyRequest&)>;
  GatewayRunner(QWidget* window, QLabel* state);
  // Replaces the sender (default: Send, the site loop as the logged-in user).
  void SetSender(Sender sender) { sender_ = std::move(sender); }
  // Disabled while a request is under way.
  void Lock(QWidget* control) { locked_.push_back(control); }
  void Run(const GwyRequest& request, const QString& busyText, std::function<void(GwyReply)> done);
  bool busy() const { return pending_ > 0; }
  // What a failed status means to the user: no site configured, the service's refusal (1..100)
  // or no connection.
  static QString FailureText(int status);

 signals:
  void idle();

 private:
  void SetBusy(bool busy);
  QWidget* window_;
  QLabel* state_;
  Sender sender_;
  std::vector<QPointer<QWidget>> locked_;
  int pending_ = 0;
};
}  // namespace pelicart::info
