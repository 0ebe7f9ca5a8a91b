/*
 * Shows the news history of one stock: titles in a list, the chosen body in a NewsBrowser.
 * ShowStock opens the stock's table and fills the list at once. A worker then updates the titles
 * through its own table; the reply reloads table_ and refills. stockSerial_ drops update replies
 * for a stock no longer shown. ShowRow builds a body on a worker and writes it to one shared file
 * under g_hisFileMutex. latest_ lets a stale worker skip the write, and serial_ lets BodyShown
 * ignore stale replies. ShowState derives the status line from updating_, pending_, error_ and the
 * row count.
 */
#include "info/his_news_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <mutex>

#include "info/core/history_news.h"
#include "info/news_views.h"
#include "platform/home.h"
#include "quarry/quote_store.h"
#include "shell/core/config.h"
#include "shell/core/language.h"
#include "shell/off_thread.h"
#include "shell/tr.h"
#include "shell/unit_factory.h"

namespace pelicart::info {
namespace {
// Every view's workers write the same file.
std::mutex g_hisFileMutex;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Takes the store's fields as they are, with no fallback to today.
Ymd TradeYmd() { return Ymd{RdmGetTradeYear(), RdmGetTradeMon(), RdmGetTradeDay()}; }
}  // namespace

CHisNewsContent::CHisNewsContent(QWidget* parent) : CUnitView(kHisNewsKind, parent) {
  state_ = new QLabel(this);
  state_->setStyleSheet("background:black; color:#FFFF66; padding:1px 4px;");
  state_->hide();
  titles_ = new QListWidget(this);
  titles_->setStyleSheet("background:black; color:#FFFF66; selection-background-color:#303080;");
  browser_ = new NewsBrowser(this);
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->setStyleSheet("background:white; color:black;");
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(titles_);
  split->addWidget(browser_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(state_);
  layout->addWidget(split, 1);
  connect(titles_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clicking the row already shown does not fetch its body again; -1 from an emptied list is
    // ignored.
    if (row >= 0 && row != row_) ShowRow(row);
  });
}

CHisNewsContent::~CHisNewsContent() = default;

QString CHisNewsContent::stateText() const { return state_->isVisible() ? state_->text() : QString(); }

void CHisNewsContent::OnViewCommand(int code, const QVariant& arg) {
  if (code == kViewShowStock) ShowStock(arg.toString());
  if (code == kViewNewsDay) ShowDay(arg.toInt());
}

void CHisNewsContent::ShowStock(const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return;
  // The same stock is ignored only while its update runs; asking again afterwards starts a new
  // update.
  if (c == code_ && updating_) return;
  // A day asked for before a new stock is cleared, but kept when the same stock is shown again.
  if (c != code_) focusDay_ = 0;
  code_ = c;
  error_.clear();
  const unsigned serial = ++stockSerial_;
  const std::string stock = c.toStdString(), dir = config::HistoryDir();
  // table_ belongs to the GUI thread. The worker below opens its own table on the same stock and
  // directory.
  table_ = std::make_unique<HistoryNewsTable>(stock, dir);
  Fill();
  updating_ = true;
  ShowState();
  const Ymd trade = TradeYmd();
  const bool tradingDay = RdmIsTradeDay() != 0;
  OffThread(
      this,
      [stock, dir, trade, tradingDay] {
        HistoryNewsTable table(stock, dir);
        const int status = UpdateHistoryTitles(table, trade, tradingDay, QueryGatewayNews);
        // An empty string means success, so error_ becomes empty in the reply.
        return status == 0 ? std::string() : HistoryNewsError(status);
      },
      [this, serial](std::string error) {
        if (serial != stockSerial_) return;  // another stock was chosen meanwhile
        updating_ = false;
        ++updatesDone_;
        error_ = Q(error);
        // Reload brings in the titles the worker wrote to the table files.
        table_->Reload();
        Fill();
        ShowState();
      });
}

void CHisNewsContent::ShowDay(int yyyymmdd) {
  focusDay_ = yyyymmdd;
  // With no rows yet, only focusDay_ is kept; Fill selects that day once the titles arrive.
  if (table_ && table_->count() > 0) Select(RowForDay(*table_, focusDay_));
}

void CHisNewsContent::Fill() {
  // Blocking signals keeps clear() and addItem() from triggering ShowRow through
  // currentRowChanged.
  QSignalBlocker block(titles_);
  titles_->clear();
  for (int row = 0, n = table_ ? table_->count() : 0; row < n; ++row) titles_->addItem(Q(HistoryTitleLine(*table_, row)));
  const int n = titles_->count();
  if (n == 0) {
    row_ = -1;
    browser_->clear();
    return;
  }
  // With no day asked for and 5 rows, row 4 (the newest) is chosen.
  const int want = focusDay_ ? RowForDay(*table_, focusDay_) : n - 1;
  row_ = -1;  // the list is new: show the chosen row again
  Select(want);
}

void CHisNewsContent::Select(int row) {
  if (row < 0 || row >= titles_->count()) return;
  {
    // The selection is set silently; ShowRow is called below only when the row changed.
    QSignalBlocker block(titles_);
    titles_->setCurrentRow(row);
  }
  titles_->scrollToItem(titles_->item(row));
  if (row != row_) ShowRow(row);
}

void CHisNewsContent::ShowRow(int row) {
  if (!table_ || row < 0 || row >= table_->count()) return;
  row_ = row;
  const unsigned serial = ++serial_;
  // The serial is published before the worker starts, so any older worker still running sees it is
  // stale.
  latest_->store(serial);
  ++pending_;
  ShowState();
  // The key is captured so the worker can find the same item in its own table.
  const std::string stock = code_.toStdString(), dir = config::HistoryDir(), key = table_->key(row);
  const std::string error = LangText("IDV_NEWSCONTENT", "DNLNEWSCNT_ERR", "下载新闻失败！");
  const std::string folder = platform::AppPath("history");
  const std::string path = folder + "/news.htm";
  OffThread(
      this,
      [stock, dir, key, row, error, folder, path, serial, latest = latest_] {
        HistoryNewsTable table(stock, dir);
        int at = row;
        // The last row with a matching key wins. With no match, the GUI's row index is used.
        for (int r = 0, n = table.count(); r < n; ++r)
          if (table.key(r) == key) at = r;
        const std::string page = HistoryNewsBody(table, at, QueryGatewayNews, error);
        // The check and the write both happen under the lock. An older worker therefore cannot
        // write between a newer worker's check and its write.
        std::lock_guard<std::mutex> lock(g_hisFileMutex);
        if (latest->load() != serial) return true;  // a newer body owns the page; this one is dropped
        platform::MakeDirs(folder);
        return WriteNewsFile(path, page);
      },
      [this, serial, path](bool written) { BodyShown(serial, written, Q(path)); });
}

void CHisNewsContent::BodyShown(unsigned serial, bool written, const QString& path) {
  // pending_ drops for every reply, stale ones included, so busy() covers all workers.
  --pending_;
  ShowState();
  if (serial != serial_) return;  // a later title is on its way
  if (!written) {
    QMessageBox::warning(this, QString(), Tr("IDV_NEWSCONTENT", "OPENNEWSFILE_ERR", "无法打开新闻文件！"));
    return;
  }
  const QUrl url = QUrl::fromLocalFile(path);
  // allowed is set before loading, so the browser's loadResource accepts this file.
  browser_->allowed = url;
  // The page is rewritten under the same path, so an unchanged source is re-read with reload().
  if (browser_->source() == url)
    browser_->reload();
  else
    browser_->setSource(url, QTextDocument::HtmlResource);
  ++bodiesShown_;
}

// Priority order: title update, then body fetch, then download error, then empty table. With none
// of these, the label hides.
void CHisNewsContent::ShowState() {
  QString text;
  if (updating_)
    text = Tr("IDV_HISNEWS", "LOADING", "正在下载历史新闻标题…");
  else if (pending_ > 0)
    text = Tr("IDV_NEWSCONTENT", "LOADING", "正在读取…");
  else if (!error_.isEmpty())
    text = error_;
  else if (table_ && table_->count() == 0)
    text = Tr("IDV_HISNEWS", "NONEWS", "该股票近一年没有新闻");
  state_->setText(text);
  state_->setVisible(!text.isEmpty());
}

void RegisterHisNewsUnit() {
  // Registers a factory so the shell can create this view by its kind.
  RegisterUnit(kHisNewsKind, [](QWidget* parent) -> CUnitView* { return new CHisNewsContent(parent); });
}
}  // namespace pelicart::info
