/*
 * Real-time news views. CNewsTitle fills two parallel columns from the RealTimeNews store after an
 * optional gateway download, then patches single rows from news notices. Clicking a row records it
 * in g_currentRow and emits kViewNewsRow. CNewsContent receives that and builds the body page on a
 * worker. It writes the page to one shared file under g_fileMutex and shows it in a NewsBrowser
 * that loads only that file. g_titlesDownloaded is shared by every title view, so only the first
 * display in a run downloads.
 */
#include "info/news_views.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

#include "feedlink/notify_queue.h"
#include "info/core/news.h"
#include "info/his_news_view.h"
#include "quarry/quote_store.h"
#include "shell/core/config.h"
#include "shell/core/language.h"
#include "shell/off_thread.h"
#include "shell/tr.h"
#include "shell/unit_factory.h"
#include "zel/notify.h"

namespace pelicart::info {
namespace {
// The day's titles are downloaded once a run (again after the day was cleared).
std::atomic<bool> g_titlesDownloaded{false};
// The row last chosen in any title list: a content view opened later starts there.
std::atomic<int> g_currentRow{-1};
// Workers of all content views write the same file.
std::mutex g_fileMutex;

// The explicit byte count keeps the whole string, embedded NULs included.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

void Style(QWidget* w) {
  w->setStyleSheet("background:black; color:#FFFF66; selection-background-color:#303080;");
}

}  // namespace

CNewsTitle::CNewsTitle(QWidget* parent) : CUnitView(kNewsTitleKind, parent) {
  times_ = new QListWidget(this);
  heads_ = new QListWidget(this);
  state_ = new QLabel(this);
  for (QListWidget* list : {times_, heads_}) Style(list);
  Style(state_);
  state_->hide();
  times_->setMaximumWidth(170);
  auto* columns = new QHBoxLayout;
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  columns->addWidget(times_, 0);
  columns->addWidget(heads_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(state_);
  layout->addLayout(columns, 1);
  // The two columns move together.
  connect(times_->verticalScrollBar(), &QScrollBar::valueChanged, heads_->verticalScrollBar(), &QScrollBar::setValue);
  connect(heads_->verticalScrollBar(), &QScrollBar::valueChanged, times_->verticalScrollBar(), &QScrollBar::setValue);
  for (QListWidget* list : {times_, heads_})
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
      // Both columns hold the same rows, so a row from either column selects the same news item in
      // both.
      const int row = list->row(item);
      Select(row);
      // A CNewsContent created later starts at this row.
      g_currentRow = row;
      emit viewCommand(kViewNewsRow, row);
    });
}

void CNewsTitle::showEvent(QShowEvent* event) {
  CUnitView::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // A title view first shown after another already downloaded only fills from the store.
    Reload(!g_titlesDownloaded);
  }
}

void CNewsTitle::Reload(bool download) {
  // busy_ also makes OnNotify ignore news notices, since Fill rebuilds everything from the store.
  if (busy_) return;
  busy_ = true;
  state_->setText(Tr("IDV_NEWSTITLE", "LOADING", "正在下载新闻标题…"));
  state_->show();
  OffThread(
      this,
      [download] {
        // Without a download the worker returns 0 at once, and the reply just fills the lists.
        if (!download) return 0;
        const Ymd today{RdmGetTradeYear(), RdmGetTradeMon(), RdmGetTradeDay()};
        return QueryGatewayNews(NewsTitleRequest("NEWSTITLE", today, today, ""), "");
      },
      [this, download](int status) {
        busy_ = false;
        // On failure the error stays on the label and the lists keep their old lines.
        if (download && status != 0) {
          state_->setText(Tr("IDV_NEWSCONTENT", "DNLNEWSCNT_ERR", "下载新闻失败！"));
          return;
        }
        // The flag is set only on success, so a failed download is retried at the next first
        // display.
        if (download) g_titlesDownloaded = true;
        state_->hide();
        Fill();
      });
}

void CNewsTitle::Fill() {
  times_->clear();
  heads_->clear();
  const NewsStore& store = RealTimeNews();
  for (int row = 0, n = store.count(); row < n; ++row) {
    times_->addItem(Q(NewsTimeLine(store, row)));
    heads_->addItem(Q(NewsHeadLine(store, row)));
  }
}

void CNewsTitle::Select(int row) {
  for (QListWidget* list : {times_, heads_}) {
    QSignalBlocker block(list);
    list->setCurrentRow(row);
  }
}

