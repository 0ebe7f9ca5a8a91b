// The login box (IDD_PROGRESSBOX): account, password, quote server, remember; OK validates the
// form, asks the web login on a worker (site list with fail-over), acts on the code, and on success
// runs the start-up download on its own thread with its progress shown in the box. The box closes
// with Accepted when the download finished; failures keep it open with their message. Cancel (or
// closing the box) stops a running download and rejects.
#pragma once
#include <QDialog>
#include <QMessageBox>
#include <atomic>
#include <functional>
#include <memory>

#include "kova/kova.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QtWindowTarget;

class LoginBox : public QDialog {
  Q_OBJECT
 public:
  LoginBox(const QString& caption, KOVANOTIFIER notifier, QWidget* parent = nullptr);
  ~LoginBox() override;

  // How messages are shown; tests replace it (the default is a modal QMessageBox).
  std::function<void(QMessageBox::Icon icon, const QString& text)> showMessage;
  // True while the web login or the download still runs on its thread.
  bool Busy() const { return busy_; }
  QString StatusText() const;
  int Progress() const;

 signals:
  void webLoginDone(int code);  // after the web login's code was acted on
  void downloadFailed(const QString& message);

 protected:
  void reject() override;

 private:
  void Accept();
  void StartWebLogin(const std::string& account, const std::string& password, bool guest);
  void OnWebLogin(int code, bool guest);
  void StartDownload();
  void SetBusy(bool busy);
  void OnReport(unsigned message, uintptr_t wparam, intptr_t lparam);
  void SetStatus(const QString& text);

  QString caption_;
  KOVANOTIFIER notifier_;
  QLineEdit* account_;
  QLineEdit* password_;
  QComboBox* servers_;
  QCheckBox* remember_;
  QProgressBar* progress_;
  QLabel* status_;
  QPushButton* ok_;
  QtWindowTarget* window_;
  bool busy_ = false;
  std::shared_ptr<std::atomic<bool>> cancel_;
};
