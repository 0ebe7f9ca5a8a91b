/*
 * Implements the main window: an MDI area of workspace children over a reconnect bar, a status
 * bar, a stock search popup and the menus. Session and download reports arrive through a window
 * target and go to HandleReport. A ConnectionKeeper runs the session jobs on its own thread and
 * posts its progress back to the GUI thread. A drain timer empties the notification queue into
 * HandleNote and the views. Lost feeds, lost sessions and expulsion all lead to ConnectionBreak,
 * which asks the user and then starts a keeper job or emits relogin. The flags leaving_,
 * leftFeed_, breakAsking_, recovering_ and closing_ keep one break from asking twice.
 */
#include "shell/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "kova/kova.h"
#include "quarry/news_dir.h"
#include "quarry/quote_store.h"
#include "quarry/stock_table.h"
#include "shell/child_frame.h"
#include "shell/core/auth_notice.h"
#include "shell/core/builtin_layouts.h"
#include "shell/core/config.h"
#include "shell/core/daily_log.h"
#include "shell/core/expert_message.h"
#include "shell/core/layout_table.h"
#include "shell/core/unit_kinds.h"
#include "shell/core/user_info.h"
#include "shell/frame_status.h"
#include "shell/kav_splitter_wnd.h"
#include "shell/qt_window.h"
#include "shell/reconnect_bar.h"
#include "shell/self_stock_box.h"
#include "shell/stock_search_popup.h"
#include "shell/tr.h"
#include "shell/unit_view.h"
#include "wend/report.h"
#include "zel/notify.h"

