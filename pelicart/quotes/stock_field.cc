/*
 * Implements the quote list view: a StockFieldModel holds the listed stocks and columns, sorter_
 * sorts it, and a PageProxy over the sorter lets only the current page's rows through to the
 * table. paging_ counts pages and rows, and Repage pushes its first row and rows per page into the
 * pager and updates the page buttons and indicator after every change of stocks, sort or page.
 * Stocks come from source commands (self groups, stock types, the screening result, or group
 * queries run off the GUI thread and matched by loadSerial_), and ShowStocks loads them, publishes
 * the shown order, returns to the first page and announces the first stock to the other views.
 * Feed notes reach the model, OnNotesDrained refreshes it and re-sorts at most once per
 * resortInterval_, and selecting_ keeps selections made by the code itself from being announced
 * again.
 */
#include "quotes/stock_field.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include "feedlink/notify_queue.h"
#include "kova/kova.h"
#include "quotes/core/field_codes.h"
#include "quotes/list_font_dialog.h"
#include "quotes/quote_common.h"
#include "quotes/self_field_box.h"
#include "shell/core/config.h"
#include "shell/core/self_groups.h"
#include "shell/core/startup_tables.h"
#include "shell/core/user_info.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "zel/notify.h"

namespace pelicart::quotes {
namespace {
constexpr const char* kSection = "IDV_STOCKFIELD";
constexpr int kTrendLayout = 2;      // stockimage.tmp: the single-stock trend
constexpr int kPlateLayout = 3;      // plateimage.tmp
constexpr int kAnalysisLayout = 4;   // history.tmp: the K-line chart
constexpr int kF10Layout = 5;        // f10view.tmp
// Unit kinds opened in a window of their own from the context menu; UnitTitle names those windows.
constexpr int kOrderStatisticsKind = 20000;
constexpr int kSimulatedOpeningKind = 29000;

QString T(const char* key, const char* fallback) { return ViewText(kSection, key, fallback); }

// The title of a window opened for one unit: the menu item that opens it.
QString UnitTitle(int kind) {
  if (kind == kOrderStatisticsKind) return T("STOCKDVABSD", "成交统计");
  if (kind == kSimulatedOpeningKind) return T("EMUOPEN", "模拟开盘");
  // Any other kind is titled by its number, e.g. 27000 gives "27000".
  return QString::number(kind);
}

// Language.ini key of each source kind's label, which makes the first half of the list's title;
// SourceLabelFallback holds the matching default text.
const char* SourceLabelKey(SourceKind kind) {
  switch (kind) {
    case SourceKind::kSelfGroup: return "SELFGROUP";
    case SourceKind::kSseType: return "SSETYPE";
    case SourceKind::kSzseType: return "SZSETYPE";
    case SourceKind::kExchangeType: return "EXCHANGETYPE";
    case SourceKind::kSmart: return "INTELLIGENT";
    case SourceKind::kIndustry: return "INDUSTEY";
  }
  // Reached only with a value outside the enumeration.
  return "";
}

const char* SourceLabelFallback(SourceKind kind) {
  switch (kind) {
    case SourceKind::kSelfGroup: return "自选股";
    case SourceKind::kSseType: return "上证";
    case SourceKind::kSzseType: return "深证";
    case SourceKind::kExchangeType: return "其他";
    case SourceKind::kSmart: return "智能选股";
    case SourceKind::kIndustry: return "行业";
  }
  return "";
}

// Self-group names for the source menu, capped so that with the recent-stocks entry appended there
// are at most kMaxMenuGroups names; e.g. a cap of 10 keeps the first 9 groups plus the recent
// group. Without a frame only the recent group is listed.
std::vector<std::string> SelfGroupNames(const QWidget* view) {
  std::vector<std::string> names;
  if (CMainFrame* frame = FrameOf(view)) names = frame->selfGroups().names();
  if (names.size() > kMaxMenuGroups - 1) names.resize(kMaxMenuGroups - 1);
  names.emplace_back(kRecentGroupName);
  return names;
}

// Builds the sources in a fixed order: self groups (numbered up from the self-group kind's first
// command), stock types, smart items, the screening result (only while the user holds one) and
// industries. RunSourceCommand finds a command by scanning this same list, so a self-group command
// number depends on the group's position at the time.
std::vector<SourceItem> AllSources(const QWidget* view) {
  std::vector<SourceItem> items;
  int command = FirstCommand(SourceKind::kSelfGroup);
  for (const std::string& name : SelfGroupNames(view))
    items.push_back({SourceKind::kSelfGroup, command++, name, name});
  for (SourceItem& item : StockTypeItems()) items.push_back(std::move(item));
  std::vector<SourceItem> more;
  // SmartItems and IndustryItems add their items only when they return true.
  if (SmartItems(more)) items.insert(items.end(), more.begin(), more.end());
  if (!User().intelligentList.empty())
    items.push_back({SourceKind::kSmart, kCmdScreeningResult, T("SCREENING", "条件选股").toStdString(), ""});
  // more is reused for the industries, so it is emptied between the two reads.
  more.clear();
  if (IndustryItems(more)) items.insert(items.end(), more.begin(), more.end());
  return items;
}
}  // namespace

// Only a real change of window re-runs the filter, so repeated Repage calls on the same page do
// not refilter.
void PageProxy::SetPage(int first, int count) {
  if (first == first_ && count == count_) return;
  first_ = first;
  count_ = count;
  invalidateRowsFilter();
}

// Keeps rows first_ to first_ + count_ - 1 of the sorted model; e.g. first_ 40 and count_ 20 pass
// rows 40 to 59.
bool PageProxy::filterAcceptsRow(int row, const QModelIndex&) const { return row >= first_ && row < first_ + count_; }

// Cells are drawn on black, or navy when selected, with text in the model's foreground colour or
// else white, inset 3 pixels on each side; empty cells get only the background. An alignment of 0
// from the model means right-aligned and vertically centred.
void QuoteCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(option.rect, selected ? QColor(0, 0, 128) : QColor(Qt::black));
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return;
  const QVariant colour = index.data(Qt::ForegroundRole);
  painter->setPen(colour.isValid() ? colour.value<QColor>() : QColor(Qt::white));
  painter->setFont(option.font);
  const int alignment = index.data(Qt::TextAlignmentRole).toInt();
  painter->drawText(option.rect.adjusted(3, 0, -3, 0), alignment ? alignment : int(Qt::AlignRight | Qt::AlignVCenter),
                    text);
}

