/*
 * Fills the grids of five single-stock panels from the quote store, reading each stock by the
 * row's handle. Each Fill sets the column titles, then appends rows of Cells built by the helpers
 * below. List panels keep only the last visibleRows entries, so the newest rows sit at the bottom.
 * CStockMatch also asks the session for match details the store lacks and refills once the answer
 * succeeds.
 */
#include "quotes/tape_panels.h"

#include <algorithm>

#include "kova/kova.h"
#include "quarry/tape_store.h"
#include "quotes/core/field_codes.h"
#include "quotes/core/trend_series.h"
#include "quotes/quote_common.h"

namespace pelicart::quotes {
namespace {

Cell Plain(const QString& text, Rgb colour = kWhite) { return {text.toStdString(), colour}; }
// Formats with the stock's own decimals and colours the value against that stock's price context.
Cell Price(int64_t value, const quarry::StockRow& row) {
  const PriceContext context = ContextOf(row);
  return {PriceText(value, context.decimals), PriceColour(value, context)};
}
// Formats as a total volume with an empty price context; the caller's colour is applied only when
// the formatter produced text.
Cell Volume(int64_t value, Rgb colour = kYellow) {
  Cell cell = FormatCell(kFieldTotalVol, value, PriceContext{});
  if (!cell.text.empty()) cell.colour = colour;
  return cell;
}
Cell Amount(int64_t value) { return FormatCell(kFieldAmount, value, PriceContext{}); }
// Volume by trade side: outer (buyer-initiated) red, inner green.
Rgb SideColour(long type) { return type == 2 ? kRed : type == 1 ? kGreen : kYellow; }

}  // namespace

CStockRecord::CStockRecord(QWidget* parent) : CStockPanel(14000, "IDV_STOCKRECORD", parent) {}

void CStockRecord::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  grid.titles = {Text("TIME", "时间"), Text("ASKED", "卖价"), Text("DEAL", "成交"), Text("DIFVOL", "现量")};
  const int h = row.handle;
  const int count = static_cast<int>(RdmGetStockTickerTapeCount(h));
  // Shows only the newest entries: 50 ticks and 12 visible rows give indices 38 to 49, and fewer
  // ticks than rows start at 0.
  for (int i = std::max(count - visibleRows, 0); i < count; ++i) {
    const long tick = RdmGetStockTickerTapeTickAtIter(h, i);
    // The tick splits into hours and minutes (605 gives 10:05), and the seconds are read
    // separately; the volume is coloured by trade side.
    grid.rows.push_back({Plain(ClockText(int(tick / 60), int(tick % 60), int(RdmGetStockTickerTapeSecAtIter(h, i)))),
                         Price(RdmGetStockTickerTapeAskedAtIter(h, i), row), Price(RdmGetStockTickerTapeLastAtIter(h, i), row),
                         Volume(RdmGetStockTickerTapeSingleVolAtIter(h, i), SideColour(RdmGetStockTickerTapeTypeAtIter(h, i)))});
  }
}

CStockPrice::CStockPrice(QWidget* parent) : CStockPanel(15000, "IDV_STOCKPRICE", parent) {}