namespace pelicart {
namespace {

// The drain runs at most 60 times a second.
constexpr int kDrainIntervalMs = 17;
// Codes of the session's error report and of the news type of the expert message ('Z', row 0).
constexpr uint32_t kReportSessionError = 0x30001;
constexpr intptr_t kExpertNews = 'Z';
// The shell's stock table holds at most this many stocks.
constexpr int kStockTableLimit = 5000;

// Builds the QString from the string's size rather than from a terminating zero.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// The session is started last, once bar_, status_ and the report target that the keeper's reports
// go to all exist.
CMainFrame::CMainFrame(feedlink::NotifyQueue* queue, bool openSession, QWidget* parent)
    : QMainWindow(parent), queue_(queue), groups_(config::ConfigDir()) {
  setObjectName("mainFrame");
  auto* central = new QWidget(this);
  auto* box = new QVBoxLayout(central);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setBackground(QBrush(QColor(16, 16, 16)));
  mdi_->setViewMode(QMdiArea::SubWindowView);
  bar_ = new ReconnectBar(central);
  box->addWidget(mdi_, 1);
  box->addWidget(bar_);
  setCentralWidget(central);

  status_ = new FrameStatus(statusBar());
  const UserInfo& user = User();
  const config::ServerSettings server = config::Server(user.level, user.serverIndex);
  status_->SetServer(FromUtf8(server.name.empty() ? server.address : server.name) + " (" +
                     FromUtf8(server.address) + ":" + QString::number(server.port) + ")");
  status_->SetConnected(user.Connected());
  groups_.Load();  // a missing list is an empty one here; start-up has checked it already

  search_ = new StockSearchPopup(this);
  connect(search_, &StockSearchPopup::chosen, this, &CMainFrame::ShowStock);

  reports_ = new QtWindowTarget(this);
  // lparam carries a report that this handler now owns. Session and download messages go to
  // HandleReport, which frees it. Any other message frees it here, so no report is left unfreed.
  reports_->setHandler([this](unsigned msg, uintptr_t, intptr_t lparam) -> intptr_t {
    auto* report = reinterpret_cast<tagREPORTMSG*>(lparam);
    if (msg == kMsgSessionReport || msg == kMsgDownloadReport) HandleReport(report);
    else FreeReportMsg(report);
    return 0;
  });
  // The keeper's callback may fire after the frame is destroyed. The queued lambda runs in qApp's
  // context, so the guarded pointer is checked before the frame is touched.
  QPointer<CMainFrame> self(this);
  keeper_ = std::make_unique<ConnectionKeeper>(
      ConnectionKeeper::KovaOps(reports_, kMsgSessionReport), [self](const ConnectionKeeper::Progress& p) {
        // On the keeper's thread: hand over to the GUI thread.
        QMetaObject::invokeMethod(qApp, [self, p] {
          if (self) self->OnKeeperProgress(p);
        }, Qt::QueuedConnection);
      });

  // Cancel on the bar only stops the keeper's current job; the bar and the state are reset when
  // OnKeeperProgress reports the cancel.
  connect(bar_, &ReconnectBar::cancelled, this, [this] { keeper_->Cancel(); });
  BuildMenus();
  // Installed on the whole application so key presses in any child widget reach eventFilter before
  // the widget sees them.
  qApp->installEventFilter(this);

  drainTimer_ = new QTimer(this);
  drainTimer_->setInterval(kDrainIntervalMs);
  connect(drainTimer_, &QTimer::timeout, this, &CMainFrame::Drain);
  // Without a queue the drain never runs, so no record reaches HandleNote or the views.
  if (queue_) drainTimer_->start();
  secondTimer_ = new QTimer(this);
  secondTimer_->setInterval(1000);
  connect(secondTimer_, &QTimer::timeout, this, &CMainFrame::OnSecond);
  secondTimer_->start();

  if (openSession) keeper_->Start(ConnectionKeeper::Job::kOpenSession);
}

// The drain is stopped first so no Drain runs during teardown. The report target is closed only
// after the keeper is gone, because the keeper's jobs were given it for their reports.
CMainFrame::~CMainFrame() {
  drainTimer_->stop();
  keeper_.reset();  // joins the worker; the session stays for the exit order
  reports_->Close();
}

CWendSock* CMainFrame::session() const { return keeper_->session(); }

std::string CMainFrame::ConfigDir() const { return config::ConfigDir(); }

// Icon, buttons and default arrive as ints and are cast to QMessageBox's enums. exec() returns the
// StandardButton that was clicked, which callers compare against.
int CMainFrame::Ask(int icon, const QString& title, const QString& text, int buttons, int defaultButton) {
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text,
                  static_cast<QMessageBox::StandardButtons>(buttons), this);
  box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
  return box.exec();
}

// Returns at once; the box deletes itself when closed, so several messages can be open together.
void CMainFrame::Tell(const QString& title, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

// ---- children and layouts ----

CChildFrame* CMainFrame::activeChild() const {
  // When no sub-window is active, the first one is used so commands still reach a child. The
  // result is null only with no sub-windows, or when the widget is not a CChildFrame.
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub && !mdi_->subWindowList().isEmpty()) sub = mdi_->subWindowList().first();
  return sub ? qobject_cast<CChildFrame*>(sub->widget()) : nullptr;
}

// The sub-window deletes itself on close and takes the child with it. Stocks a child shows are
// recorded as recently viewed.
CChildFrame* CMainFrame::NewChild() {
  auto* child = new CChildFrame;
  connect(child, &CChildFrame::paneMenuRequested, this, &CMainFrame::OnPaneMenu);
  connect(child, &CChildFrame::stockShown, this, [this](const QString& code) { recent_.Visit(code.toStdString()); });
  QMdiSubWindow* sub = mdi_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->showMaximized();
  mdi_->setActiveSubWindow(sub);
  return child;
}

// Both the switch to an existing child and a freshly loaded layout write last.tmp. A load failure
// leaves last.tmp as it was.
bool CMainFrame::ShowLayout(int layout) {
  // A child that shows the layout already is brought forward.
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    auto* child = qobject_cast<CChildFrame*>(sub->widget());
    if (child && child->layoutId() == layout) {
      mdi_->setActiveSubWindow(sub);
      WriteLastLayout(ConfigDir() + "last.tmp", layout);
      return true;
    }
  }
  auto tree = LayoutTemplate(ConfigDir(), layout);
  if (!tree) {
    Tell(windowTitle(), QString::asprintf("Load %s Error!!!", (ConfigDir() + LayoutFileName(layout)).c_str()));
    return false;
  }
  // A loaded layout replaces the active child's workspace rather than opening another child.
  CChildFrame* child = activeChild();
  if (!child) child = NewChild();
  child->ShowTemplate(*tree, layout);
  if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->setWindowTitle(LayoutTitle(layout));
  // The new views start on the current stock instead of an empty one.
  if (!User().currentStock.empty()) child->BroadcastViewCommand(kViewShowStock, FromUtf8(User().currentStock));
  WriteLastLayout(ConfigDir() + "last.tmp", layout);
  return true;
}

