// CHisNewsContent (kind 37000): the news history of one stock, its titles above and the body of
// the chosen title below.
//
// Showing a stock (kViewShowStock) lists what its news table holds at once and brings the titles
// up to date on a worker (from the last stored item, or one year back); the list then selects the
// item of the day asked for (kViewNewsDay, yyyymmdd) or else the newest. Choosing a title shows
// its body: read from the table, or fetched by key on a worker when the table lacks it, written
// to history/news.htm and shown from there (an error page when the fetch fails). A line above the
// list says what is being fetched, or why a title download failed. The browser loads nothing but
// that one local file: no scripts, nothing remote.
#pragma once
#include <atomic>
#include <memory>

#include "shell/unit_view.h"

class QLabel;
class QListWidget;

namespace pelicart::info {
class HistoryNewsTable;
class NewsBrowser;

inline constexpr int kHisNewsKind = 37000;

class CHisNewsContent : public CUnitView {
  Q_OBJECT
 public:
  explicit CHisNewsContent(QWidget* parent = nullptr);
  ~CHisNewsContent() override;

  void ShowStock(const QString& code);
  // Selects the item of that day (or the last one before it) once the titles are there.
  void ShowDay(int yyyymmdd);
  void ShowRow(int row);

  void OnViewCommand(int code, const QVariant& arg) override;
  QString currentStock() const override { return code_; }

  QListWidget* titles() const { return titles_; }
  NewsBrowser* browser() const { return browser_; }
  QString stateText() const;
  bool busy() const { return updating_ || pending_ > 0; }
  int row() const { return row_; }
  // Title updates and bodies shown since the view was made (tests wait on them).
  int updatesDone() const { return updatesDone_; }
  int bodiesShown() const { return bodiesShown_; }

 private:
  void Fill();
  void Select(int row);
  void ShowState();
  void BodyShown(unsigned serial, bool written, const QString& path);

  QLabel* state_;
  QListWidget* titles_;
  NewsBrowser* browser_;
  QString code_;
  std::unique_ptr<HistoryNewsTable> table_;
  int focusDay_ = 0;
  int row_ = -1;
  bool updating_ = false;
  int pending_ = 0;
  unsigned serial_ = 0, stockSerial_ = 0;
  // The serial of the body asked for last, read by the workers: an older body still on its way
  // does not overwrite the page of a newer one.
  std::shared_ptr<std::atomic<unsigned>> latest_ = std::make_shared<std::atomic<unsigned>>(0);
  int updatesDone_ = 0, bodiesShown_ = 0;
  QString error_;
};

void RegisterHisNewsUnit();
}  // namespace pelicart::info