void CStockPrice::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  grid.titles = {Text("DEAL", "成交价"), Text("VOL", "成交量")};
  const int h = row.handle;
  const int count = static_cast<int>(RdmGetStockPriVsVolCount(h));
  // Highest price on top, the rows around the last price when they do not all fit.
  int lastIndex = count - 1;
  // Falls back to the top index when no level equals the last price; if a price appears twice, the
  // later index wins.
  for (int i = 0; i < count; ++i)
    if (RdmGetStockPriVsVolPriceAtIter(h, i) == static_cast<long>(row[quarry::qLast])) lastIndex = i;
  // Centres the window on the last price, then shifts it where it is clipped. With 10 levels and 5
  // rows, last at 6 gives indices 8 down to 4. Last at 0 gives high 2 and low 0, and the second
  // min widens high to 4 so the window stays full. With no levels, high ends at -1 and nothing is
  // drawn.
  int high = std::min(count - 1, lastIndex + visibleRows / 2);
  const int low = std::max(0, high - visibleRows + 1);
  high = std::min(count - 1, low + visibleRows - 1);
  for (int i = high; i >= low; --i) {
    const long price = RdmGetStockPriVsVolPriceAtIter(h, i);
    Cell volume = Volume(RdmGetStockPriVsVolVolAtIter(h, i));
    if (price == static_cast<long>(row[quarry::qLast])) volume.colour = kWhite;  // the last price's row
    grid.rows.push_back({Price(price, row), volume});
  }
  // Appended after the price window, so the grid can hold one row more than visibleRows.
  if (row[quarry::qFixVol] != 0) grid.rows.push_back({Plain(Text("FIXVOL", "盘后")), Volume(row[quarry::qFixVol])});
}

CStockMinute::CStockMinute(QWidget* parent) : CStockPanel(16000, "IDV_STOCKMINUTE", parent) {}

void CStockMinute::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  grid.titles = {Text("TIME", "时间"), Text("DEAL", "成交"), Text("VOLUME", "成交量"), Text("AMOUNT", "成交额")};
  const int h = row.handle;
  if (RdmGetStockTickerTapeCount(h) == 0 && row[quarry::qFixVol] == 0) return;
  const long lastTick = RdmGetStockTickerTapeTick(h);
  std::vector<std::vector<Cell>> lines;
  // Walks each minute from the later of the open time and 9*60+30 up to the newest tick minute.
  for (int minute = std::max<int>(row.openTime, 9 * 60 + 30); minute <= lastTick; ++minute) {
    if (SlotOfMinute(minute) < 0) continue;  // the midday break
    const long price = RdmGetStockLastAtTick(h, minute);
    const long volume = RdmGetStockSingleVolAtTick(h, minute);
    if (price == 0 && volume == 0) continue;
    lines.push_back({Plain(MinuteText(minute)), Price(price, row), Volume(volume), Amount(RdmGetStockSingleAmtAtTick(h, minute))});
  }
  // The fixed-price volume after the close, stamped with the close of the stock's board.
  if (row[quarry::qFixVol] != 0) {
    const QString stamp = row.exPosition[0] == 's' ? QStringLiteral("14:30") : QStringLiteral("15:00");
    lines.push_back({Plain(stamp), Plain(Text("FIXVOL", "盘后")), Volume(row[quarry::qFixVol]), Cell{}});
  }
  const size_t first = lines.size() > size_t(visibleRows) ? lines.size() - visibleRows : 0;
  grid.rows.assign(lines.begin() + first, lines.end());
}

CStockMatch::CStockMatch(QWidget* parent) : CStockPanel(18000, "IDV_STOCKMATCH", parent) {}

void CStockMatch::RequestDetail(const std::string& code, long tick) {
  // The code and tick pair is stored before the answer arrives. Repeated Fills while a request is
  // pending, or after it failed, send nothing new until the tape count changes.
  if (code == requestedCode_ && tick == requestedTick_) return;  // asked already
  CWendSock* session = SessionOf(this);
  // Without a session nothing is recorded, so a later Fill tries again.
  if (!session) return;
  requestedCode_ = code;
  requestedTick_ = tick;
  RunAsync<int>(
      this, [session, code] { return KovaStockMatchDetailEx(session, code.c_str(), 0); },
      [this](int result) {
        // Only a zero result triggers a refill; any other result leaves the grid as it was.
        if (result == 0) Refill();
      });
}