void CMainFrame::RestoreLastLayout() {
  std::optional<int> last = ReadLastLayout(ConfigDir() + "last.tmp");
  if (!last) last = kLayoutMarketTrend;  // a first start shows the market
  // A negative result from RestoreLayoutFor means no layout is shown.
  const int layout = RestoreLayoutFor(*last);
  if (layout >= 0) ShowLayout(layout);
}

bool CMainFrame::SaveTemplate(const std::string& fileName) {
  CChildFrame* child = activeChild();
  const std::string path = ConfigDir() + fileName;
  // Having no active child fails with the same message as a failed write.
  if (!child || !SaveTemplateFile(path, *child->Template())) {
    Tell(windowTitle(), QString::asprintf("Save %s Error !!!", path.c_str()));
    return false;
  }
  return true;
}

void CMainFrame::MarkDesign(CChildFrame* child) {
  child->WireViews();
  if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->setWindowTitle(LayoutTitle(kLayoutDesign));
  // A workspace the user changed is the user's design: kept in design.tmp at once.
  child->SetLayoutId(kLayoutDesign);
  SaveTemplateFile(ConfigDir() + LayoutFileName(kLayoutDesign), *child->Template());
}

// The command cases are tried in this order: split, save to a slot, load layouts 15–19, clear,
// insert a unit. Slot n saves to LayoutFileName(15 + n), so slot 2 writes the file of layout 17.
void CMainFrame::WorkspaceCommand(int command, CKavSplitterWnd* pane) {
  CChildFrame* child = activeChild();
  if (!child) child = NewChild();
  if (!pane) pane = child->activePane();
  if (command == kHoriSplit || command == kVertSplit) {
    if (pane && pane->Split(command)) MarkDesign(child);
    return;
  }
  if (int slot = SaveSlotForCommand(command); slot >= 0) {
    SaveTemplate(LayoutFileName(15 + slot));
    return;
  }
  if (int layout = LayoutForCommand(command); layout >= 15 && layout <= 19) {
    const std::string path = ConfigDir() + LayoutFileName(layout);
    // A layout from a slot is loaded straight from its file and keeps its own id, so it is not
    // marked as the user's design.
    if (auto tree = LoadTemplateFile(path)) child->ShowTemplate(*tree, layout);
    else Tell(windowTitle(), QString::asprintf("Load %s Error!!!", path.c_str()));
    return;
  }
  if (command == kCmdClearTemplate) {
    // The cleared workspace is a single unit of the pane's current kind, or a stock field when the
    // pane holds no unit.
    const int kind = pane && pane->unit() ? pane->unit()->kind() : kUnitStockField;
    child->ShowTemplate(*MakeUnit(kind, child->width(), child->height()), kLayoutDesign);
    MarkDesign(child);
    return;
  }
  // Commands from 10000 up are unit kinds. Without a pane there is nowhere to insert, so nothing
  // happens.
  if (command >= 10000 && pane) {  // insert a unit
    pane->SetUnit(command);
    child->SetActivePane(pane);
    if (!User().currentStock.empty()) pane->unit()->OnViewCommand(kViewShowStock, FromUtf8(User().currentStock));
    MarkDesign(child);
  }
}

void CMainFrame::ShowStock(const QString& code) {
  if (code.isEmpty()) return;
  // Kept in User() so layouts shown later and feeds entered again open on this stock.
  User().currentStock = code.toStdString();
  recent_.Visit(code.toStdString());
  if (CChildFrame* child = activeChild()) child->BroadcastViewCommand(kViewShowStock, code);
}