CStockField::CStockField(QWidget* parent) : CUnitView(10000, parent) {
  model_ = new StockFieldModel(this);
  // Models chain model_ to sorter_ to pager_ to the table; the pager sits on top so that a page is
  // cut from the sorted order, not from the model's own order.
  sorter_ = new QSortFilterProxyModel(this);
  sorter_->setSourceModel(model_);
  sorter_->setSortRole(StockFieldModel::kSortRole);
  sorter_->setDynamicSortFilter(false);  // re-sorted by OnNotesDrained, not on every change
  pager_ = new PageProxy(this);
  // The pager, too, refilters only when SetPage changes its window, not on every model change.
  pager_->setDynamicSortFilter(false);
  pager_->setSourceModel(sorter_);

  table_ = new QTableView(this);
  table_->setModel(pager_);
  table_->setItemDelegate(new QuoteCellDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // No vertical scrolling: rows beyond the page are reached by paging.
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->verticalHeader()->hide();
  table_->setCornerButtonEnabled(false);
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->setStyleSheet(
      "QTableView { background: black; gridline-color: #3a0000; color: white; border: none; }"
      "QHeaderView::section { background: black; color: #c0c0c0; border: 1px solid #3a0000; padding: 2px; }");
  table_->setFont(ListFont());
  // The table's key presses and its viewport's context-menu events go through eventFilter below.
  table_->installEventFilter(this);
  table_->viewport()->installEventFilter(this);
  table_->setFocusPolicy(Qt::StrongFocus);
  table_->setContextMenuPolicy(Qt::NoContextMenu);

  title_ = new QLabel(this);
  title_->setStyleSheet("color: rgb(255,255,102); background: black;");
  indicator_ = new QLabel(this);
  indicator_->setStyleSheet("color: white; background: black;");
  sourceButton_ = new QPushButton(this);
  pageUp_ = new QPushButton(this);
  pageDown_ = new QPushButton(this);
  for (QPushButton* b : {sourceButton_, pageUp_, pageDown_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet("QPushButton { color: white; background: #202020; border: 1px solid #505050; padding: 1px 8px; }");
  }
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  bar->addWidget(title_, 1);
  bar->addWidget(sourceButton_);
  bar->addWidget(pageUp_);
  bar->addWidget(indicator_);
  bar->addWidget(pageDown_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addWidget(table_, 1);

  // Widths are saved 400 ms after the last resize; each resize restarts the single-shot timer, so
  // dragging a column writes the column file once.
  saveWidths_ = new QTimer(this);
  saveWidths_->setSingleShot(true);
  saveWidths_->setInterval(400);
  connect(saveWidths_, &QTimer::timeout, this, [this] { WriteColumnFile(ChosenColumnsPath(), model_->columns()); });
  connect(pageUp_, &QPushButton::clicked, this, &CStockField::PageUp);
  connect(pageDown_, &QPushButton::clicked, this, &CStockField::PageDown);
  connect(sourceButton_, &QPushButton::clicked, this, [this] {
    QMenu menu(this);
    BuildSourceMenu(&menu);
    menu.exec(sourceButton_->mapToGlobal(QPoint(0, sourceButton_->height())));
  });
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, &CStockField::OnSectionResized);
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, &CStockField::OnHeaderClicked);
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { OnCurrentChanged(current); });
  connect(table_, &QTableView::doubleClicked, this, &CStockField::OpenTrend);
  connect(sorter_, &QAbstractItemModel::layoutChanged, this, [this] { indicator_->setText(pageIndicator()); });

  paging_.SetRowsPerPage(RowsPerPageFrom(config::SystemGet("PRICEFIELD", "COUNTPERPAGE")));
  // Columns are applied before any stocks are loaded; ApplyColumns also drops a sort column beyond
  // the new column count.
  ApplyColumns();
  Relabel();
  // The largest Shanghai stock type (the A shares), when the store has its types.
  int best = 0;
  size_t bestCount = 0;
  for (const SourceItem& item : StockTypeItems()) {
    if (item.kind != SourceKind::kSseType) continue;
    const size_t count = StocksOfType(item.key).size();
    // Only a strictly larger count wins, so among equal sizes the first type listed is kept; best
    // stays 0 when no Shanghai type has stocks, and then no source is run.
    if (count > bestCount) best = item.command, bestCount = count;
  }
  if (best) RunSourceCommand(best);
  Repage();
  // Once placed in the frame: the feed carries this list's stocks.
  QTimer::singleShot(0, this, [this] { RenewSubscription(this); });
}

