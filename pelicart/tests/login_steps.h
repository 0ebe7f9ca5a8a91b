// The login box driven as a user does in the end-to-end tests: account and password typed, the
// default button pressed, and the whole download waited for.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <string>

#include "feedlink/notify_queue.h"
#include "gui_wait.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"
#include "shell/login_box.h"
#include "support/simulator.h"

namespace pelicart::testing {

// Points the home's Config.ini at `sim` (its quote port, for the feed and the gateway, and the web
// login of its latest start) and fills the user record as a level-5 login does. False when the
// simulator reported no web login or the file could not be written.
inline bool UseSimulator(const e2e::Simulator& sim) {
  if (sim.httpPort() == 0) return false;
  UserInfo& u = User();
  u.level = "5";
  u.source = "FENWA";
  u.loginType = "A";
  u.serverIndex = 0;
  const std::string port = std::to_string(sim.port());
  return platform::WriteFileAtomic(
      config::ConfigIni(),
      "[USER_INFO]\nTYPE=5\nSOURCE=FENWA\n[SERVER_CONNECT_L1]\nTCPHOST1=sim\nTCPADDR1=127.0.0.1\nTCPPORT1=" + port +
          "\nTIMEOUTSECOND=10\nTCPLOGIN1=LOCAL\n[GATEWAY_CONNECT]\nCONNECT_LOCAL=127.0.0.1;" + port +
          "\nLOGIN_LOCAL=http;127.0.0.1:" + std::to_string(sim.httpPort()) + "\nLOGIN_TIMEOUT=15\n");
}

// The application's exit order at the end of a test: the notifier detached and the queue
// uninstalled, the simulator stopped, the feed left, the session logged out and cleaned up.
inline void EndSession(e2e::Simulator& sim) {
  KovaDetachZelNotifier();
  feedlink::NotifyQueue::Uninstall();
  sim.Kill();
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
}

// Returns what went wrong (a download failure's text, or a time-out), empty when the box was
// accepted. A null account or password keeps what the box shows (a remembered login).
inline std::string LogInThroughBox(LoginBox& box, const char* account = "demo", const char* password = "demo") {
  box.show();
  auto fields = box.findChildren<QLineEdit*>();
  if (account) fields[0]->setText(account);
  if (password) fields[1]->setText(password);
  QSignalSpy failed(&box, &LoginBox::downloadFailed);
  for (QPushButton* b : box.findChildren<QPushButton*>())
    if (b->isDefault()) b->click();
  if (!PumpUntil([&] { return box.result() == QDialog::Accepted || failed.count() > 0; }, 120000))
    return "the login box did not finish: " + box.StatusText().toStdString();
  if (failed.count() > 0) return "download failed: " + failed[0][0].toString().toStdString();
  return {};
}

}  // namespace pelicart::testing
