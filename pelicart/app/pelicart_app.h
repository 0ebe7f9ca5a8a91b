// The application object: start-up in order (user identity, caption, single instance, login box
// with the download, function rights, main frame restored and shown, announcements, version-date
// check, first-login password change), logging in again when the frame asks, and the shutdown
// order (old logs removed, notifier detached, session and feed left, logout, clean-up).
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "feedlink/notify_queue.h"

class QApplication;
class QWidget;
class SingleInstance;
namespace pelicart {
class CMainFrame;
}

class PelicartApp : public QObject {
  Q_OBJECT
 public:
  explicit PelicartApp(QApplication& qt);
  ~PelicartApp() override;
  int Run();

  // The main window caption: <SOURCE>_CAPTION_L1 / _L2 of Language.ini, else Version.inf's.
  static QString Caption();

 private:
  bool Login();
  void AfterFrameShown();
  void ShowAnnouncements();
  void CheckVersion();
  void FirstLoginPasswordChange();
  void OnRelogin(int reason);
  void Raise();
  void Shutdown();

  QApplication& qt_;
  QString caption_;
  feedlink::NotifyQueue queue_;
  SingleInstance* single_ = nullptr;
  QPointer<QWidget> front_;  // the window a second launch brings forward
  std::unique_ptr<pelicart::CMainFrame> frame_;
  bool shutDown_ = false;
};
