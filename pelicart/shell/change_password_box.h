// The change-password box (IDD_CHANGE_PWD): old password, the new one twice and a verification
// code shown in the box. OK sends function "02" through the gateway sites on a worker; status 0
// stores the new password in the user record (STATUS_SECCESS, or STATUS_FIRST_SECCESS in
// first-login mode) and closes with Accepted; a refusal shows STATUS_ERR2, no connection
// STATUS_ERR1, and the box stays open.
#pragma once
#include <QDialog>
#include <QMessageBox>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class ChangePasswordBox : public QDialog {
  Q_OBJECT
 public:
  ChangePasswordBox(const QString& caption, bool firstLogin, QWidget* parent = nullptr);

  std::function<void(QMessageBox::Icon icon, const QString& text)> showMessage;
  QString VerifyCode() const { return code_; }
  void SetFields(const QString& oldPassword, const QString& fresh, const QString& again, const QString& code);
  void Submit();

 signals:
  void finishedRequest(int status);

 private:
  QString caption_;
  bool firstLogin_;
  QString code_;
  QLineEdit* old_;
  QLineEdit* new_;
  QLineEdit* again_;
  QLineEdit* verify_;
  QPushButton* ok_;
};
