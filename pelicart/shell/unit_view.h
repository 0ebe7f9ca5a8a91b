// The base of every unit view: a view of one fixed kind that fills a pane of a workspace.
// The frame calls, on the GUI thread:
//   OnNotify        for every notifier record, in arrival order (only views of the active child)
//   OnNotesDrained  once after each batch of records, so a view repaints what changed once
//   OnReport        for every report of the frame's session (valid during the call only)
//   OnViewCommand   for the view commands between views (codes below); ignore what you do not use
// A view asks the other views of its child frame to act by emitting viewCommand.
// A stock list (a view whose "pelicart.stocks" property holds its codes) that makes a stock
// current through kViewShowStock also records its order as StockOrder(), so a view opened or
// driven from it can walk the same list.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QMenu;

namespace feedlink {
struct Note;
}
struct tagREPORTMSG;

namespace pelicart {

// View command codes.
enum ViewCommandCode : int {
  kViewShowStock = 2,       // arg: the stock code (QString)
  kViewSourceChanged = 5,   // arg: the quote list's new source title
  kViewSourceChanged2 = 6,  // the same, second form
  kViewTradeStatus = 7,     // arg: the market number whose trade status changed
  kViewRunCommand = 9,      // arg: the command to run on the view
  kViewLargeVolume = 11,    // large-volume threshold changed
  kViewRowsPerPage = 12,    // rows per page changed
  kViewNewsDay = 13,        // arg: a day yyyymmdd (int) whose news the history news view shows
};

class CUnitView : public QWidget {
  Q_OBJECT
 public:
  explicit CUnitView(int kind, QWidget* parent = nullptr);
  int kind() const { return kind_; }

  virtual void OnNotify(const feedlink::Note& note);
  virtual void OnNotesDrained();
  virtual void OnReport(const tagREPORTMSG& report);
  virtual void OnViewCommand(int code, const QVariant& arg);
  // The stock the view shows, or empty.
  virtual QString currentStock() const;
  // For a view with its own context menu: adds a sub-menu with the workspace items of its pane
  // (split, insert unit, templates). Nothing when the view is not in a main window's workspace.
  void AddWorkspaceMenu(QMenu* menu);
  // The order of the stock list that last made a stock current (empty when none has); it stays
  // when that list closes, so a layout the list opened still walks it.
  static QStringList StockOrder();

 signals:
  void viewCommand(int code, const QVariant& arg);

 private:
  int kind_;
};

}  // namespace pelicart