// The first child holding a view of that kind wins. Otherwise a new child holds just that unit,
// under layout 0.
void CMainFrame::OpenUnit(int kind, const QString& code) {
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    auto* child = qobject_cast<CChildFrame*>(sub->widget());
    if (!child) continue;
    for (CUnitView* view : child->Views())
      if (view->kind() == kind) {
        mdi_->setActiveSubWindow(sub);
        ShowStock(code);
        return;
      }
  }
  CChildFrame* child = NewChild();
  child->ShowTemplate(*MakeUnit(kind, child->width(), child->height()), 0);
  child->WireViews();
  ShowStock(code);
}

void CMainFrame::OpenSelfStockBox() {
  CSelfStockBox box(groups_, {}, this);
  // A broadcast is sent only when the box was accepted and a group was written.
  if (box.exec() == QDialog::Accepted && !box.writtenGroup().isEmpty())
    if (CChildFrame* child = activeChild()) child->BroadcastViewCommand(kViewSourceChanged, box.writtenGroup());
}

void CMainFrame::ShowScreeningResult() {
  // True when the child holds a stock-field view; a null child counts as false.
  const auto listIn = [](CChildFrame* child) {
    if (child)
      for (CUnitView* view : child->Views())
        if (view->kind() == kUnitStockField) return true;
    return false;
  };
  // The search order is the active child, then any other child, then the quote layout.
  CChildFrame* target = listIn(activeChild()) ? activeChild() : nullptr;
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    if (target) break;
    if (auto* child = qobject_cast<CChildFrame*>(sub->widget()); listIn(child)) {
      mdi_->setActiveSubWindow(sub);
      target = child;
    }
  }
  if (!target) {
    constexpr int kQuoteLayout = 1;
    // Gives up quietly when that layout cannot be shown or holds no stock-field view.
    if (!ShowLayout(kQuoteLayout) || !listIn(activeChild())) return;
    target = activeChild();
  }
  // The list shows the result and makes its first stock current for the other views.
  target->BroadcastViewCommand(kViewRunCommand, kCmdScreeningResult);
}

// ---- notifications ----

void CMainFrame::SetConnected(bool connected, const char* text) {
  // User state, the status bar and connectionChanged are updated together, so all three agree.
  User().SetConnected(connected, text);
  status_->SetConnected(connected);
  emit connectionChanged(connected);
}

void CMainFrame::HandleNote(uint16_t code, intptr_t param, const uint8_t* record, size_t size) {
  switch (code) {
    case zel::kMsgQuotesLoaded:
      SetConnected(true, "Connect Succeed !!!");
      break;
    case zel::kMsgDisconnect:
      SetConnected(false, "Connect Error !!!");
      // Asked after the batch: a question must not hold up the records behind this one.
      if (!leaving_ && !leftFeed_) QTimer::singleShot(0, this, [this] {
        if (!leaving_ && !leftFeed_) ConnectionBreak(kFeedLost);
      });
      break;
    case zel::kMsgMarketStatus:
      HandleTradeStatus(static_cast<int>(param));
      break;
    case zel::kMsgNews:
      if (param == kExpertNews) HandleExpertMessage();
      break;
    case zel::kMsgLongText:
      HandleAuthMessage(record, size);
      break;
    default:
      break;
  }
}

void CMainFrame::HandleTradeStatus(int market) {
  // Markets outside the unsigned short range, or any trade status other than 0, leave the quotes
  // alone. At most kStockTableLimit rows are scanned.
  if (market < 0 || market > 0xFFFF || RdmGetTradeStatus(static_cast<unsigned short>(market)) != 0) return;
  const int count = std::min<int>(static_cast<int>(RdmGetCountOfAllStocks()), kStockTableLimit);
  char id[32], position[32];
  for (int row = 0; row < count; ++row) {
    if (!RdmGetStkTblExPositionAtRow(row, position, sizeof position)) continue;
    // The row's position text is read as a number and must equal the market.
    if (std::atoi(position) != market) continue;
    if (!RdmGetStkTblIDAtRow(row, id, sizeof id)) continue;
    const int handle = RdmGetStockCtxByID(id);
    // Only stocks with a valid (non-negative) context handle are zeroed.
    if (handle >= 0) RdmZeroStockTradeQuote(handle);
  }
}

