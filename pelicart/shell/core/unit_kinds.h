// Unit kinds: the number that names a view both as its menu command and in template files.
#pragma once

namespace pelicart {

enum UnitKind : int {
  kUnitStockField = 10000,   // quote list
  kUnitStockImage = 11000,   // stock chart with panels
  kUnitStockTape = 12000,    // ticker tape
  kUnitStockDetail = 13000,  // detail panel
  kUnitStockRecord = 14000,  // record list
  kUnitStockPrice = 15000,   // price distribution
  kUnitStockMinute = 16000,  // minute trend
  kUnitStockOptm = 17000,    // order book
  kUnitStockMatch = 18000,   // match list
  kUnitStockBest = 19000,    // best volumes
  kUnitStockDVABSD = 20000,  // order statistics of a stock
  kUnitPlateImage = 21000,   // market index chart
  kUnitPlateDetail = 22000,  // index detail
  kUnitPlateBSDC = 23000,    // index buy/sell counts
  kUnitPlateIABSD = 24000,   // index order statistics
  kUnitPlateRate = 25000,    // index ratio chart
  kUnitPlateBar = 26000,     // index bar
  kUnitLargeVolume = 27000,  // large-volume alert
  kUnitExchangeSort = 28000, // exchange ranking
  kUnitEmuOpen = 29000,      // simulated opening
  kUnitNewsTitle = 30000,    // news titles
  kUnitNewsContent = 31000,  // news content
  kUnitStockTab = 32000,     // tabbed single-stock panels
  kUnitMultiImage = 34000,   // multi-stock charts
  kUnitTechAnalyze = 35000,  // technical analysis
  kUnitHisNewsContent = 37000,
  kUnitHtmlView = 39000,     // web page (also 44000, 45000)
  kUnitStockROptm = 40000,   // order book with queue
  kUnitPlateRDetail = 41000,
  kUnitPlateRBSDC = 42000,
  kUnitHtmlView2 = 44000,
  kUnitHtmlView3 = 45000,
  kUnitStockInfo = 50000,    // single-stock trend
  kUnitPlateInfo = 51000,    // market trend
};

struct UnitKindInfo {
  int kind;
  const char* className;   // the view class that shows it
  const char* labelKey;    // the insert-unit label key of KAV_SPLITTER_WND, or null
  const char* fallback;    // the built-in Chinese label
};

// Every kind in table order.
const UnitKindInfo* UnitKindTable(int* count);
// Null for a kind not in the table.
const UnitKindInfo* FindUnitKind(int kind);

}  // namespace pelicart
