// CExchangeSort (kind 28000): order-book rankings computed by the server. The rankings offered
// come from sys/stk000.dat; choosing one (combo box or context menu) queries it with the group
// query (kind 6) on a worker and shows the 68-byte records with the colours and formats of
// market/core/ranking.h.
#pragma once
#include <string>

#include "market/core/ranking.h"
#include "shell/unit_view.h"

class QComboBox;
class QLabel;
class QTableWidget;
class CWendSock;

namespace pelicart::market {
inline constexpr int kExchangeSortKind = 28000;

class CExchangeSort : public CUnitView {
  Q_OBJECT
 public:
  explicit CExchangeSort(QWidget* parent = nullptr);
  // Re-reads the ranking list from the directory file.
  void LoadRankings();
  // Queries the ranking at `index` of the list.
  void Query(int index);
  // Shows a reply of ranking `group` (the records as received).
  void ShowReply(int group, int status, const std::string& data);
  QComboBox* rankings() const { return combo_; }
  QTableWidget* table() const { return table_; }
  bool busy() const { return busy_; }
  unsigned queries() const { return serial_; }  // queries sent so far

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The first time the view shows, it asks for the ranking it names, so it never opens empty.
  void showEvent(QShowEvent* event) override;

 private:
  void SetColumns(int group);
  QComboBox* combo_;
  QTableWidget* table_;
  QLabel* state_;
  std::vector<RankingEntry> entries_;
  unsigned serial_ = 0;
  bool busy_ = false;
  bool shown_ = false;
};

// Registers the rankings unit and the main window's condition-dialog command.
void RegisterMarketUnits();
}  // namespace pelicart::market
