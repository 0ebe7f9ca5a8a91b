// The main window: an MDI frame whose child windows each hold a workspace, and the hub of the
// real-time traffic.
//
// Created after the start-up download finished; it opens its own long-lived session (on a worker:
// the GUI thread never waits on the network). Notifier records come through the notification
// queue, drained on the GUI thread at most 60 times a second: the frame handles codes 1 (quotes
// loaded: connected), 3 (feed lost), 7 (a market closed: its quotes are zeroed), 776 (expert
// message) and 1280 (authentication message: a later login of the same user expels this one),
// then hands every record, in order, to the views of the active child. Session reports go to the
// views too; a broken session is reopened. A lost feed or session asks the user, then reconnects
// once a second (a bar under the workspace shows the attempts and a Cancel). After expulsion
// (reason 3) or the first-login password change (reason 4) the frame emits relogin(reason) when
// the user wants to log in again: the application shows the login box and then calls
// ReconnectAfterLogin(), or closes the frame when the box is cancelled.
//
// Closing asks the leaving questions (save the user's design, really exit, keep the layout for
// the next start) unless the user already chose to end the program.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "feedlink/notify_queue.h"
#include "shell/core/connection_keeper.h"
#include "shell/core/recent_stocks.h"
#include "shell/core/self_groups.h"

class QMdiArea;
class QMdiSubWindow;
class QMessageBox;
class QTimer;
class QtWindowTarget;
struct tagREPORTMSG;

namespace pelicart {

class CChildFrame;
class CKavSplitterWnd;
class FrameStatus;
class ReconnectBar;
class StockSearchPopup;

// The frame's messages to itself and its children (the window message numbers they stand for).
enum FrameMessage : unsigned {
  kMsgDownloadReport = 0x401,
  kMsgNotify = 0x402,
  kMsgSessionReport = 0x403,
  kMsgReconnect = 0x404,
  kMsgScreeningResult = 0x415,
  kMsgConnectionBreak = 0x417,
};

// The title of a layout ("大盘走势", "模板1", …).
QString LayoutTitle(int layout);

enum BreakReason : int { kFeedLost = 1, kSessionLost = 2, kExpelled = 3, kFirstPassword = 4 };

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // queue: the queue the notifier fills (null: no feed, as in tests of the workspace).
  // openSession: open the frame's session at once (off for tests without a server).
  explicit CMainFrame(feedlink::NotifyQueue* queue, bool openSession = true, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Start-up restore from Config/last.tmp.
  void RestoreLastLayout();
  // Shows a layout: activates the child that shows it, else switches the active child to it
  // (a new child when there is none). False (message shown) when its template cannot be loaded.
  bool ShowLayout(int layout);
  CChildFrame* activeChild() const;
  CChildFrame* NewChild();

  // Workspace commands on a pane of the active child (1035, 1036, 0x8003 …, 0x8008 …, 0x802A,
  // or a unit kind to insert).
  void WorkspaceCommand(int command, CKavSplitterWnd* pane);
  // Appends the workspace items of a pane (split, insert unit, templates) to a menu.
  void FillPaneMenu(QMenu* menu, CKavSplitterWnd* pane);
  // Saves the active child's workspace as a file under Config/; false (message shown) on failure.
  bool SaveTemplate(const std::string& fileName);

  // One notifier record: the frame's own handling (the views get it from the drain).
  // record/size: the copy of the record the parameter pointed to (codes 304, 1280), else null.
  void HandleNote(uint16_t code, intptr_t param, const uint8_t* record, size_t size);
  // Takes the report (frees it).
  void HandleReport(tagREPORTMSG* report);
  void ConnectionBreak(int reason);
  // A request of a view met a closed session: asks to reconnect as for a lost session and, once
  // that reconnect has ended, calls `done` on the GUI thread with whether a session is open. The
  // wait is a timer of `context` (gone with it); stopping the returned timer drops the call.
  QTimer* ReconnectThen(QObject* context, std::function<void(bool sessionOpen)> done);
  // Leaves the feed itself (first-login password change: reason 4): marks leaving, closes the
  // session, leaves the feed and then asks as for a connection break with the reason.
  void LeaveFeed(int reason);
  void ReconnectAfterLogin();
  // Shows the stock in the active child's views and records it as recently viewed.
  void ShowStock(const QString& code);
  // Shows the stock in a view of the given unit kind: the child that holds one is brought forward,
  // else a new child holds that one view (layout 0, kept in no template).
  void OpenUnit(int kind, const QString& code);

  bool leaving() const { return leaving_; }
  CWendSock* session() const;
  ConnectionKeeper& keeper() { return *keeper_; }
  SelfGroups& selfGroups() { return groups_; }
  RecentStocks& recentStocks() { return recent_; }
  FrameStatus* status() const { return status_; }
  ReconnectBar* reconnectBar() const { return bar_; }
  QMdiArea* mdiArea() const { return mdi_; }
  // Runs the self-stock box.
  void OpenSelfStockBox();
  // A screening result is in User().intelligentList (message 0x415): a quote list shows it (the
  // active child's, else another child's, else the quote layout's) and its first stock is current.
  void ShowScreeningResult();
  // The language switch and other items of the start-up side go into this menu.
  QMenu* systemMenu() const { return systemMenu_; }
  // Relabels the menu bar (after a language switch).
  void RetranslateMenus();

 signals:
  void relogin(int reason);
  // A batch of records was handed to the views (for tests and the status bar).
  void notesDrained(int count);
  void connectionChanged(bool connected);

 protected:
  // Every question the frame asks goes through here (tests answer them).
  virtual int Ask(int icon, const QString& title, const QString& text, int buttons, int defaultButton);
  // A non-blocking message (errors of template files, the expert pop-up).
  virtual void Tell(const QString& title, const QString& text);
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void Drain();
  void OnSecond();
  void OnKeeperProgress(const ConnectionKeeper::Progress& progress);
  void OnPaneMenu(CKavSplitterWnd* pane, const QPoint& globalPos);
  void MarkDesign(CChildFrame* child);
  void SetConnected(bool connected, const char* text);
  void HandleTradeStatus(int market);
  void HandleExpertMessage();
  void HandleAuthMessage(const uint8_t* record, size_t size);
  bool AskLeavingQuestions();
  std::string ConfigDir() const;

  feedlink::NotifyQueue* queue_;
  QMdiArea* mdi_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  class QToolBar* toolBar_ = nullptr;  // the layouts, the self-stock box and reconnecting, one click away
  FrameStatus* status_ = nullptr;
  ReconnectBar* bar_ = nullptr;
  StockSearchPopup* search_ = nullptr;
  QTimer* drainTimer_ = nullptr;
  QTimer* secondTimer_ = nullptr;
  QtWindowTarget* reports_ = nullptr;
  std::unique_ptr<ConnectionKeeper> keeper_;
  SelfGroups groups_;
  RecentStocks recent_;
  bool leaving_ = false;
  // Set when the frame left the feed itself, until it enters again after a new login: the end of
  // that feed (which may be reported after the user was asked to log in again) is no loss.
  bool leftFeed_ = false;
  bool expelledLogged_ = false;
  bool breakAsking_ = false;
  bool closeWithoutQuestions_ = false;
  bool relogging_ = false;
  bool closing_ = false;
  bool draining_ = false;
  std::vector<feedlink::Note> notes_;  // the drain's buffer, reused
  int recovering_ = 0;           // the reason of the recovery under way, 0 for none
  int pendingLeaveReason_ = 0;   // asked once the feed has been left
};

}  // namespace pelicart
