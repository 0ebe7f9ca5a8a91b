// The login box driven as a user does in the end-to-end tests: account and password typed, the
// default button pressed, and the whole download waited for.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <string>

#include "gui_wait.h"
#include "shell/login_box.h"

namespace pelicart::testing {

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