void CMainFrame::HandleExpertMessage() {
  // The buffers are zero-filled, so they are terminated even when a getter writes nothing.
  char title[512] = {}, levels[512] = {}, teacher[512] = {};
  RdmGetFenwaLastNewsTitle(title, sizeof title);
  RdmGetFenwaNewsMemberLevel(levels, sizeof levels);
  RdmGetFenwaNewsTeacherType(teacher, sizeof teacher);
  LogLine("REALEXPERT", std::string(title) + " " + levels);
  // Every expert message is logged; only those matching the user's news setting are shown.
  if (ExpertMessageForUser(levels, User().news))
    Tell(Tr("IDV_REALAUTHMSG", "CAPTION", "专家提示"), QString::fromUtf8(title));
}

void CMainFrame::HandleAuthMessage(const uint8_t* record, size_t size) {
  const UserInfo& user = User();
  // An empty login type counts as 'A'.
  LoginIdentity me{user.loginType.empty() ? 'A' : user.loginType[0], user.source, user.account, user.level,
                   user.loginCode};
  LoginNoticeText notice;
  const AuthVerdict verdict = CheckAuthMessage(record, size, me, &notice);
  if (verdict == AuthVerdict::kEmpty) {
    LogLine("REAL", "RT.dwCtxSize==0");
    return;
  }
  // The verdict is logged only when the LOG setting is "1".
  if (config::SystemGet("LOG", "LOG") == "1")
    LogLine("REAL", verdict == AuthVerdict::kOther ? "long text" : "login notice " + notice.source + "-" +
                                                                       notice.account + " " +
                                                                       std::to_string(notice.number));
  // Only a displaced login acts, and not while the frame is already leaving. expelledLogged_ stays
  // set until ReconnectAfterLogin, so one expulsion is logged once.
  if (verdict != AuthVerdict::kDisplaced || leaving_) return;
  if (!expelledLogged_) {
    LogLine("REAL", "expelled by login " + std::to_string(notice.number) + " of " + notice.account);
    expelledLogged_ = true;
  }
  LeaveFeed(kExpelled);
}

void CMainFrame::HandleReport(tagREPORTMSG* report) {
  if (!report) return;
  // A session error counts only with a nonzero received field. It marks the frame disconnected and
  // asks after the batch, with the same recheck as a lost feed.
  if (report->code == kReportSessionError && report->received != 0) {
    SetConnected(false, "Connect Error !!!");
    if (!leaving_ && !leftFeed_) QTimer::singleShot(0, this, [this] {
      if (!leaving_ && !leftFeed_) ConnectionBreak(kSessionLost);
    });
  }
  if (CChildFrame* child = activeChild())
    for (CUnitView* view : child->Views()) view->OnReport(*report);
  FreeReportMsg(report);  // also when no child is active
}

// ---- connection breaks ----

void CMainFrame::LeaveFeed(int reason) {
  // Setting leaving_ and leftFeed_ keeps the disconnect note and the session errors caused by this
  // leave from asking again. The reason is parked until the keeper reports the leave done.
  leaving_ = true;
  leftFeed_ = true;
  relogging_ = false;
  SetConnected(false, "Connect Error !!!");
  bar_->hide();
  pendingLeaveReason_ = reason;
  keeper_->Start(ConnectionKeeper::Job::kLeaveFeed);
}

QTimer* CMainFrame::ReconnectThen(QObject* context, std::function<void(bool)> done) {
  // If the break asks nothing or is refused, the keeper stays idle and `done` fires on the first
  // tick with the current session state.
  ConnectionBreak(kSessionLost);
  auto* wait = new QTimer(context);
  wait->setInterval(200);
  QPointer<CMainFrame> self(this);
  connect(wait, &QTimer::timeout, context, [self, wait, done = std::move(done)] {
    // Polls every 200 ms until the keeper's job ends. `done` gets false when the frame is gone or
    // no session is open.
    if (self && self->keeper().Busy()) return;
    wait->stop();
    wait->deleteLater();
    done(self && self->session() != nullptr);
  });
  wait->start();
  return wait;
}