void CStockField::Relabel() {
  sourceButton_->setText(T("SOURCE", "来源"));
  pageUp_->setText(T("PAGEUP", "上页"));
  pageDown_->setText(T("PAGEDOWN", "下页"));
  indicator_->setText(pageIndicator());
}

QString CStockField::title() const { return title_->text(); }
QString CStockField::pageIndicator() const { return QString::fromStdString(paging_.Indicator()); }

// Columns come from the chosen column file, or the defaults when it is missing, unreadable or
// empty. Header signals are blocked while widths are set, so setColumnWidth does not reach
// OnSectionResized and restart the save of the file just read. A width of 0 or less keeps the
// table's current width.
void CStockField::ApplyColumns() {
  std::vector<ColumnSpec> columns;
  if (!ReadColumnFile(ChosenColumnsPath(), columns) || columns.empty()) columns = DefaultColumns();
  QSignalBlocker block(table_->horizontalHeader());
  model_->SetColumns(columns);
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].width > 0) table_->setColumnWidth(static_cast<int>(c), columns[c].width);
  // A sort on a column that no longer exists is dropped; -1 means no sort column.
  if (sortColumn_ >= static_cast<int>(columns.size())) sortColumn_ = -1;
}

void CStockField::ShowStocks(const QString& title, const std::vector<std::string>& codes) {
  ++loadSerial_;  // a group reply still under way is no longer wanted
  model_->SetStocks(codes);
  PublishOrder();
  title_->setText(title);
  // Rows are recounted first so that the loop of PageUp calls stops at page 0 of the new list.
  paging_.SetRows(model_->rowCount());
  while (paging_.PageUp()) {
  }
  Repage();
  // The first stock becomes the current stock of the other views.
  const std::vector<std::string> shown = shownCodes();
  // When the list shows nothing, a fixed code is announced instead.
  const std::string first = shown.empty() ? std::string("600000K") : shown.front();
  // selecting_ keeps OnCurrentChanged from announcing row 0 itself; the single announcement
  // follows below with the same code.
  selecting_ = true;
  SelectRow(0);
  selecting_ = false;
  User().currentStock = first;
  emit viewCommand(kViewShowStock, QString::fromStdString(first));
  // The feed's subscription is renewed at once so it carries the new stocks.
  RenewSubscription(this);
}

