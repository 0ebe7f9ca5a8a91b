// Single-stock panels over the current quote: the detail figures (13000), the ten-level order book
// (17000), the order book with the first level's order queue (40000) and the best levels' queued
// order volumes (19000).
#pragma once
#include "quotes/stock_panel.h"

namespace pelicart::quotes {

class CStockDetail : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockDetail(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
};

class CStockOptm : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockOptm(QWidget* parent = nullptr, int kind = 17000);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
};

// The order book, then the volumes queued at the best bid (TRUSTBID) and ask (TRUSTASKED).
class CStockROptm : public CStockOptm {
  Q_OBJECT
 public:
  explicit CStockROptm(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
  void StockChanged(int handle) override;
};

class CStockBest : public CStockPanel {
  Q_OBJECT
 public:
  explicit CStockBest(QWidget* parent = nullptr);

 protected:
  void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) override;
  void StockChanged(int handle) override;
};

// Asks the server for a stock's order-volume detail off the GUI thread (no session: nothing);
// the answer reaches the store and the panels through the feed's messages 293 / 294.
void RequestOrderDetail(QWidget* from, const QString& code);

}  // namespace pelicart::quotes