void CNewsTitle::OnNotify(const feedlink::Note& note) {
  if (note.code == zel::kMsgClearDay) {
    // If a reload is already running, Reload(true) returns at once and the flag stays false.
    g_titlesDownloaded = false;
    Reload(true);
    return;
  }
  if (note.code != zel::kMsgNews || busy_) return;
  const NewsNotice notice = DecodeNewsNotice(note.param);
  const NewsStore& store = RealTimeNews();
  // Only type '1' notices for rows the store holds are used.
  if (notice.type != '1' || notice.row < 0 || notice.row >= store.count()) return;
  const int last = times_->count() - 1;
  // The view is following when the newest line was current before the update; an empty list never
  // follows.
  const bool following = last >= 0 && times_->currentRow() == last;
  if (notice.row < times_->count()) {
    delete times_->takeItem(notice.row);
    times_->insertItem(notice.row, Q(NewsTimeLine(store, notice.row)));
  } else {
    // Rows the list has not seen yet (a notice may have been missed) come in order.
    for (int row = times_->count(); row <= notice.row; ++row) {
      // For example, a list of 3 rows and a notice for row 5 appends rows 3, 4 and 5 to both
      // columns.
      times_->addItem(Q(NewsTimeLine(store, row)));
      heads_->addItem(Q(NewsHeadLine(store, row)));
    }
  }
  // A following selection moves to the new last line and scrolls to it.
  if (following) {
    Select(times_->count() - 1);
    times_->scrollToBottom();
  }
}

QVariant NewsBrowser::loadResource(int type, const QUrl& name) {
  // Anything else, such as remote URLs or other local files, gets an empty QVariant. Before the
  // first page is shown, allowed is empty and nothing loads.
  if (name.isLocalFile() && name == allowed) return QTextBrowser::loadResource(type, name);
  return {};
}

CNewsContent::CNewsContent(QWidget* parent) : CUnitView(kNewsContentKind, parent) {
  browser_ = new NewsBrowser(this);
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->setStyleSheet("background:white; color:black;");
  up_ = new QPushButton(Tr("IDV_NEWSCONTENT", "IDC_UP", "上一条"), this);
  down_ = new QPushButton(Tr("IDV_NEWSCONTENT", "IDC_DOWN", "下一条"), this);
  state_ = new QLabel(this);
  for (QPushButton* b : {up_, down_}) b->setFixedSize(45, 20);
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 0, 0);
  strip->setSpacing(0);
  strip->addWidget(up_);
  strip->addWidget(down_);
  strip->addWidget(state_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(browser_, 1);
  layout->addLayout(strip);
  connect(up_, &QPushButton::clicked, this, [this] {
    if (row_ > 0) ShowRow(row_ - 1);
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    // The store count bounds the last row, so Down stops at the newest item.
    if (row_ < static_cast<int>(RealTimeNews().count()) - 1) ShowRow(row_ + 1);
  });
  // A new content view opens on the row last clicked in any title list.
  if (g_currentRow >= 0) ShowRow(g_currentRow);
}

void CNewsContent::OnViewCommand(int code, const QVariant& arg) {
  if (code == kViewNewsRow) ShowRow(arg.toInt());
}

void CNewsContent::ShowRow(int row) {
  // row_ changes at once, so Up and Down step from the requested row even before its body arrives.
  row_ = row;
  const unsigned serial = ++serial_;
  ++pending_;
  state_->setText(Tr("IDV_NEWSCONTENT", "LOADING", "正在读取…"));
  const std::string error = LangText("IDV_NEWSCONTENT", "DNLNEWSCNT_ERR", "下载新闻失败！");
  // All content views share this one path; the mutex keeps two workers from writing it at the same
  // time.
  const std::string path = config::SysDir() + "news.htm";
  OffThread(
      this,
      [row, error, path] {
        const std::string page = NewsBody(RealTimeNews(), row, QueryGatewayNews, error);
        std::lock_guard<std::mutex> lock(g_fileMutex);
        return WriteNewsFile(path, page);
      },
      [this, serial, path](bool written) { Shown(serial, written, Q(path)); });
}

void CNewsContent::Shown(unsigned serial, bool written, const QString& path) {
  // pending_ drops for every reply, including stale ones, so busy() covers all workers.
  --pending_;
  if (serial != serial_) return;  // a later row is on its way
  // The loading text clears only when the latest row's reply arrives.
  state_->clear();
  if (!written) {
    QMessageBox::warning(this, QString(), Tr("IDV_NEWSCONTENT", "OPENNEWSFILE_ERR", "无法打开新闻文件！"));
    return;
  }
  const QUrl url = QUrl::fromLocalFile(path);
  // allowed is set before loading, so loadResource accepts this file. An unchanged source is
  // re-read with reload() because the file was rewritten in place.
  browser_->allowed = url;
  if (browser_->source() == url) {
    browser_->reload();
  } else {
    browser_->setSource(url, QTextDocument::HtmlResource);
  }
}

void RegisterInfoUnits() {
  RegisterUnit(kNewsTitleKind, [](QWidget* parent) -> CUnitView* { return new CNewsTitle(parent); });
  RegisterUnit(kNewsContentKind, [](QWidget* parent) -> CUnitView* { return new CNewsContent(parent); });
  // The history view registers through its own function, so its unit is created by the same
  // factory.
  RegisterHisNewsUnit();
}
}  // namespace pelicart::info