void CMainFrame::ConnectionBreak(int reason) {
  // Once closing has begun, no break asks or reconnects.
  if (closing_) return;
  if (reason == kFeedLost || reason == kSessionLost) {
    // One question at a time; a recovery under way already covers a lost session, and a lost
    // feed replaces a session-only recovery.
    if (breakAsking_) return;
    // breakAsking_ covers the nested event loop of the modal Ask, in which the drain and reports
    // keep running.
    if (recovering_ != 0 && keeper_->Busy()) {
      // The user agreed to reconnect already: a lost feed widens a session-only recovery.
      if (reason == kFeedLost && recovering_ == kSessionLost) {
        recovering_ = kFeedLost;
        keeper_->Start(ConnectionKeeper::Job::kLostFeed);
      }
      return;
    }
  }
  // The leave has finished by now, so leaving_ is cleared and the frame shows as disconnected.
  if (reason == kExpelled || reason == kFirstPassword) {
    leaving_ = false;
    SetConnected(false, "Connect Error !!!");
  }
  // The key picks the text for the reason; the fallback is used when no translation exists.
  const char* key = reason == kExpelled ? "EXPELFORMERALERT" : reason == kFirstPassword ? "FIRSTPWDALERT" : "CONNECTBREAKALERT";
  const char* fallback = reason == kExpelled ? "您的账号已在其他地方登录，本机已退出行情。是否重新登录？"
                         : reason == kFirstPassword ? "密码已修改，请用新密码重新登录。是否重新登录？"
                                                     : "与行情服务器的连接已中断，是否重新连接？";
  breakAsking_ = true;
  const int answer = Ask(QMessageBox::Warning, Tr("SYSTEM", "CONNECTBREAKCAPTION", "连接中断"),
                         Tr("SYSTEM", key, fallback), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  breakAsking_ = false;
  // Declining ends the program without the leaving questions.
  if (answer != QMessageBox::Yes) {
    closeWithoutQuestions_ = true;
    close();
    return;
  }
  // For these reasons no keeper job starts; the application logs in again and calls
  // ReconnectAfterLogin.
  if (reason == kExpelled || reason == kFirstPassword) {
    relogging_ = true;
    emit relogin(reason);
    return;
  }
  // Recorded so that a feed lost during a session-only recovery can widen the recovery.
  recovering_ = reason;
  bar_->Start(Tr("SYSTEM", "RECONNECTING", "正在重新连接行情服务器…"));
  keeper_->Start(reason == kFeedLost ? ConnectionKeeper::Job::kLostFeed : ConnectionKeeper::Job::kReopenSession);
}

// Clears every leave flag so later losses ask again. The recovery is recorded as a lost feed, so a
// session loss during it starts nothing new.
void CMainFrame::ReconnectAfterLogin() {
  relogging_ = false;
  leaving_ = false;
  leftFeed_ = false;
  expelledLogged_ = false;
  recovering_ = kFeedLost;
  bar_->Start(Tr("SYSTEM", "RECONNECTING", "正在重新连接行情服务器…"));
  keeper_->Start(ConnectionKeeper::Job::kReenterFeed);
}

void CMainFrame::OnKeeperProgress(const ConnectionKeeper::Progress& p) {
  using Job = ConnectionKeeper::Job;
  using Step = ConnectionKeeper::Step;
  // A finished leave asks with the parked reason, once; other leave steps are ignored.
  if (p.job == Job::kLeaveFeed) {
    if (p.step == Step::kDone && pendingLeaveReason_) {
      const int reason = pendingLeaveReason_;
      pendingLeaveReason_ = 0;
      ConnectionBreak(reason);
    }
    return;
  }
  if (p.step == Step::kAttemptFailed) {
    // An opening session shows the bar only from its first failed attempt; recoveries started it
    // already.
    if (p.job == Job::kOpenSession && !bar_->isVisible()) bar_->Start(Tr("SYSTEM", "SESSIONOPENING", "正在连接会话…"));
    bar_->Attempt(p.attempt, FromUtf8(p.error));
    return;
  }
  // Any other step ends the job, so the bar goes and recovering_ is cleared.
  bar_->hide();
  recovering_ = 0;
  if (p.step == Step::kCancelled) {
    status_->SetMessage(Tr("SYSTEM", "RECONNECTCANCELLED", "已取消重新连接"));
    return;
  }
  status_->SetMessage(QString());
  // Only the feed jobs mark the frame connected; a reopened session alone leaves that state as it
  // was.
  if (p.job == Job::kLostFeed || p.job == Job::kReenterFeed) {
    SetConnected(true, "Connect Succeed !!!");
    // The views read the quotes of the feed entered again.
    if (CChildFrame* child = activeChild())
      if (!User().currentStock.empty()) child->BroadcastViewCommand(kViewShowStock, FromUtf8(User().currentStock));
  }
}

void CMainFrame::OnSecond() {
  status_->Tick();
  // The connected state is re-read from User() each second, so the status bar follows changes made
  // outside the frame.
  status_->SetConnected(User().Connected());
}

// ---- leaving ----

bool CMainFrame::AskLeavingQuestions() {
  // Only a design workspace offers saving. Slot n from the menu saves to LayoutFileName(15 + n),
  // and a dismissed menu saves nothing.
  CChildFrame* child = activeChild();
  if (child && child->layoutId() == kLayoutDesign) {
    if (Ask(QMessageBox::Question, Tr("SYSTEM", "SELFTEMPLATECAPTION", "保存版面"),
            Tr("SYSTEM", "SELFTEMPLATEALERT", "当前是自定义版面，是否保存为模板？"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::Yes) == QMessageBox::Yes) {
      QMenu menu(this);
      for (int slot = 0; slot < kSelfTemplates; ++slot) {
        const std::string key = "SAVETEMPLATE" + std::to_string(slot);
        menu.addAction(Tr("KAV_SPLITTER_WND", key.c_str(), ("模板" + std::to_string(slot + 1)).c_str()))
            ->setData(slot);
      }
      if (QAction* chosen = menu.exec(QCursor::pos())) SaveTemplate(LayoutFileName(15 + chosen->data().toInt()));
    }
  }
  const QString caption = windowTitle();
  const QString text = QStringLiteral("%1%2?").arg(Tr("SYSTEM", "EXITAPPALERT", "确定要退出"), caption);
  // Only this question can stop the exit; the layout questions around it just save.
  if (Ask(QMessageBox::Question, Tr("SYSTEM", "EXITAPPCAPTION", "退出系统"), text, QMessageBox::Ok | QMessageBox::Cancel,
          QMessageBox::Ok) != QMessageBox::Ok)
    return false;
  if (Ask(QMessageBox::Question, Tr("SYSTEM", "LASTTEMPLATECAPTION", "保存版面"),
          Tr("SYSTEM", "LASTTEMPLATEALERT", "下次启动时是否显示当前版面？"), QMessageBox::Yes | QMessageBox::No,
          QMessageBox::Yes) == QMessageBox::Yes) {
    // last.tmp is written only when a child exists.
    if (child) WriteLastLayout(ConfigDir() + "last.tmp", child->layoutId());
  }
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // closing_ is set only when the close is accepted, so a cancelled exit still lets breaks ask.
  if (!closeWithoutQuestions_ && !AskLeavingQuestions()) {
    event->ignore();
    return;
  }
  closing_ = true;
  drainTimer_->stop();
  keeper_->Cancel();
  event->accept();
}

// Only keys in this window, not in text fields, with an ASCII letter or digit and no Ctrl, Alt or
// Meta, start the search. Returning true means the widget never gets that key.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Digits and letters typed anywhere in the main window start the stock search, also over views
  // that would take them (a table's keyboard search); text fields keep their keys.
  if (event->type() != QEvent::KeyPress || search_->isVisible()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
      qobject_cast<QAbstractSpinBox*>(widget) || (qobject_cast<QComboBox*>(widget) && static_cast<QComboBox*>(widget)->isEditable()))
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  if (text.size() != 1 || !(text[0].isLetterOrNumber() && text[0].unicode() < 0x80) ||
      (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return false;
  search_->Begin(text);
  return true;
}

}  // namespace pelicart
