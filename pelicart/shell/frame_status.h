// The main window's status bar: connected or disconnected, the quote server, the local time the
// last real-time record arrived and the records per second of the feed (counted over the last
// whole second).
#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace pelicart {

class FrameStatus : public QObject {
  Q_OBJECT
 public:
  explicit FrameStatus(QStatusBar* bar);

  void SetConnected(bool connected);
  void SetServer(const QString& text);
  void SetMessage(const QString& text);
  // count records arrived now.
  void Arrived(int count);
  // Once a second: the rate of the second that ended, and the labels.
  void Tick();

  bool connected() const { return connected_; }
  int rate() const { return rate_; }
  QDateTime lastArrival() const { return last_; }
  QString connectionText() const;
  QString lastText() const;
  QString rateText() const;
  QString serverText() const;

 private:
  void Refresh();

  QLabel* state_;
  QLabel* server_;
  QLabel* last_label_;
  QLabel* rate_label_;
  bool connected_ = false;
  QDateTime last_;
  int counting_ = 0;
  int rate_ = 0;
};

}  // namespace pelicart
