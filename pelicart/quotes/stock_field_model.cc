/*
 * Keeps the quote list's table model. SetStocks builds one row per distinct code, with its name
 * from the stock table, and resolves each code to a store handle; SetColumns gives every row empty
 * cells for the new columns; both reset the model and mark everything for reading. NoteHandle
 * turns a notified handle into a row index and queues each row once through isDirty_ and dirty_.
 * Refresh re-reads the queued rows (or all of them after a reset or NoteAll) and emits dataChanged
 * over runs of consecutive changed rows. data() serves the cached text, colour and raw value, and
 * computes the code, name and row-number columns from the row itself.
 */
#include "quotes/stock_field_model.h"

#include <algorithm>

#include "quarry/quote_store.h"
#include "quarry/stock_row.h"
#include "quarry/stock_table.h"
#include "quotes/core/cell_format.h"
#include "quotes/core/field_codes.h"

namespace pelicart::quotes {

StockFieldModel::StockFieldModel(QObject* parent) : QAbstractTableModel(parent) {}

// The cells are rebuilt empty inside the reset, and all_ makes the following Refresh read every
// row with the new columns.
void StockFieldModel::SetColumns(std::vector<ColumnSpec> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  RebuildCells();
  all_ = true;
  endResetModel();
  Refresh();
}

void StockFieldModel::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < static_cast<int>(columns_.size())) columns_[column].width = width;
}

// Duplicate codes are dropped and the first keeps its place; codes_ is rebuilt from rows_ so it
// matches the row order. For example {A, B, A} gives rows A and B and codes {A, B}.
void StockFieldModel::SetStocks(const std::vector<std::string>& codes) {
  beginResetModel();
  codes_ = codes;
  rows_.clear();
  byCode_.clear();
  rows_.reserve(codes.size());
  for (const std::string& code : codes) {
    if (byCode_.count(code)) continue;  // a stock is listed once
    Row row;
    row.code = code;
    row.codeText = QString::fromStdString(code);
    char name[64] = {};
    RdmGetStkTblNameAtID(code.c_str(), name, sizeof name);
    row.name = QString::fromUtf8(name);
    byCode_.emplace(code, static_cast<int>(rows_.size()));
    rows_.push_back(std::move(row));
  }
  codes_.clear();
  for (const Row& row : rows_) codes_.push_back(row.code);
  RebuildCells();
  byHandle_.clear();
  // Every row starts out unresolved, and Resolve takes one off the count for each stock it finds
  // in the store.
  unresolved_ = static_cast<int>(rows_.size());
  for (Row& row : rows_) Resolve(row);
  isDirty_.assign(rows_.size(), 0);
  dirty_.clear();
  all_ = true;
  endResetModel();
  Refresh();
}

void StockFieldModel::RebuildCells() {
  for (Row& row : rows_) row.cells.assign(columns_.size(), ViewCell{});
}

// Maps the row's code to a store handle. On success it records handle to row index and counts one
// fewer unresolved row. A row that already has a handle, or a code the store does not know, is
// left as it is.
void StockFieldModel::Resolve(Row& row) {
  if (row.handle != -1) return;
  const int handle = RdmGetStockCtxByID(row.code.c_str());
  if (handle == -1) return;
  row.handle = handle;
  // The index is the row's offset in rows_, which stays valid because rows_ is not resized after
  // SetStocks fills it.
  byHandle_[handle] = static_cast<int>(&row - rows_.data());
  --unresolved_;
}

std::string StockFieldModel::CodeAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].code : std::string();
}

int StockFieldModel::RowOf(const std::string& code) const {
  auto found = byCode_.find(code);
  return found == byCode_.end() ? -1 : found->second;
}

// Ignored while a full read is pending, because Refresh reads every row then. An unmapped handle
// is looked up by its code only while some row is unresolved. A row is queued once until Refresh
// clears its flag.
void StockFieldModel::NoteHandle(intptr_t handle) {
  if (all_) return;
  auto found = byHandle_.find(static_cast<int>(handle));
  int row = -1;
  if (found != byHandle_.end()) {
    row = found->second;
  } else if (unresolved_ > 0 && handle != -1) {
    // A stock that entered the store since the list was loaded.
    char code[32] = {};
    unsigned long size = sizeof code;
    // A zero result is taken as a failed lookup, and the note is dropped.
    if (RdmGetStockID(static_cast<int>(handle), code, &size) == 0) return;
    row = RowOf(code);
    if (row < 0) return;
    // Setting the handle to -1 makes Resolve look the code up again, even when the row already had
    // a handle.
    rows_[row].handle = -1;
    Resolve(rows_[row]);
  }
  if (row < 0 || isDirty_[row]) return;
  isDirty_[row] = 1;
  dirty_.push_back(row);
}

