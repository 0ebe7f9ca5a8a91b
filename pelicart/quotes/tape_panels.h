// Single-stock panels over the day's detail: the record list of the ticker tape (14000), the price
// distribution (15000), the minute table (16000), the match list (18000, asks the server for the
// details the store lacks) and the order statistics per minute (20000). Lists show their newest
// rows at the bottom, as many as fit.
#pragma once
#include "quotes/stock_panel.h"

namespace pelicart::quotes {

class CStockRecord : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockRecord(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
};

class CStockPrice : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockPrice(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
};

class CStockMinute : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockMinute(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
};

class CStockMatch : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockMatch(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;

 private:
  void RequestDetail(const std::string& code, long tick);
  std::string requestedCode_;
  long requestedTick_ = -1;
};

class CStockDVABSD : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockDVABSD(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
};

}  // namespace pelicart::quotes