// The page buttons follow the page: Up is enabled only past page 0 and Down only before the last
// page, e.g. with 3 pages Down is off on page 2.
void CStockField::Repage() {
  paging_.SetRows(model_->rowCount());
  pager_->SetPage(paging_.firstRow(), paging_.rowsPerPage());
  indicator_->setText(pageIndicator());
  pageUp_->setEnabled(paging_.page() > 0);
  pageDown_->setEnabled(paging_.page() + 1 < paging_.pageCount());
}

// Codes of the current page's rows in shown order, read through the pager so they follow both sort
// and page.
std::vector<std::string> CStockField::shownCodes() const {
  std::vector<std::string> codes;
  for (int r = 0; r < pager_->rowCount(); ++r)
    codes.push_back(pager_->index(r, 0).data(StockFieldModel::kCodeRole).toString().toStdString());
  return codes;
}

void CStockField::PageUp() {
  if (!paging_.PageUp()) return;
  Repage();
  SelectRow(0);
}

void CStockField::PageDown() {
  if (!paging_.PageDown()) return;
  Repage();
  SelectRow(0);
}

// Rows are numbered within the page; a row past either end is clamped, e.g. 25 on a 20-row page
// selects row 19. The current column is kept, or column 0 when no cell is current.
void CStockField::SelectRow(int pageRow) {
  if (pager_->rowCount() == 0) return;
  pageRow = std::clamp(pageRow, 0, pager_->rowCount() - 1);
  table_->setCurrentIndex(pager_->index(pageRow, std::max(table_->currentIndex().column(), 0)));
}

void CStockField::PublishOrder() {
  // The stocks in the order shown: a chart opened from the list walks them with Up and Down.
  const std::vector<std::string>& codes = model_->codes();
  // Each sorted row is mapped back to the model, so the list runs in sorted order across all
  // pages, not just the current one; rows with no matching code are skipped.
  QStringList listed;
  listed.reserve(sorter_->rowCount());
  for (int r = 0; r < sorter_->rowCount(); ++r) {
    const int source = sorter_->mapToSource(sorter_->index(r, 0)).row();
    if (source >= 0 && source < static_cast<int>(codes.size())) listed << QString::fromStdString(codes[source]);
  }
  setProperty("pelicart.stocks", listed);
}

// Called from header clicks and from OnNotesDrained; sinceSort_ restarts here, so the next
// drain-driven re-sort waits resortInterval_ from now. A column of -1 hides the header's sort
// indicator.
void CStockField::SortBy(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  sorter_->sort(column, order);
  PublishOrder();
  sinceSort_.start();
  table_->horizontalHeader()->setSortIndicatorShown(column >= 0);
  table_->horizontalHeader()->setSortIndicator(column, order);
  Repage();
}

// Ctrl-click on a header opens the column chooser instead of sorting.
void CStockField::OnHeaderClicked(int column) {
  if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
    OpenColumnChooser();
    return;
  }
  // Numbers sort largest first on the first click, texts A to Z.
  const uint32_t code = column < static_cast<int>(model_->columns().size()) ? model_->columns()[column].code : 0;
  // A column beyond the model's columns yields code 0 and sorts like a number column.
  const bool text = code == kFieldCode || code == kFieldName;
  Qt::SortOrder order = text ? Qt::AscendingOrder : Qt::DescendingOrder;
  // A second click on the sorted column flips the order, e.g. a price column sorts descending
  // first, then ascending.
  if (column == sortColumn_) order = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  SortBy(column, order);
}

