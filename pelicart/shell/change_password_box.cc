/*
 * Changes the account's password in a modal dialog. Submit checks a locally shown verification
 * code, then the new password's size and repetition. It then sends the request on a worker thread,
 * with the old password as the identity. The reply re-enables OK, reports the raw status through
 * finishedRequest, and on success updates the in-memory and any remembered password before
 * closing.
 */
#include "change_password_box.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "background.h"
#include "core/config.h"
#include "core/gateway.h"
#include "core/login_rules.h"
#include "core/user_info.h"
#include "tr.h"

ChangePasswordBox::ChangePasswordBox(const QString& caption, bool firstLogin, QWidget* parent)
    : QDialog(parent), caption_(caption), firstLogin_(firstLogin) {
  setWindowTitle(Tr("IDD_CHANGE_PWD", "CAPTION", "修改密码"));
  // Every message uses the caption passed in, not the dialog title, and has a translated OK
  // button.
  showMessage = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, caption_, text, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
    box.exec();
  };
  // A four-digit code from 1000 to 9999, drawn once per dialog and compared with what is typed.
  code_ = QString::number(QRandomGenerator::global()->bounded(1000, 10000));
  auto* id = new QLabel(QString::fromStdString(pelicart::User().account), this);
  auto edit = [this] {
    auto* e = new QLineEdit(this);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(pelicart::kMaxPasswordChars);
    return e;
  };
  old_ = edit();
  new_ = edit();
  again_ = edit();
  verify_ = new QLineEdit(this);
  verify_->setMaxLength(8);
  auto* shown = new QLabel(code_, this);
  shown->setStyleSheet("font-weight: bold; letter-spacing: 4px;");
  auto* form = new QFormLayout;
  form->addRow(Tr("IDD_CHANGE_PWD", "IDC_STATIC_ID", "账号："), id);
  form->addRow(Tr("IDD_CHANGE_PWD", "IDC_STATIC_PWDOLD", "原密码："), old_);
  form->addRow(Tr("IDD_CHANGE_PWD", "IDC_STATIC_PWDNEW", "新密码："), new_);
  form->addRow(Tr("IDD_CHANGE_PWD", "IDC_STATIC_PWDNEW1", "确认新密码："), again_);
  form->addRow(Tr("IDD_CHANGE_PWD", "IDC_STATIC_VERIFYCODE", "验证码："), verify_);
  form->addRow(QString(), shown);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(Tr("SYSTEM", "IDOK", "确定"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(Tr("SYSTEM", "IDCANCEL", "取消"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &ChangePasswordBox::Submit);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  old_->setFocus();
}

// Fills all four inputs at once so Submit can run without typing.
void ChangePasswordBox::SetFields(const QString& oldPassword, const QString& fresh, const QString& again,
                                  const QString& code) {
  old_->setText(oldPassword);
  new_->setText(fresh);
  again_->setText(again);
  verify_->setText(code);
}

void ChangePasswordBox::Submit() {
  // OK is disabled while a request is pending, so a second Submit sends nothing.
  if (!ok_->isEnabled()) return;
  if (verify_->text().trimmed().isEmpty()) {
    showMessage(QMessageBox::Warning, Tr("IDD_CHANGE_PWD", "VERIFYCODE_ERR1", "请输入验证码！"));
    verify_->setFocus();
    return;
  }
  if (verify_->text().trimmed() != code_) {
    showMessage(QMessageBox::Warning, Tr("IDD_CHANGE_PWD", "VERIFYCODE_ERR2", "验证码错误！"));
    verify_->setFocus();
    return;
  }
  // The size is counted in UTF-8 bytes, not characters: seven three-byte characters make 21 bytes
  // and are refused.
  const std::string fresh = new_->text().toStdString();
  // The new password travels in a 20-byte field: a longer one could not be stored whole.
  if (fresh.empty() || fresh.size() > 20 || new_->text() != again_->text()) {
    showMessage(QMessageBox::Warning, Tr("IDD_CHANGE_PWD", "NEWPWD_ERR", "新密码为空、超过20个字节或两次输入不一致！"));
    new_->setFocus();
    return;
  }
  const pelicart::UserInfo& user = pelicart::User();
  pelicart::GwyIdentity who{user.source, user.account, old_->text().toStdString(), user.level};
  std::string payload = fresh;
  // Pads with spaces to exactly 20 bytes; an 8-byte password gets 12 spaces.
  payload.resize(20, ' ');
  ok_->setEnabled(false);
  RunInBackground(
      this, [who, payload] { return pelicart::RequestGatewayAs(who, "PWDMOD", '0', "02", true, payload); },
      [this, fresh](pelicart::GwyReply reply) {
        // Re-enabled first, so every outcome, including a failure, allows another try.
        ok_->setEnabled(true);
        emit finishedRequest(reply.status);
        switch (pelicart::ClassifyPasswordStatus(reply.status)) {
          case pelicart::PasswordChange::Ok: {
            pelicart::UserInfo& user = pelicart::User();
            user.password = fresh;
            // A remembered password of this account would be refused at the next login.
            std::string remembered;
            // Replaced only when remembering is on for this level and source and the remembered
            // account is this one.
            if (pelicart::config::RememberFlag(user.level, user.source) &&
                pelicart::config::RememberedAccount(user.level, user.source, remembered) && remembered == user.account)
              pelicart::config::SetRemembered(user.level, user.source, user.account, fresh);
            showMessage(QMessageBox::Information,
                        firstLogin_ ? Tr("IDD_CHANGE_PWD", "STATUS_FIRST_SECCESS", "密码修改成功，请用新密码重新登录！")
                                    : Tr("IDD_CHANGE_PWD", "STATUS_SECCESS", "密码修改成功！"));
            accept();
            return;
          }
          // Failures show a warning and keep the dialog open with its inputs as they were.
          case pelicart::PasswordChange::Refused:
            showMessage(QMessageBox::Warning, Tr("IDD_CHANGE_PWD", "STATUS_ERR2", "密码修改失败，请检查原密码！"));
            return;
          case pelicart::PasswordChange::NoConnection:
            showMessage(QMessageBox::Warning, Tr("IDD_CHANGE_PWD", "STATUS_ERR1", "无法连接服务器，密码未修改！"));
            return;
        }
      });
}
