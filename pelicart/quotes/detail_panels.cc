/*
 * Fills the grids of four single-stock panels from a quote row. Each Fill appends rows of Cells to
 * the PanelGrid it is given, using the local helpers to format field values, prices and volumes.
 * The order-book panels read their levels from the row. The queue panels read the store's
 * per-order volume lists, and when a stock with no known queue is chosen, they ask the server for
 * it through RequestOrderDetail, whose answer reaches the store later through the feed.
 */
#include "quotes/detail_panels.h"

#include "kova/kova.h"
#include "quarry/tape_store.h"
#include "quotes/core/field_codes.h"
#include "quotes/quote_common.h"

namespace pelicart::quotes {
namespace {

// Formats a field code's value from the row with the row's price context.
Cell Field(const quarry::StockRow& row, uint32_t code) { return FormatCell(code, FieldValue(row, code), ContextOf(row)); }
Cell Title(const QString& text) { return {text.toStdString(), kWhite}; }
// Volumes use a default PriceContext, so no row context applies. They are coloured yellow unless
// the formatted text came out empty.
Cell Volume(int64_t value) {
  Cell cell = FormatCell(kFieldTotalVol, value, PriceContext{});
  if (!cell.text.empty()) cell.colour = kYellow;
  return cell;
}
// Prices use the row's decimals, and their colour comes from PriceColour against the row's
// context.
Cell Price(int64_t value, const quarry::StockRow& row) {
  const PriceContext context = ContextOf(row);
  return {PriceText(value, context.decimals), PriceColour(value, context)};
}

}  // namespace

CStockDetail::CStockDetail(QWidget* parent) : CStockPanel(13000, "IDV_STOCKDETAIL", parent) {}

void CStockDetail::Fill(const quarry::StockRow& row, int, PanelGrid& grid) {
  struct Line {
    const char* key1;
    const char* text1;
    uint32_t code1;
    const char* key2;
    const char* text2;
    uint32_t code2;
  };
  // code 0: a figure the panel supplies (the trade count and the last tick's records).
  const Line lines[] = {
      {"DEAL", "成交", kFieldLast, "AVERAGE", "均价", kFieldAverage},
      {"UPDN", "涨跌", kFieldChange, "CHANGERATE", "换手", kFieldTurnover},
      {"UPDNPER", "涨幅", kFieldChangePct, "OPEN", "今开", kFieldOpen},
      {"VOL", "总量", kFieldTotalVol, "HIGHEST", "最高", kFieldHigh},
      {"DIFVOL", "现量", kFieldSingleVol, "LOWEST", "最低", kFieldLow},
      {"AMT", "金额", kFieldAmount, "VOLRATE", "量比", kFieldVolRatio},
      {"UPSTOP", "涨停", kFieldUpStop, "DNSTOP", "跌停", kFieldDnStop},
      {"TOTREC", "笔数", 0, "REC", "每笔", 0},
      {"INVOL", "内盘", kFieldInVol, "OUTVOL", "外盘", kFieldOutVol},
  };
  const long ticks = static_cast<long>(RdmGetStockTickerTapeCount(row.handle));
  // The record count of the last tick is asked for only when the stock has at least one tick;
  // otherwise it is 0.
  const long lastTickRecords =
      ticks > 0 ? static_cast<long>(RdmGetStockMatchDetailCountAtTickTape(row.handle, ticks)) : 0;
  // Four columns: title, value, title, value. Titles are left-aligned and values right-aligned.
  grid.widths = {1.0, 1.3, 1.0, 1.3};
  grid.left = {true, false, true, false};
  for (const Line& line : lines) {
    // Lines with code 0 take the panel's own figures: the left column gets the tick count and the
    // right column gets the last tick's record count.
    Cell first = line.code1 ? Field(row, line.code1) : Volume(ticks);
    Cell second = line.code2 ? Field(row, line.code2) : Volume(lastTickRecords);
    // These figures are forced to white, overriding the yellow that Volume gives.
    if (!line.code1) first.colour = kWhite;
    if (!line.code2) second.colour = kWhite;
    grid.rows.push_back({Title(Text(line.key1, line.text1)), first, Title(Text(line.key2, line.text2)), second});
  }
}

CStockOptm::CStockOptm(QWidget* parent, int kind) : CStockPanel(kind, "IDV_STOCKOPTM", parent) {}

void CStockOptm::Fill(const quarry::StockRow& row, int, PanelGrid& grid) {
  static const char* const kLevelKeys[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN"};
  static const char* const kLevelTexts[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  grid.titles = {QString(), Text("BID", "买价"), Text("BIDVOL", "买量"), Text("ASKED", "卖价"), Text("ASKEDVOL", "卖量")};
  grid.widths = {0.6, 1, 1, 1, 1};
  grid.left = {true, false, false, false, false};
  for (size_t level = 0; level < 10; ++level) {
    // Level one is the quote's best bid and ask with the first-level volumes; then nine more.
    const int64_t bid = level == 0 ? row[quarry::qBid] : row.Level(quarry::qOptmBid, level - 1);
    const int64_t ask = level == 0 ? row[quarry::qAsked] : row.Level(quarry::qOptmAsked, level - 1);
    const int64_t bidVol = level == 0 ? row[quarry::qFirstOptmBidVol] : row.Level(quarry::qOptmBidVol, level - 1);
    const int64_t askVol = level == 0 ? row[quarry::qFirstOptmAskedVol] : row.Level(quarry::qOptmAskedVol, level - 1);
    // Each row matches the five titles: level name, bid price, bid volume, ask price, ask volume.
    grid.rows.push_back({Title(Text(kLevelKeys[level], kLevelTexts[level])), Price(bid, row), Volume(bidVol),
                         Price(ask, row), Volume(askVol)});
  }
}

CStockROptm::CStockROptm(QWidget* parent) : CStockOptm(parent, 40000) {}

// A request goes out only for a real handle (-1 means none) whose bid and ask queues are both
// still empty, so a stock with queues already in the store is not asked for again.
void CStockROptm::StockChanged(int handle) {
  if (handle != -1 && RdmGetBidVolDetailCount(handle) == 0 && RdmGetAskedVolDetailCount(handle) == 0)
    RequestOrderDetail(this, currentStock());
}

void CStockROptm::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  // The ten-level book comes first; the queue rows are appended below it.
  CStockOptm::Fill(row, visibleRows, grid);
  // The first level's queue, four volumes a row, bids then asks.
  auto queue = [&](const char* key, const char* text, unsigned long count, long (*at)(int, int)) {
    // Each row takes four queue volumes. With 10 volumes, rows start at 0, 4 and 8, and the last
    // row holds volumes 8 and 9 plus two empty cells.
    for (unsigned long i = 0; i < count; i += 4) {
      // Only a queue's first row carries its title.
      std::vector<Cell> line = {Title(i == 0 ? Text(key, text) : QString())};
      for (unsigned long k = i; k < i + 4; ++k) line.push_back(k < count ? Volume(at(row.handle, static_cast<int>(k))) : Cell{});
      grid.rows.push_back(std::move(line));
    }
  };
  // Each side is capped at 50 volumes, which is at most 13 rows.
  queue("TRUSTBID", "买一队列", std::min<unsigned long>(RdmGetBidVolDetailCount(row.handle), 50), &RdmGetBidVolDetailAtIndex);
  queue("TRUSTASKED", "卖一队列", std::min<unsigned long>(RdmGetAskedVolDetailCount(row.handle), 50),
        &RdmGetAskedVolDetailAtIndex);
}

CStockBest::CStockBest(QWidget* parent) : CStockPanel(19000, "IDV_STOCKBEST", parent) {}

void CStockBest::StockChanged(int handle) {
  if (handle != -1 && RdmGetBidVolDetailCount(handle) == 0 && RdmGetAskedVolDetailCount(handle) == 0)
    RequestOrderDetail(this, currentStock());
}

void CStockBest::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  grid.titles = {Text("BIDVOL", "买一挂单"), Text("ASKEDVOL", "卖一挂单")};
  const int bids = static_cast<int>(std::min<unsigned long>(RdmGetBidVolDetailCount(row.handle), 50));
  const int asks = static_cast<int>(std::min<unsigned long>(RdmGetAskedVolDetailCount(row.handle), 50));
  // The row count follows the longer queue but never exceeds the rows the panel can show; the
  // shorter side is padded with empty cells.
  const int rows = std::min(std::max(bids, asks), visibleRows);
  for (int i = 0; i < rows; ++i)
    grid.rows.push_back({i < bids ? Volume(RdmGetBidVolDetailAtIndex(row.handle, i)) : Cell{},
                         i < asks ? Volume(RdmGetAskedVolDetailAtIndex(row.handle, i)) : Cell{}});
}

void RequestOrderDetail(QWidget* from, const QString& code) {
  CWendSock* session = SessionOf(from);
  if (!session || code.isEmpty()) return;
  // The code is copied to a std::string so the worker thread does not touch the QString.
  const std::string id = code.toStdString();
  RunAsync<int>(
      from,
      [session, id] {
        tagRIVEZ_STKID stock;
        // The code is cut to fit the structure's field, leaving its last byte untouched.
        std::strncpy(stock.code, id.c_str(), sizeof stock.code - 1);
        return KovaQueryOrderVolDetailEx(session, &stock);
      },
      [](int) {});
}

}  // namespace pelicart::quotes