// Stores the new width in the model's columns so the delayed save writes it, and restarts the save
// timer.
void CStockField::OnSectionResized(int column, int, int newSize) {
  model_->SetColumnWidth(column, newSize);
  saveWidths_->start();
}

// Ignores changes made by the code itself and rows without a code; any other row's stock becomes
// the user's current stock and is announced to the other views.
void CStockField::OnCurrentChanged(const QModelIndex& current) {
  if (selecting_ || !current.isValid()) return;
  const QString code = current.data(StockFieldModel::kCodeRole).toString();
  if (code.isEmpty()) return;
  User().currentStock = code.toStdString();
  emit viewCommand(kViewShowStock, code);
}

// Empty when no cell is current; the menus and window commands check for that.
QString CStockField::currentStock() const {
  return table_->currentIndex().isValid() ? table_->currentIndex().data(StockFieldModel::kCodeRole).toString()
                                          : QString();
}

void CStockField::OpenTrend(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QString code = index.data(StockFieldModel::kCodeRole).toString();
  User().currentStock = code.toStdString();
  emit viewCommand(kViewShowStock, code);
  emit trendRequested(code);
  if (CMainFrame* frame = FrameOf(this)) {
    // Later: switching the layout replaces this view.
    QPointer<CMainFrame> target(frame);
    // Only the QPointer and the code are captured, not this, and the call waits for the event
    // loop; it is dropped when the frame is gone.
    QTimer::singleShot(0, frame, [target, code] {
      if (!target) return;
      target->ShowLayout(kTrendLayout);
      target->ShowStock(code);
    });
  }
}

// Same deferral as OpenTrend; the code is read now, while this view still exists, and a stock is
// shown only when one was current.
void CStockField::ShowLayout(int layout) {
  CMainFrame* frame = FrameOf(this);
  if (!frame) return;
  const QString code = currentStock();
  QPointer<CMainFrame> target(frame);
  QTimer::singleShot(0, frame, [target, layout, code] {
    if (!target) return;
    target->ShowLayout(layout);
    if (!code.isEmpty()) target->ShowStock(code);
  });
}

void CStockField::OpenUnitWindow(int kind) {
  CMainFrame* frame = FrameOf(this);
  const QString code = currentStock();
  if (!frame || code.isEmpty()) return;
  QPointer<CMainFrame> target(frame);
  // Later: the new window may take the place of this one.
  QTimer::singleShot(0, frame, [target, kind, code] {
    if (!target) return;
    target->OpenUnit(kind, code);
    // A window made for the unit alone is titled after it.
    CChildFrame* child = target->activeChild();
    auto* sub = child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
    const std::vector<CUnitView*> views = child ? child->Views() : std::vector<CUnitView*>{};
    // The window is retitled only when the active child holds just one view and it is of the
    // requested kind, so a unit placed in a window with other views leaves that window's title
    // alone.
    if (sub && views.size() == 1 && views[0]->kind() == kind) sub->setWindowTitle(UnitTitle(kind));
  });
}

// On the table, PageUp and PageDown turn pages and Return or Enter opens the trend; Down on the
// page's last row or Up on its first row crosses to the next or previous page when there is one.
// Any other key goes on to the table's own handling.
bool CStockField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
    switch (key->key()) {
      case Qt::Key_PageUp: PageUp(); return true;
      case Qt::Key_PageDown: PageDown(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: OpenTrend(table_->currentIndex()); return true;
      case Qt::Key_Down:
        if (row == pager_->rowCount() - 1 && paging_.page() + 1 < paging_.pageCount()) {
          PageDown();
          return true;
        }
        break;
      case Qt::Key_Up:
        // Up crosses to the last row of the previous page, not row 0 as PageUp() would select.
        if (row == 0 && paging_.page() > 0) {
          paging_.PageUp();
          Repage();
          SelectRow(pager_->rowCount() - 1);
          return true;
        }
        break;
      default: break;
    }
  }
  // A right-click on the viewport opens this view's own menu and is consumed.
  if (watched == table_->viewport() && event->type() == QEvent::ContextMenu) {
    contextMenuEvent(static_cast<QContextMenuEvent*>(event));
    return true;
  }
  return CUnitView::eventFilter(watched, event);
}

