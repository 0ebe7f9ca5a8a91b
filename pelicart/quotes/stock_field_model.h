// The quote list's table: one row per stock of the shown source, one column per chosen field.
// Values are read with the store's whole-row read and cached formatted; Refresh() re-reads only
// the stocks that notifications named since the last call and signals dataChanged for the cells
// whose text or colour changed (contiguous rows batched), so a view repaints changed cells only.
//
// Roles: DisplayRole the cell text, ForegroundRole its colour, kSortRole the raw value (code and
// name as text), kCodeRole the row's stock code, Qt::TextAlignmentRole right for numbers.
// A stock that is not in the store (or leaves it) shows its code and name with empty values.
#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "quotes/core/column_file.h"

namespace pelicart::quotes {

class StockFieldModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Role { kSortRole = Qt::UserRole + 1, kCodeRole };
  explicit StockFieldModel(QObject* parent = nullptr);

  void SetColumns(std::vector<ColumnSpec> columns);
  const std::vector<ColumnSpec>& columns() const { return columns_; }
  void SetColumnWidth(int column, int width);
  void SetStocks(const std::vector<std::string>& codes);
  const std::vector<std::string>& codes() const { return codes_; }
  std::string CodeAt(int row) const;
  int RowOf(const std::string& code) const;

  // A notification named this stock context handle.
  void NoteHandle(intptr_t handle);
  // Everything is read again at the next Refresh (quotes reloaded, a market reset).
  void NoteAll() { all_ = true; }
  // Reads what was noted; returns the number of rows whose cells changed.
  int Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct ViewCell {
    QString text;
    QRgb colour = 0xFFFFFFFF;
    int64_t value = 0;
  };
  struct Row {
    std::string code;
    QString codeText, name;
    int handle = -1;
    std::vector<ViewCell> cells;
  };
  // Re-reads one row; true when a cell changed (first/last changed column widened).
  bool ReadRow(int row, int& firstColumn, int& lastColumn);
  void Resolve(Row& row);
  void RebuildCells();
  void Flush(int firstRow, int lastRow, int firstColumn, int lastColumn);

  std::vector<ColumnSpec> columns_;
  std::vector<std::string> codes_;
  std::vector<Row> rows_;
  std::unordered_map<int, int> byHandle_;
  std::unordered_map<std::string, int> byCode_;
  std::vector<int> dirty_;
  std::vector<char> isDirty_;
  int unresolved_ = 0;
  bool all_ = true;
};

}  // namespace pelicart::quotes