void CStockMatch::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  grid.titles = {Text("TIME", "时间"), Text("ASKED", "卖价"), Text("DEAL", "成交"), Text("DIFVOL", "成交量")};
  const int h = row.handle;
  const long ticks = static_cast<long>(RdmGetStockTickerTapeCount(h));
  // Asks only when the stored details do not cover the whole tape; the rows below show whatever
  // details are already there.
  if (ticks > 0 && !RdmIsStockMatchDetailOKAtTickTape(h, ticks)) RequestDetail(row.code, ticks);
  const int count = static_cast<int>(RdmGetStockMatchDetailCount(h));
  for (int i = std::max(count - visibleRows, 0); i < count; ++i) {
    grid.rows.push_back({Plain(ClockText(int(RdmGetStockMatchDetailHourAtIter(h, i)), int(RdmGetStockMatchDetailMinAtIter(h, i)),
                                         int(RdmGetStockMatchDetailSecAtIter(h, i)))),
                         Price(RdmGetStockMatchDetailAskedAtIter(h, i), row), Price(RdmGetStockMatchDetailLastAtIter(h, i), row),
                         Volume(RdmGetStockMatchDetailVolAtIter(h, i), SideColour(RdmGetStockMatchDetailTypeAtIter(h, i)))});
  }
}

CStockDVABSD::CStockDVABSD(QWidget* parent) : CStockPanel(20000, "IDV_STOCKDVABSD", parent) {}

void CStockDVABSD::Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) {
  grid.titles = {Text("TIME", "时间"),          Text("DEAL", "成交"),          Text("UPDN", "涨跌"),
                 Text("TRUSTBUYVOL", "委买量"),  Text("TRUSTBUYREC", "委买笔"),  Text("TRUSTBUYAVE", "委买均"),
                 Text("TRUSTSELLVOL", "委卖量"), Text("TRUSTSELLREC", "委卖笔"), Text("TRUSTSELLAVE", "委卖均"),
                 Text("TRUSTDEALVOL", "成交量"), Text("TRUSTDEALREC", "成交笔"), Text("TRUSTDEALAVE", "成交均")};
  const int h = row.handle;
  const PriceContext context = ContextOf(row);
  // Integer average per record; zero records give 0 instead of a division by zero.
  auto average = [](long volume, long records) { return records > 0 ? volume / records : 0; };
  const int count = static_cast<int>(RdmGetGroupInfoCount(h));
  std::vector<std::vector<Cell>> lines;
  for (int i = 0; i < count; ++i) {
    const long last = RdmGetGroupLastAtIndex(h, i);
    const long bidVol = RdmGetGroupSingleBidVolAtIndex(h, i), bidRec = RdmGetGroupSingleBidRecAtIndex(h, i);
    const long askVol = RdmGetGroupSingleAskedVolAtIndex(h, i), askRec = RdmGetGroupSingleAskedRecAtIndex(h, i);
    const long dealVol = RdmGetGroupSingleExecVolAtIndex(h, i), dealRec = RdmGetGroupSingleExecRecAtIndex(h, i);
    // Groups with no price and no bid, ask or deal volume are skipped; record counts alone do not
    // keep a row.
    if (last == 0 && dealVol == 0 && bidVol == 0 && askVol == 0) continue;
    // The change stays 0 unless both prices are known; last 1050 against yst 1000 gives 50.
    const int64_t change = last != 0 && context.yst != 0 ? last - context.yst : 0;
    lines.push_back({Plain(MinuteText(int(RdmGetGroupOrderTimeAtIndex(h, i)))), Price(last, row),
                     FormatCell(kFieldChange, change, context), Volume(bidVol, kRed), Volume(bidRec, kWhite),
                     Volume(average(bidVol, bidRec), kWhite), Volume(askVol, kGreen), Volume(askRec, kWhite),
                     Volume(average(askVol, askRec), kWhite), Volume(dealVol), Volume(dealRec, kWhite),
                     Volume(average(dealVol, dealRec), kWhite)});
  }
  const size_t first = lines.size() > size_t(visibleRows) ? lines.size() - visibleRows : 0;
  grid.rows.assign(lines.begin() + first, lines.end());
}

}  // namespace pelicart::quotes
