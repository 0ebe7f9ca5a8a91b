/*
 * Runs the login dialog in stages. Accept checks the form and saves the remember choice.
 * StartWebLogin runs the web login on a background thread. OnWebLogin stores the reply and writes
 * it to the SYSTEM settings. StartDownload then runs the download job and accepts the dialog only
 * when the job succeeds. Each attempt shares an atomic cancel flag with its background work.
 * reject and the destructor set that flag, and every completion checks it before touching the
 * dialog.
 */
#include "login_box.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "background.h"
#include "core/builtin_texts.h"
#include "core/config.h"
#include "core/curl_fetch.h"
#include "core/download_job.h"
#include "core/login_rules.h"
#include "core/site_list.h"
#include "core/user_info.h"
#include "qt_window.h"
#include "tr.h"
#include "wend/report.h"

namespace {
// Reports are posted under this message number. OnReport shows a report as status text only when
// it carries this number.
constexpr unsigned kReportMessage = 0x401;
// The progress bar runs from 0 to 9. It is set to 9 when the download succeeds.
constexpr int kSteps = 9;

// Where kova posts the download and feed reports of the login box. It lives as long as the
// process (the feed may report to it after the box has closed); without a box it only frees the
// report blocks.
QtWindowTarget& ReportTarget() {
  // Created once on first use and never deleted, so a report posted after the dialog is gone still
  // finds a handler. Without a dialog, that handler only frees the block.
  static QtWindowTarget* target = [] {
    auto* t = new QtWindowTarget;
    t->setHandler([](unsigned, uintptr_t, intptr_t lparam) {
      FreeReportMsg(reinterpret_cast<tagREPORTMSG*>(lparam));
      return intptr_t{0};
    });
    return t;
  }();
  return *target;
}
}  // namespace

