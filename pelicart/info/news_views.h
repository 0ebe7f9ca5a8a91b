// The real-time news views.
// CNewsTitle (kind 30000): a time column and a headline column. The first display of a run
// downloads the day's titles through the gateway (on a worker) and fills both lists from the
// store; news notices (776, type '1') replace or append single lines, keeping the selection on
// the newest line when it was there; clearing the day (8) downloads again. Choosing a line tells
// the other views of the child which row to show (kViewNewsRow).
// CNewsContent (kind 31000): the body of the current row in a QTextBrowser, fetched on a worker
// when the store does not hold it, written to sys/news.htm and shown from there; an error page
// when the fetch fails. The browser only ever reads that file: no scripts, nothing remote.
#pragma once
#include <QTextBrowser>

#include "shell/unit_view.h"

class QListWidget;
class QLabel;
class QPushButton;

namespace pelicart::info {
inline constexpr int kNewsTitleKind = 30000, kNewsContentKind = 31000;
// View command: arg is the news row to show.
inline constexpr int kViewNewsRow = 30001;

class CNewsTitle : public CUnitView {
  Q_OBJECT
 public:
  explicit CNewsTitle(QWidget* parent = nullptr);
  void OnNotify(const feedlink::Note& note) override;
  void Reload(bool download);
  QListWidget* timeList() const { return times_; }
  QListWidget* headList() const { return heads_; }
  bool busy() const { return busy_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  void Select(int row);
  QListWidget* times_;
  QListWidget* heads_;
  QLabel* state_;
  bool shown_ = false, busy_ = false;
};

// A text browser that loads nothing but the one local file it is shown.
class NewsBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
  QUrl allowed;
};

class CNewsContent : public CUnitView {
  Q_OBJECT
 public:
  explicit CNewsContent(QWidget* parent = nullptr);
  void OnViewCommand(int code, const QVariant& arg) override;
  void ShowRow(int row);
  int row() const { return row_; }
  bool busy() const { return pending_ > 0; }
  NewsBrowser* browser() const { return browser_; }

 private:
  void Shown(unsigned serial, bool written, const QString& path);
  NewsBrowser* browser_;
  QPushButton* up_;
  QPushButton* down_;
  QLabel* state_;
  int row_ = -1;
  unsigned serial_ = 0;
  int pending_ = 0;
};

void RegisterInfoUnits();
}  // namespace pelicart::info
