/*
 * Implements the rankings view. The constructor fills the combo box from the ranking list read
 * from stk000.dat in the system directory. Choosing an entry in the combo box or the context menu,
 * or showing the view for the first time, runs Query. Query resets the table and its columns,
 * takes a new serial and runs the server query on the global thread pool with the session of the
 * enclosing main frame. The worker copies the reply and posts it back to the view's thread, where
 * it is shown only if the view still exists and no newer query has started.
 */
#include "market/exchange_sort.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "market/close_quote_dialog.h"
#include "kova/kova.h"
#include "market/condition_dialog.h"
#include "shell/core/config.h"
#include "shell/core/language.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/tr.h"
#include "shell/unit_factory.h"

namespace pelicart::market {
namespace {
// Language-file section for every caption and status text of this view.
constexpr const char* kSection = "IDV_EXCHANGESORT";

// The low byte is red, then green, then blue; e.g. 0x0050FF gives (255, 80, 0).
QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Starts at the widget's window and climbs to the first CMainFrame; null when the view sits in no
// main frame, and Query then reports status -1.
CWendSock* SessionOf(const QWidget* w) {
  for (QWidget* p = w ? w->window() : nullptr; p; p = p->parentWidget())
    if (auto* frame = qobject_cast<CMainFrame*>(p)) return frame->session();
  return nullptr;
}

// A missing file yields an empty text, which ParseRankingList receives as is.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

CExchangeSort::CExchangeSort(QWidget* parent) : CUnitView(kExchangeSortKind, parent) {
  combo_ = new QComboBox(this);
  table_ = new QTableWidget(this);
  state_ = new QLabel(this);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setStyleSheet("QTableWidget{background:black; gridline-color:#404040;} "
                        "QHeaderView::section{background:black; color:white;}");
  state_->setStyleSheet("background:black; color:#FFFF66;");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(combo_);
  layout->addWidget(state_);
  layout->addWidget(table_, 1);
  // activated fires only on a user choice, not on the setCurrentIndex call inside Query, so Query
  // does not re-enter itself through the combo.
  connect(combo_, &QComboBox::activated, this, &CExchangeSort::Query);
  // The first query waits for showEvent, because the session comes from the frame the view is
  // placed in later.
  LoadRankings();
}

void CExchangeSort::showEvent(QShowEvent* event) {
  CUnitView::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Once the view sits in its frame (whose session the query uses), unless a query is under way.
  QTimer::singleShot(0, this, [this] {
    // Falls back to the first entry when the combo has no current item; a non-zero serial_ means a
    // query has already been started.
    if (serial_ == 0 && !entries_.empty()) Query(combo_->currentIndex() < 0 ? 0 : combo_->currentIndex());
  });
}

void CExchangeSort::LoadRankings() {
  entries_ = ParseRankingList(ReadFile(config::SysDir() + "stk000.dat"));
  // Keeps the combo from emitting signals while it is cleared and refilled.
  QSignalBlocker block(combo_);
  combo_->clear();
  // Each item's data holds the entry's group number.
  for (const RankingEntry& e : entries_) combo_->addItem(QString::fromStdString(RankingLabel(e)), e.group);
}

// The name column always comes first. Last-withdrawn and total-withdrawn rankings get five
// columns, with blank captions at the end, and total-order rankings get four. Any other range gets
// only the name column, and ShowReply then drops the extra cells.
void CExchangeSort::SetColumns(int group) {
  QStringList captions{Tr(kSection, "NAME", "名称")};
  switch (RangeOf(group)) {
    case RankingRange::TotalOrder:
      captions << Tr(kSection, "TOTALORDERQTY", "委托总量") << Tr(kSection, "TOTALVOL", "成交总量")
               << Tr(kSection, "TOTALAMT", "成交金额");
      break;
    case RankingRange::LastWithdrawn:
      captions << Tr(kSection, "ORDERENTRYTIME", "委托时间") << Tr(kSection, "QUANTITY", "数量")
               << Tr(kSection, "PRICE", "价格") << QString();
      break;
    case RankingRange::TotalWithdrawn:
      captions << Tr(kSection, "TOTALWITHDRAWNQTY", "撤单总量") << QString() << QString() << QString();
      break;
    default:
      break;
  }
  table_->setColumnCount(captions.size());
  table_->setHorizontalHeaderLabels(captions);
}

void CExchangeSort::Query(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const int group = entries_[index].group;
  // Keeps the combo in step when the query comes from the context menu or the first show.
  combo_->setCurrentIndex(index);
  table_->setRowCount(0);
  SetColumns(group);
  CWendSock* session = SessionOf(this);
  // Each query takes a new serial; the reply carries the serial it was sent with.
  const unsigned serial = ++serial_;
  busy_ = true;
  state_->setText(Tr(kSection, "LOADING", "正在查询…"));
  state_->show();
  QPointer<CExchangeSort> self(this);
  // The task captures only values and a QPointer, so it holds nothing that dies with the view.
  QThreadPool::globalInstance()->start([self, session, group, serial] {
    unsigned char* out = nullptr;
    unsigned long length = 0;
    // Without a session nothing is sent, and the reply becomes status -1, which is shown as a
    // query failure.
    const int status = session ? KovaQueryStockByGroupIDEx(session, static_cast<unsigned short>(group), 6, 0, 0,
                                                           nullptr, &out, &length)
                               : -1;
    std::string data;
    // The buffer is freed whenever the call returned one, but its bytes are kept only on status 0.
    if (out) {
      if (status == 0) data.assign(reinterpret_cast<const char*>(out), length);
      KovaFreeMem(out);
    }
    QMetaObject::invokeMethod(
        self.data(),
        [self, group, serial, status, data = std::move(data)] {
          // Dropped when the view was destroyed or a newer Query has raised serial_ in the
          // meantime.
          if (self && serial == self->serial_) self->ShowReply(group, status, data);
        },
        Qt::QueuedConnection);
  });
}

// busy_ clears for every reply that reaches here. On failure the status label stays visible with
// the error number, and the table stays empty.
void CExchangeSort::ShowReply(int group, int status, const std::string& data) {
  busy_ = false;
  // Columns are set again because this public method can be called with a group other than the
  // last queried one.
  SetColumns(group);
  table_->setRowCount(0);
  if (status != 0) {
    state_->setText(Tr(kSection, "QUERY_ERR", "查询失败") + QString(" (%1)").arg(status));
    return;
  }
  state_->hide();
  // The unit texts are looked up once per reply rather than once per cell.
  const AmountUnits units{LangText("KAV_UNIT", "HUNDREDMILLION", "亿"), LangText("KAV_UNIT", "TENTHOUSAND", "万")};
  const auto records = DecodeRankings(data);
  table_->setRowCount(static_cast<int>(records.size()));
  for (size_t r = 0; r < records.size(); ++r) {
    const auto cells = RankingRow(group, records[r], units);
    // Cells beyond the header's columns are dropped; the name column is left-aligned and the
    // numbers right-aligned.
    for (size_t c = 0; c < cells.size() && static_cast<int>(c) < table_->columnCount(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[c].text));
      item->setForeground(Colour(cells[c].colour));
      item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
}

// Each list entry goes into the submenu of its range and queries its own list index when chosen.
// exec blocks until the menu closes.
void CExchangeSort::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QMenu* ranges[4] = {menu.addMenu(Tr(kSection, "TOTALTRUSTVOL", "委托总量排名")),
                      menu.addMenu(Tr(kSection, "LASTCANCELVOL", "最大撤单排名")),
                      menu.addMenu(Tr(kSection, "TOTALCANCELVOL", "累计撤单排名")),
                      menu.addMenu(Tr(kSection, "AMT", "其他"))};
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int slot = static_cast<int>(RangeOf(entries_[i].group));
    ranges[slot]->addAction(QString::fromStdString(RankingLabel(entries_[i])), this,
                            [this, i] { Query(static_cast<int>(i)); });
  }
  menu.addSeparator();
  menu.addAction(Tr("CONDITION", "TITLE", "条件选股"), this, [this] { RunConditionDialog(this); });
  menu.addSeparator();
  AddWorkspaceMenu(&menu);
  menu.exec(event->globalPos());
}

// Registers the close-quote command, a factory that lets the shell create this view by its kind
// number, and a main-frame command that opens the condition dialog on that frame.
void RegisterMarketUnits() {
  RegisterCloseQuoteCommand();
  RegisterUnit(kExchangeSortKind, [](QWidget* parent) -> CUnitView* { return new CExchangeSort(parent); });
  RegisterFrameCommand(kFrameConditionDialog, [](CMainFrame& frame) { RunConditionDialog(&frame); });
}
}  // namespace pelicart::market