LoginBox::LoginBox(const QString& caption, KOVANOTIFIER notifier, QWidget* parent)
    : QDialog(parent), caption_(caption), notifier_(notifier), window_(&ReportTarget()),
      cancel_(std::make_shared<std::atomic<bool>>(false)) {
  setWindowTitle(Tr("IDD_PROGRESSBOX", "LOGIN_CAPTION", "用户登录"));
  // The default showMessage opens a modal box with the caption and a translated OK button.
  showMessage = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, caption_, text, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
    box.exec();
  };
  const pelicart::UserInfo& user = pelicart::User();

  account_ = new QLineEdit(this);
  account_->setMaxLength(pelicart::kMaxAccountChars);
  password_ = new QLineEdit(this);
  password_->setMaxLength(pelicart::kMaxPasswordChars);
  password_->setEchoMode(QLineEdit::Password);
  servers_ = new QComboBox(this);
  for (const std::string& name : pelicart::config::ServerNames(user.level))
    servers_->addItem(QString::fromStdString(name));
  // With no configured server a single default entry is added, so the list is never empty and the
  // clamp below stays within range.
  if (servers_->count() == 0) servers_->addItem(Tr("IDD_PROGRESSBOX", "DEFAULT_SERVER", "默认服务器"));
  servers_->setCurrentIndex(std::min(user.serverIndex, servers_->count() - 1));
  remember_ = new QCheckBox(Tr("IDD_PROGRESSBOX", "IDC_CHK_LOGIN", "记住账号和密码"), this);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, kSteps);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setMinimumWidth(320);

  auto* form = new QFormLayout;
  form->addRow(Tr("IDD_PROGRESSBOX", "IDC_STATIC_ACCOUNT", "账号："), account_);
  form->addRow(Tr("IDD_PROGRESSBOX", "IDC_STATIC_PWD", "密码："), password_);
  form->addRow(Tr("IDD_PROGRESSBOX", "IDC_STATIC_SERVER", "行情服务器："), servers_);
  form->addRow(QString(), remember_);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(Tr("SYSTEM", "IDOK", "确定"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(Tr("SYSTEM", "IDCANCEL", "取消"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  cancel->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &LoginBox::Accept);
  connect(cancel, &QPushButton::clicked, this, &LoginBox::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(progress_);
  layout->addWidget(status_);
  layout->addWidget(buttons);

  setTabOrder(account_, password_);
  setTabOrder(password_, servers_);
  setTabOrder(servers_, remember_);
  setTabOrder(remember_, ok_);
  setTabOrder(ok_, cancel);

  // Saved values are filled in only when the remember flag is set for this level and source.
  if (pelicart::config::RememberFlag(user.level, user.source)) {
    remember_->setChecked(true);
    std::string account, password;
    if (pelicart::config::RememberedAccount(user.level, user.source, account))
      account_->setText(QString::fromStdString(account));
    if (pelicart::config::RememberedPassword(user.level, user.source, password))
      password_->setText(QString::fromStdString(password));
  }
  (account_->text().isEmpty() ? account_ : password_)->setFocus();

  // The shared target is pointed at this dialog. The destructor points it back at a handler that
  // only frees blocks, so later reports never reach a destroyed dialog.
  window_->setHandler([this](unsigned message, uintptr_t wparam, intptr_t lparam) {
    OnReport(message, wparam, lparam);
    return intptr_t{0};
  });
}

LoginBox::~LoginBox() {
  cancel_->store(true);
  window_->setHandler([](unsigned, uintptr_t, intptr_t lparam) {
    FreeReportMsg(reinterpret_cast<tagREPORTMSG*>(lparam));
    return intptr_t{0};
  });
}

QString LoginBox::StatusText() const { return status_->text(); }
int LoginBox::Progress() const { return progress_->value(); }

void LoginBox::SetStatus(const QString& text) { status_->setText(text); }

void LoginBox::SetBusy(bool busy) {
  busy_ = busy;
  account_->setEnabled(!busy);
  password_->setEnabled(!busy);
  servers_->setEnabled(!busy);
  remember_->setEnabled(!busy);
  ok_->setEnabled(!busy);
}

void LoginBox::OnReport(unsigned message, uintptr_t, intptr_t lparam) {
  auto* report = reinterpret_cast<tagREPORTMSG*>(lparam);
  // A report with another number, or one that arrives while not busy, leaves the status alone. Its
  // block is freed in every case.
  if (message == kReportMessage && report && busy_) SetStatus(Tr("DOWNLOAD_TREAD", pelicart::DownloadReportKey(report->code),
                   pelicart::BuiltinText("DOWNLOAD_TREAD", pelicart::DownloadReportKey(report->code))));
  FreeReportMsg(report);
}

void LoginBox::Accept() {
  // A further click is ignored while a login or download is running.
  if (busy_) return;
  pelicart::UserInfo& user = pelicart::User();
  pelicart::LoginForm form;
  form.level = user.level;
  form.guestName = user.guestName;
  // Only the account is trimmed; the password is used exactly as typed.
  form.account = account_->text().trimmed().toStdString();
  form.password = password_->text().toStdString();
  const pelicart::LoginCheck check = pelicart::CheckLoginForm(form);
  // An error key means a form rule failed. The message is shown, focus goes to the password when
  // that field is named and to the account otherwise, and nothing is sent.
  if (!check.errorKey.empty()) {
    showMessage(QMessageBox::Warning, Tr("IDD_PROGRESSBOX", check.errorKey.c_str(), pelicart::BuiltinText("IDD_PROGRESSBOX", check.errorKey)));
    using Field = pelicart::LoginCheck::Field;
    (check.focus == Field::Password ? password_ : account_)->setFocus();
    return;
  }
  const bool remember = remember_->isChecked();
  // The flag is saved even if the login later fails. Stored values are cleared when the user chose
  // not to remember or is logging in as a guest.
  pelicart::config::SetRememberFlag(user.level, user.source, remember);
  if (remember && !check.guest)
    pelicart::config::SetRemembered(user.level, user.source, check.account, check.password);
  else
    pelicart::config::SetRemembered(user.level, user.source, "", "");
  // An index of -1, meaning no selection, is stored as 0.
  user.serverIndex = std::max(0, servers_->currentIndex());
  StartWebLogin(check.account, check.password, check.guest);
}

void LoginBox::StartWebLogin(const std::string& account, const std::string& password, bool guest) {
  SetBusy(true);
  // Each attempt gets its own flag. The lambdas capture it by shared pointer, so it outlives the
  // dialog.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  progress_->setValue(0);
  SetStatus(Tr("IDD_PROGRESSBOX", "LOGIN_WEB_CONNECTING", "正在验证用户身份……"));
  pelicart::UserInfo& user = pelicart::User();
  pelicart::WebLoginRequest request;
  request.level = user.level;
  request.source = user.source;
  request.loginType = user.loginType;
  request.account = account;
  request.password = password;
  // The level and server index are copied now, so the worker uses the values from this moment.
  const std::string level = user.level;
  const int index = user.serverIndex;
  auto cancel = cancel_;
  RunInBackground(
      this,
      [request, level, index, cancel] {
        pelicart::WebFetch fetch = [cancel](const std::string& url, int timeout) {
          return pelicart::CurlFetch(url, timeout, cancel.get());
        };
        return pelicart::RunWebLogin(request, level, index, fetch, cancel.get());
      },
      [this, cancel, account, password, guest](pelicart::WebLoginOutcome out) {
        // After reject or destruction the result is dropped, so no member of a closed dialog is
        // touched.
        if (cancel->load()) return;
        pelicart::UserInfo& u = pelicart::User();
        // The user info is filled only on a success code. A guest's account name is built from the
        // guest name and the returned code, and the type is 2 for a guest and 1 otherwise.
        if (pelicart::ActOnLoginCode(out.code).success) {
          u.account = guest ? pelicart::GuestAccount(u.guestName, out.code) : account;
          u.password = password;
          u.accountType = guest ? 2 : 1;
          u.loginCode = out.code;
          u.loginSite = out.site;
          const pelicart::WebLoginReply& r = out.reply;
          u.name = r.name;
          u.endDate = r.endDate;
          u.bServerId = r.bServerId;
          u.bServerPassword = r.bServerPassword;
          u.exchange = r.exchange;
          u.news = r.news;
          u.src = r.src;
          u.productClass = r.productClass;
          u.grade = r.grade;
        }
        // OnWebLogin is called for every result, whether it succeeded or failed.
        OnWebLogin(out.code, guest);
      });
}

void LoginBox::OnWebLogin(int code, bool guest) {
  pelicart::UserInfo& user = pelicart::User();
  const pelicart::LoginCodeAction action = pelicart::ActOnLoginCode(code);
  // On failure the form is unlocked. The action decides which fields and stored values are cleared
  // and where the focus goes.
  if (!action.success) {
    SetBusy(false);
    SetStatus(QString());
    if (action.clearAccount) {
      account_->clear();
      pelicart::config::SetRemembered(user.level, user.source, "", "");
    }
    // Clearing only the password keeps the remembered account and stores an empty password with
    // it.
    if (action.clearPassword) {
      password_->clear();
      std::string account;
      pelicart::config::RememberedAccount(user.level, user.source, account);
      pelicart::config::SetRemembered(user.level, user.source, account, "");
    }
    showMessage(QMessageBox::Warning,
                Tr("IDD_PROGRESSBOX", action.messageKey.c_str(), pelicart::BuiltinText("IDD_PROGRESSBOX", action.messageKey)));
    using Field = pelicart::LoginCheck::Field;
    if (action.focus == Field::Account) account_->setFocus();
    if (action.focus == Field::Password) password_->setFocus();
    // webLoginDone is emitted with the code on both paths. On this path no download starts.
    emit webLoginDone(code);
    return;
  }
  // Guests get no welcome box. Other users see their end date, except for brand FENWA at the full
  // level.
  if (!guest) {
    const QString stars(40, QLatin1Char('*'));
    QString text = stars + "\n" + Tr("IDD_PROGRESSBOX", "LOGIN_MSG", "欢迎使用！") + "\n" +
                   Tr("IDD_PROGRESSBOX", "LOGIN_MSG1", "您已成功登录") + "\n" + caption_ + "\n";
    if (!(user.source == "FENWA" && user.FullLevel()))
      text += Tr("IDD_PROGRESSBOX", "LOGIN_MSG2", "服务截止日期：") + QString::fromStdString(user.endDate) + "\n";
    text += stars;
    showMessage(QMessageBox::Information, text);
  }
  namespace config = pelicart::config;
  // The reply values are written to the SYSTEM section before the download starts.
  config::SystemSet("SYSTEM", "NO", user.account);
  config::SystemSet("SYSTEM", "NAME", user.name);
  config::SystemSet("SYSTEM", "GRADE", user.grade);
  config::SystemSet("SYSTEM", "ENDDATE", user.endDate);
  config::SystemSet("SYSTEM", "LOGIN", user.loginSite);
  config::SystemSet("SYSTEM", "PCLASS", user.productClass);
  emit webLoginDone(code);
  StartDownload();
}

void LoginBox::StartDownload() {
  SetBusy(true);
  auto cancel = cancel_;
  QPointer<LoginBox> self(this);
  pelicart::DownloadJob job;
  job.window = window_;
  job.reportMessage = kReportMessage;
  job.notifier = notifier_;
  job.cancel = cancel.get();
  // onStep runs on the worker thread, so it only queues the update to the GUI thread. The QPointer
  // is checked again there because the dialog may close in between.
  job.onStep = [self, cancel](const pelicart::DownloadStep& step) {
    if (cancel->load() || !self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, step] {
          if (!self) return;
          self->progress_->setValue(step.index);
          self->SetStatus(Tr("DOWNLOAD_TREAD", step.textKey.c_str(), pelicart::BuiltinText("DOWNLOAD_TREAD", step.textKey)));
        },
        Qt::QueuedConnection);
  };
  RunInBackground(
      this, [job, cancel]() mutable { return job.Run(); },
      [this, cancel](pelicart::DownloadResult result) {
        if (cancel->load()) return;
        SetBusy(false);
        // On success the bar is filled and the dialog closes as accepted. On failure the dialog
        // stays open, shows the message and is unlocked for another try.
        if (result.ok) {
          progress_->setValue(kSteps);
          QDialog::accept();
          return;
        }
        QString text = QString::fromStdString(result.message);
        // An empty message is replaced by the connection-error text with code 0.
        if (text.isEmpty()) text = Tr("DOWNLOAD_TREAD", "CONNECT_ERR", "连接行情服务器失败：") + " Error Code = 0";
        SetStatus(text);
        emit downloadFailed(text);
      });
}

void LoginBox::reject() {
  // The flag is set before closing, so any completion still pending drops its result.
  cancel_->store(true);
  QDialog::reject();
}
