#include "pelicart_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <cstdlib>

#include "kova/kova.h"
#include "platform/home.h"
#include "shell/account_menu.h"
#include "shell/announcement_box.h"
#include "shell/background.h"
#include "shell/change_password_box.h"
#include "shell/core/config.h"
#include "shell/core/curl_fetch.h"
#include "shell/core/daily_log.h"
#include "shell/core/gateway.h"
#include "shell/core/language.h"
#include "shell/core/user_info.h"
#include "shell/core/version_check.h"
#include "shell/login_box.h"
#include "shell/main_frame.h"
#include "shell/qt_translation.h"
#include "shell/tr.h"
#include "single_instance.h"
#include "analysis/history_fill.h"
#include "analysis/tech_analyze.h"
#include "info/news_views.h"
#include "info/services_menu.h"
#include "market/exchange_sort.h"
#include "quotes/quote_units.h"
#include "shell/core/shell_startup_tables.h"

namespace {
// The login box was cancelled while its download still talks to the server: the thread cannot be
// stopped inside a library call, and the program ends anyway, so it ends here.
[[noreturn]] void EndWithWorkerRunning() { std::_Exit(EXIT_FAILURE); }

void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
  box.exec();
}
}  // namespace

PelicartApp::PelicartApp(QApplication& qt) : qt_(qt) {}

PelicartApp::~PelicartApp() { Shutdown(); }

QString PelicartApp::Caption() {
  const pelicart::UserInfo& user = pelicart::User();
  const bool l1 = user.source == "KTRB" || user.source == "PLOVR" || user.level == "5";
  const std::string key = user.source + (l1 ? "_CAPTION_L1" : "_CAPTION_L2");
  QString caption = QString::fromStdString(pelicart::LangText("SYSTEM", key, ""));
  if (caption.isEmpty()) caption = QString::fromStdString(pelicart::config::VersionGet("caption"));
  return caption;
}

int PelicartApp::Run() {
  // 1. identity
  pelicart::UserInfo& user = pelicart::User();
  user.level = pelicart::config::Level();
  user.source = pelicart::config::Source();
  user.guestName = pelicart::config::GuestName();
  user.loginType = "A";
  // 2. caption, and Qt's own texts (standard buttons, the file dialog) in the chosen language
  caption_ = Caption();
  pelicart::ApplyQtTranslation(pelicart::CurrentLanguage());
  qt_.setApplicationDisplayName(QString());
  // 3. one instance per home
  single_ = new SingleInstance(QString::fromStdString(platform::AppHome()), this);
  if (!single_->Claim()) return 0;
  connect(single_, &SingleInstance::raiseRequested, this, &PelicartApp::Raise);
  // (4-5: the separate updater and the self-update are not part of this program; the package
  // manager updates it.)
  feedlink::NotifyQueue::Install(&queue_);
  // The views this program builds, and the start-up tables of the frame's side.
  pelicart::RegisterShellStartupTables();
  pelicart::quotes::RegisterQuoteUnits();
  pelicart::analysis::RegisterAnalysisUnits();
  pelicart::info::RegisterInfoUnits();
  pelicart::market::RegisterMarketUnits();

  // 6. login and download
  if (!Login()) return 1;

  // 7. function rights, on a worker; views consult them when they arrive
  RunInBackground(
      this, [] { return pelicart::RequestGateway("FUNCRIGHT", '0', "32", false, ""); },
      [](pelicart::GwyReply reply) {
        if (reply.status != 0) return;
        pelicart::UserInfo& u = pelicart::User();
        u.rights.clear();
        for (const std::string& code : pelicart::ParseRights(reply.data)) u.rights[code] = true;
      });

  // 9-11. the main frame
  frame_ = std::make_unique<pelicart::CMainFrame>(&queue_);
  frame_->setWindowTitle(caption_);
  connect(frame_.get(), &pelicart::CMainFrame::relogin, this, &PelicartApp::OnRelogin);
  pelicart::info::AddServicesMenu(frame_->menuBar(), frame_.get());
  AddAccountMenu(frame_->menuBar(), frame_.get());
  front_ = frame_.get();
  // Without a window manager (a bare X server) maximising does nothing: start at the screen's size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) frame_->setGeometry(screen->availableGeometry());
  frame_->showMaximized();
  frame_->RestoreLastLayout();
  frame_->raise();
  frame_->activateWindow();
  QTimer::singleShot(0, this, &PelicartApp::AfterFrameShown);

  const int rc = qt_.exec();
  Shutdown();
  return rc;
}

bool PelicartApp::Login() {
  LoginBox box(caption_, &feedlink::NotifyQueue::Notifier, frame_.get());
  box.setWindowTitle(box.windowTitle() + " - " + caption_);
  front_ = &box;
  const int result = box.exec();
  front_ = frame_.get();
  if (result == QDialog::Accepted) return true;
  if (box.Busy()) EndWithWorkerRunning();
  return false;
}

void PelicartApp::AfterFrameShown() {
  // 12-14 follow each other: announcements, the version date, a first-login password change.
  ShowAnnouncements();
}

void PelicartApp::ShowAnnouncements() {
  if (frame_) ShowStartupAnnouncements(frame_.get(), caption_, [this] { CheckVersion(); });
}

void PelicartApp::CheckVersion() {
  const std::string url = pelicart::VersionRecordUrl(pelicart::User().loginSite);
  const std::string installed = pelicart::config::VersionGet("date");
  RunInBackground(
      this, [url] { return pelicart::CurlFetch(url, pelicart::config::LoginTimeoutSeconds()); },
      [this, installed](pelicart::FetchResult got) {
        if (frame_ && got.answered && pelicart::VersionOutdated(installed, got.body))
          Tell(frame_.get(), QMessageBox::Information, caption_,
               Tr("SYSTEM", "CHKVERSIONMSG1", "您使用的版本已经过时，请更新到最新版本！"));
        FirstLoginPasswordChange();
      });
}

void PelicartApp::FirstLoginPasswordChange() {
  if (!frame_ || pelicart::User().loginCode != -5) return;
  Tell(frame_.get(), QMessageBox::Warning, caption_,
       Tr("IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_PWD_FIRST", "首次登录，请先修改密码！"));
  ChangePasswordBox box(caption_, true, frame_.get());
  box.exec();
  frame_->LeaveFeed(pelicart::kFirstPassword);
}

void PelicartApp::OnRelogin(int) {
  if (!frame_) return;
  if (Login()) {
    frame_->ReconnectAfterLogin();
    if (pelicart::User().loginCode == -5) QTimer::singleShot(0, this, &PelicartApp::FirstLoginPasswordChange);
  } else {
    qt_.quit();
  }
}

void PelicartApp::Raise() {
  QWidget* w = front_ ? front_.data() : frame_.get();
  if (!w) return;
  if (w->isMinimized()) w->showNormal();
  w->raise();
  w->activateWindow();
}

void PelicartApp::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  pelicart::RemoveOldLogs(pelicart::config::LogDir(), pelicart::TodayYyyymmdd());
  KovaDetachZelNotifier();
  frame_.reset();  // closes the frame's session
  pelicart::analysis::WaitForHistoryFills();  // no history download may outlive the session API
  // Nor a view's request still running on the pool (gateway, rankings, screening, the export,
  // the alert's last registration): each ends within its time-out, and the window is gone.
  QThreadPool::globalInstance()->waitForDone();
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
  feedlink::NotifyQueue::Uninstall();
}