// Each source lands in the submenu of its kind, anything unmatched going to the industry submenu;
// an action keeps only its command number, so a click looks the source up again through
// RunSourceCommand.
void CStockField::BuildSourceMenu(QMenu* menu) {
  QMenu* self = menu->addMenu(T("SELFGROUP", "自选股"));
  QMenu* exchange = menu->addMenu(T("EXCHANGE", "交易所"));
  QMenu* sse = exchange->addMenu(T("SSETYPE", "上证"));
  QMenu* szse = exchange->addMenu(T("SZSETYPE", "深证"));
  QMenu* other = exchange->addMenu(T("EXCHANGETYPE", "其他"));
  QMenu* industry = menu->addMenu(T("INDUSTEY", "行业"));
  QMenu* smart = menu->addMenu(T("INTELLIGENT", "智能选股"));
  std::vector<SourceItem> industries;
  if (!IndustryItems(industries)) industry->addAction(QStringLiteral("Open Stk000.dat Error!!!"))->setEnabled(false);
  for (const SourceItem& item : AllSources(this)) {
    QMenu* target = item.kind == SourceKind::kSelfGroup     ? self
                    : item.kind == SourceKind::kSseType     ? sse
                    : item.kind == SourceKind::kSzseType    ? szse
                    : item.kind == SourceKind::kExchangeType ? other
                    : item.kind == SourceKind::kSmart       ? smart
                                                             : industry;
    const int command = item.command;
    target->addAction(QString::fromStdString(item.name), this, [this, command] { RunSourceCommand(command); });
  }
}

// Finds the command among AllSources and returns false when no source has it, leaving the list
// unchanged. The title is the kind's label, " - " and the item name, e.g. "自选股 - name" with the
// default text.
bool CStockField::RunSourceCommand(int command) {
  for (const SourceItem& item : AllSources(this)) {
    if (item.command != command) continue;
    const QString label = ViewText(kSection, SourceLabelKey(item.kind), SourceLabelFallback(item.kind));
    const QString title = label + QStringLiteral(" - ") + QString::fromStdString(item.name);
    switch (item.kind) {
      case SourceKind::kSelfGroup: {
        std::vector<std::string> codes;
        CMainFrame* frame = FrameOf(this);
        if (item.name == kRecentGroupName) {
          // Without a frame the group shows no stocks.
          if (frame) codes = frame->recentStocks().codes();
        } else if (frame) {
          frame->selfGroups().ReadGroup(item.name, codes);
        }
        ShowStocks(title, codes);
        // The recent-stocks group is not a stored self group, so selfGroup_ stays empty and the
        // delete-from-group menu item is disabled for it.
        selfGroup_ = item.name == kRecentGroupName ? std::string() : item.name;
        sourceLabel_ = title;
        return true;
      }
      case SourceKind::kSseType:
      case SourceKind::kSzseType:
      case SourceKind::kExchangeType:
        ShowStocks(title, StocksOfType(item.key));
        selfGroup_.clear();
        sourceLabel_ = title;
        return true;
      case SourceKind::kIndustry:
      case SourceKind::kSmart:
        sourceLabel_ = title;
        if (item.command == kCmdScreeningResult) {  // kept by the condition dialog, no query
          ShowStocks(title, User().intelligentList);
          selfGroup_.clear();
          return true;
        }
        // Other smart and industry items are queried over the session; true is returned before any
        // reply arrives, and also when there is no session.
        LoadGroupSource(item);
        return true;
    }
  }
  return false;
}

void CStockField::LoadGroupSource(const SourceItem& item) {
  CWendSock* session = SessionOf(this);
  if (!session) return;  // no session: the list stays as it is
  // The item key is read as a decimal group id; a key with no leading digits gives 0.
  const unsigned short group = static_cast<unsigned short>(std::strtoul(item.key.c_str(), nullptr, 10));
  // Each load takes a new serial, and a later load or ShowStocks bumps loadSerial_ again, so the
  // reply of an older load is dropped.
  const int serial = ++loadSerial_;
  // The title is captured now, since sourceLabel_ may change before the reply.
  const QString title = sourceLabel_;
  struct Reply {
    int result = 0;
    std::vector<std::string> codes;
  };
  RunAsync<Reply>(
      this,
      [session, group] {
        Reply reply;
        unsigned char* out = nullptr;
        unsigned long length = 0;
        reply.result = KovaQueryStockByGroupIDEx(session, group, 1, 0, 0, nullptr, &out, &length);
        if (reply.result == 0) reply.codes = CodesOfGroupReply(out, length);
        // The reply buffer is freed through the query library whenever one came back, on failure
        // too.
        if (out) KovaFreeMem(out);
        return reply;
      },
      [this, serial, title](Reply reply) {
        if (serial != loadSerial_ || reply.result != 0) return;  // a failed query leaves the list
        selfGroup_.clear();
        ShowStocks(title, reply.codes);
      });
}