// A handle that fails to read, or now names another stock, is dropped from byHandle_, counted as
// unresolved and resolved once more. An unknown stock reads as zero values, so its cells clear.
// Only cells whose text or colour changed widen the range; for example, changes in columns 2 and 5
// give first 2 and last 5.
bool StockFieldModel::ReadRow(int index, int& firstColumn, int& lastColumn) {
  Row& row = rows_[index];
  quarry::StockRow values;
  bool known = row.handle != -1 && quarry::ReadStockRow(row.handle, values);
  if (known && row.code != values.code) known = false;  // the handle now names another stock
  if (!known) {
    if (row.handle != -1) {
      byHandle_.erase(row.handle);
      row.handle = -1;
      ++unresolved_;
    }
    Resolve(row);
    known = row.handle != -1 && quarry::ReadStockRow(row.handle, values) && row.code == values.code;
  }
  const PriceContext context = known ? ContextOf(values) : PriceContext{};
  bool changed = false;
  for (size_t c = 0; c < columns_.size(); ++c) {
    const uint32_t code = columns_[c].code;
    if (KindOf(code) == FieldKind::kListText) continue;
    const int64_t value = known ? FieldValue(values, code) : 0;
    ViewCell& cell = row.cells[c];
    // A zero value over a cell that was never filled needs no formatting, so the cell stays empty.
    if (value == 0 && cell.value == 0 && cell.text.isEmpty()) continue;
    const Cell formatted = FormatCell(code, value, context);
    // The formatted colour gets a full alpha byte, so it compares with the cached colour as an
    // opaque QRgb.
    const QRgb colour = 0xFF000000u | formatted.colour;
    QString text = QString::fromUtf8(formatted.text.data(), static_cast<qsizetype>(formatted.text.size()));
    // The raw value is stored even when the text is unchanged, because kSortRole sorts by it.
    cell.value = value;
    if (text == cell.text && colour == cell.colour) continue;
    cell.text = std::move(text);
    cell.colour = colour;
    firstColumn = std::min(firstColumn, static_cast<int>(c));
    lastColumn = std::max(lastColumn, static_cast<int>(c));
    changed = true;
  }
  return changed;
}

void StockFieldModel::Flush(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn),
                   {Qt::DisplayRole, Qt::ForegroundRole, kSortRole});
}

// The sorted queue is read row by row, and consecutive changed rows merge into one dataChanged
// over the union of their columns. For example, changed rows 3 and 4 (columns 1–2 and 5) and row 7
// (column 0) give Flush(3,4,1,5) and Flush(7,7,0,0).
int StockFieldModel::Refresh() {
  if (all_) {
    all_ = false;
    dirty_.clear();
    std::fill(isDirty_.begin(), isDirty_.end(), 0);
    dirty_.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) dirty_[i] = static_cast<int>(i);
  }
  std::sort(dirty_.begin(), dirty_.end());
  int changedRows = 0;
  int runFirst = -1, runLast = -1, runColFirst = 0, runColLast = 0;
  for (int row : dirty_) {
    // Clearing the flag lets the next notification for this row queue it again.
    if (row < static_cast<int>(isDirty_.size())) isDirty_[row] = 0;
    // INT32_MAX and -1 form an empty column range that ReadRow widens.
    int first = INT32_MAX, last = -1;
    if (!ReadRow(row, first, last)) continue;
    ++changedRows;
    if (runFirst != -1 && row == runLast + 1) {
      runLast = row;
      runColFirst = std::min(runColFirst, first);
      runColLast = std::max(runColLast, last);
      continue;
    }
    if (runFirst != -1) Flush(runFirst, runLast, runColFirst, runColLast);
    runFirst = runLast = row;
    runColFirst = first;
    runColLast = last;
  }
  if (runFirst != -1) Flush(runFirst, runLast, runColFirst, runColLast);
  dirty_.clear();
  return changedRows;
}

int StockFieldModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StockFieldModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// List-text columns show no text. kSortRole gives the row number counted from zero, while
// DisplayRole shows it counted from one.
QVariant StockFieldModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
      index.column() >= static_cast<int>(columns_.size()))
    return {};
  const Row& row = rows_[index.row()];
  const uint32_t code = columns_[index.column()].code;
  const ViewCell& cell = row.cells[index.column()];
  switch (role) {
    case Qt::DisplayRole:
      if (code == kFieldCode) return row.codeText;
      if (code == kFieldName) return row.name;
      if (code == kFieldRow) return index.row() + 1;
      if (KindOf(code) == FieldKind::kListText) return QString();
      return cell.text;
    case Qt::ForegroundRole:
      if (code == kFieldCode) return QColor(QRgb(0xFF000000u | kRed));
      if (code == kFieldName) return QColor(QRgb(0xFF000000u | kGreen));
      if (KindOf(code) == FieldKind::kListText) return QColor(Qt::white);
      return QColor::fromRgb(cell.colour);
    case kSortRole:
      if (code == kFieldCode) return row.codeText;
      if (code == kFieldName) return row.name;
      if (code == kFieldRow) return index.row();
      return static_cast<qlonglong>(cell.value);
    case kCodeRole:
      return row.codeText;
    case Qt::TextAlignmentRole:
      if (code == kFieldCode || code == kFieldName) return int(Qt::AlignLeft | Qt::AlignVCenter);
      return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant StockFieldModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(columns_[section].title);
  return {};
}

}  // namespace pelicart::quotes