// Notes with codes in the listed ranges, except the alert and frame codes, are handed to
// NoteHandle with their param; quote reloads, day clears and market status changes go to NoteAll.
// The changes reach the table only when OnNotesDrained calls Refresh.
void CStockField::OnNotify(const feedlink::Note& note) {
  const uint16_t code = note.code;
  if ((code >= 257 && code <= 306 && code != zel::kMsgAlert && code != zel::kMsgPFrame) || code == zel::kMsgLastTime ||
      code == zel::kMsgIndex5Sec || (code >= 521 && code <= 530)) {
    model_->NoteHandle(note.param);
  } else if (code == zel::kMsgQuotesLoaded || code == zel::kMsgClearDay || code == zel::kMsgMarketStatus) {
    model_->NoteAll();
  }
}

// Nothing is re-sorted when Refresh reports no rows or no sort column is set; otherwise at most
// once per resortInterval_ after the last sort, e.g. with an interval of 3000 ms a drain 1 s after
// a sort leaves the order as it is.
void CStockField::OnNotesDrained() {
  if (model_->Refresh() == 0 || sortColumn_ < 0) return;
  if (sinceSort_.isValid() && sinceSort_.elapsed() < resortInterval_) return;
  SortBy(sortColumn_, sortOrder_);
}

void CStockField::OnViewCommand(int code, const QVariant& arg) {
  switch (code) {
    case kViewShowStock: {
      // Follow the current stock when it is on the list, without announcing it again.
      const int row = model_->RowOf(arg.toString().toStdString());
      // A stock not on this list leaves the list untouched.
      if (row < 0) return;
      const QModelIndex sorted = sorter_->mapFromSource(model_->index(row, 0));
      // The sorted row decides the page, so the list turns to the page holding the stock before
      // selecting it.
      paging_.ShowRow(sorted.row());
      Repage();
      const QModelIndex paged = pager_->mapFromSource(sorted);
      selecting_ = true;
      if (paged.isValid()) table_->setCurrentIndex(paged.siblingAtColumn(std::max(table_->currentIndex().column(), 0)));
      selecting_ = false;
      return;
    }
    case kViewSourceChanged:
    case kViewSourceChanged2: {
      // Reloads the same codes, keeping the current title when the argument is empty; ShowStocks
      // again returns to the first page and announces the first stock.
      ShowStocks(arg.toString().isEmpty() ? title_->text() : arg.toString(), model_->codes());
      return;
    }
    case kViewRunCommand:
      // Repage follows even when the command is unknown or still waits on a reply.
      RunSourceCommand(arg.toInt());
      Repage();
      return;
    case kViewRowsPerPage:
      paging_.SetRowsPerPage(RowsPerPageFrom(config::SystemGet("PRICEFIELD", "COUNTPERPAGE")));
      Repage();
      return;
    default:
      return;
  }
}

void CStockField::OpenColumnChooser() {
  CSelfFieldBox box(this);
  if (box.exec() != QDialog::Accepted) return;
  // Every quote list of the frame takes the new columns.
  QWidget* top = FrameOf(this) ? static_cast<QWidget*>(FrameOf(this)) : this;
  for (CStockField* list : top->findChildren<CStockField*>()) list->ApplyColumns();
  // findChildren never returns the object it is called on, so a view outside a frame applies its
  // own columns here.
  if (top == this) ApplyColumns();
}

// The font reaches the table only after it has been saved; a failed save leaves the current font
// in place.
void CStockField::ChooseFont() {
  CListFontDialog dialog(table_->font(), ListFontScript(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont font = dialog.selectedFont();
  if (!SaveListFont(font, dialog.script())) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Open PriceField.fnt Error!!!"));
    return;
  }
  table_->setFont(font);
}

// The group is rewritten only when AddStocks reports more than zero added, so adding a stock the
// group already holds writes nothing.
void CStockField::AddToSelfGroup(const QString& group) {
  CMainFrame* frame = FrameOf(this);
  const QString code = currentStock();
  if (!frame || code.isEmpty()) return;
  std::vector<std::string> codes;
  frame->selfGroups().ReadGroup(group.toStdString(), codes);
  if (AddStocks(codes, {code.toStdString()}) > 0) frame->selfGroups().WriteGroup(group.toStdString(), codes);
}

// Acts only on the self group this list shows, after the user confirms; every copy of the code is
// removed, and the list reloads from the written codes (back on the first page) only when the
// write succeeds.
void CStockField::DeleteFromSelfGroup() {
  CMainFrame* frame = FrameOf(this);
  const QString code = currentStock();
  if (!frame || code.isEmpty() || selfGroup_.empty()) return;
  if (QMessageBox::question(this, windowTitle(), T("DEL_MSG", "确定从自选股中删除该股票吗？")) != QMessageBox::Yes)
    return;
  std::vector<std::string> codes;
  if (!frame->selfGroups().ReadGroup(selfGroup_, codes)) return;
  codes.erase(std::remove(codes.begin(), codes.end(), code.toStdString()), codes.end());
  if (frame->selfGroups().WriteGroup(selfGroup_, codes)) ShowStocks(title_->text(), codes);
}

// Stock commands need a current stock and a frame; removal needs a current stock and a shown self
// group, matching DeleteFromSelfGroup's own checks. The add submenu lists every self group,
// without the cap of the source menu.
void CStockField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  BuildSourceMenu(menu.addMenu(T("SOURCE", "来源")));
  menu.addSeparator();
  const bool hasStock = !currentStock().isEmpty();
  const bool inFrame = FrameOf(this) != nullptr;
  auto layoutItem = [&](const char* key, const char* fallback, int layout) {
    QAction* action = menu.addAction(T(key, fallback), this, [this, layout] { ShowLayout(layout); });
    action->setEnabled(hasStock && inFrame);
  };
  auto unitItem = [&](const char* key, const char* fallback, int kind) {
    QAction* action = menu.addAction(T(key, fallback), this, [this, kind] { OpenUnitWindow(kind); });
    action->setEnabled(hasStock && inFrame);
  };
  unitItem("EMUOPEN", "模拟开盘", kSimulatedOpeningKind);
  layoutItem("AREAPLATE", "板块走势", kPlateLayout);
  layoutItem("STOCKIMAGE", "个股走势", kTrendLayout);
  unitItem("STOCKDVABSD", "成交统计", kOrderStatisticsKind);
  layoutItem("TECHANALYZE", "技术分析", kAnalysisLayout);
  layoutItem("F10", "个股资料", kF10Layout);
  menu.addSeparator();
  QMenu* add = menu.addMenu(T("SELFSTOCK", "加入自选股"));
  add->setEnabled(hasStock && inFrame);
  if (CMainFrame* frame = FrameOf(this))
    for (const std::string& name : frame->selfGroups().names()) {
      const QString group = QString::fromStdString(name);
      add->addAction(group, this, [this, group] { AddToSelfGroup(group); });
    }
  QAction* remove = menu.addAction(T("DELETESELF", "从自选股删除"), this, &CStockField::DeleteFromSelfGroup);
  remove->setEnabled(hasStock && !selfGroup_.empty());
  menu.addSeparator();
  menu.addAction(T("SELFFIELD", "栏目设置..."), this, &CStockField::OpenColumnChooser);
  menu.addAction(T("FONT", "字体"), this, &CStockField::ChooseFont);
  menu.addSeparator();
  AddWorkspaceMenu(&menu);
  menu.exec(event->globalPos());
}

// The start-up table passes only when the chosen column file can be read and holds at least one
// column.
void RegisterStockFieldStartup() {
  RegisterStartupTable("CreateStockPriceInfo", [] {
    std::vector<ColumnSpec> columns;
    return ReadColumnFile(ChosenColumnsPath(), columns) && !columns.empty();
  });
}

}  // namespace pelicart::quotes
