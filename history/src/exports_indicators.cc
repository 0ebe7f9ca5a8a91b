// The indicator exports: each runs the shared indicator code over the raw or adjusted prices
// of a day table or over a minute table, under the table's lock.
#include "history_core/indicators.h"
#include "table_set.h"

using namespace history;
using namespace history_core;

namespace {

// OnDay hands the indicator code one of the two series a day table holds: the raw prices when
// adjusted is false and the adjusted prices when it is true.
template <class F>
void OnDay(HISTABLE h, bool adjusted, F f) {
  // The lambda returns 0 only to match the result form WithTable expects, and OnDay discards
  // whatever WithTable returns, so none of the void exports below report whether the handle was
  // found.
  WithTable<CDayTable>(h, 0, [&](CDayTable& t) {
    // The series is passed by reference straight from the table, so f works on the table's own
    // bars while WithTable's call is in progress.
    f(t.Series(adjusted));
    return 0;
  });
}

// A minute table offers one series only, so OnMin takes no adjusted flag and no minute export can
// ask for adjusted prices.
template <class F>
void OnMin(HISTABLE h, F f) {
  // As in OnDay, the 0 fallback and the lambda's 0 are never looked at; the exports return
  // nothing.
  WithTable<CMinTable>(h, 0, [&](CMinTable& t) {
    f(t.Series());
    return 0;
  });
}

}  // namespace

extern "C" {

// Each export from here to hisGetStockDaySAREx passes false, so the indicator runs over the raw
// day prices; out carries no length and is handed to MA as is, with nothing here checking its
// size.
void hisGetStockDayMA(HISTABLE table, int kind, int n, int w, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { MA(s, kind, n, w, out); });
}
// VolMA and AmtMA take only the period n, with no kind or w argument as MA has, and they have no
// adjusted-price export among these.
void hisGetStockDayVolMA(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { VolMA(s, n, out); });
}
void hisGetStockDayAmtMA(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { AmtMA(s, n, out); });
}
// All five output arrays go to KD unchanged and in the same order, so a caller must pass them as
// rsv, k, d, j1, j2.
void hisGetStockDayKD(HISTABLE table, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1, int32_t* j2) {
  OnDay(table, false, [&](const BarSeries& s) { KD(s, n, rsv, k, d, j1, j2); });
}
void hisGetStockDayRSI(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { RSI(s, n, out); });
}
void hisGetStockDayAveRSI(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { AveRSI(s, n, out); });
}
void hisGetStockDayWMSR(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { WMSR(s, n, out); });
}
void hisGetStockDayAR(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { AR(s, n, out); });
}
void hisGetStockDayBR(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { BR(s, n, out); });
}
void hisGetStockDayBIAS(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { BIAS(s, n, out); });
}
// Three periods and four output arrays are forwarded in their declared order; swapping dea and dif
// at the call site would swap the results with no error raised.
void hisGetStockDayMACD(HISTABLE table, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif,
                        int32_t* emaShort, int32_t* emaLong) {
  OnDay(table, false, [&](const BarSeries& s) { MACD(s, shortN, longN, signalN, dea, dif, emaShort, emaLong); });
}
// OBV fills two arrays from one period n, the running value and its moving average.
void hisGetStockDayOBV(HISTABLE table, int n, int32_t* obv, int32_t* obvMA) {
  OnDay(table, false, [&](const BarSeries& s) { OBV(s, n, obv, obvMA); });
}
void hisGetStockDayPSY(HISTABLE table, int n, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { PSY(s, n, out); });
}
// MTM and ROC take two periods, n for the indicator and m for its average, each written to its own
// array.
void hisGetStockDayMTM(HISTABLE table, int n, int m, int32_t* mtm, int32_t* mtmMA) {
  OnDay(table, false, [&](const BarSeries& s) { MTM(s, n, m, mtm, mtmMA); });
}
void hisGetStockDayROC(HISTABLE table, int n, int m, int32_t* roc, int32_t* rocMA) {
  OnDay(table, false, [&](const BarSeries& s) { ROC(s, n, m, roc, rocMA); });
}
void hisGetStockDayDMI(HISTABLE table, int n, int32_t* pdi, int32_t* mdi, int32_t* adx) {
  OnDay(table, false, [&](const BarSeries& s) { DMI(s, n, pdi, mdi, adx); });
}
// The plain SAR export is SAR with mode 0, so it gives the same output as hisGetStockDaySAREx
// called with mode 0.
void hisGetStockDaySAR(HISTABLE table, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { SAR(s, 0, out); });
}
// The caller's mode reaches SAR unchecked; whatever values it accepts are decided by the indicator
// code.
void hisGetStockDaySAREx(HISTABLE table, int mode, int32_t* out) {
  OnDay(table, false, [&](const BarSeries& s) { SAR(s, mode, out); });
}

// From here to hisGetStockDayRSAREx every export mirrors a raw one above but passes true, running
// the same indicator over the adjusted series.
void hisGetStockDayRMA(HISTABLE table, int kind, int n, int w, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { MA(s, kind, n, w, out); });
}
void hisGetStockDayRKD(HISTABLE table, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1, int32_t* j2) {
  OnDay(table, true, [&](const BarSeries& s) { KD(s, n, rsv, k, d, j1, j2); });
}
void hisGetStockDayRRSI(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { RSI(s, n, out); });
}
void hisGetStockDayAveRRSI(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { AveRSI(s, n, out); });
}
void hisGetStockDayRWMSR(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { WMSR(s, n, out); });
}
void hisGetStockDayRAR(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { AR(s, n, out); });
}
void hisGetStockDayRBR(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { BR(s, n, out); });
}
void hisGetStockDayRBIAS(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { BIAS(s, n, out); });
}
// Same argument order as the raw MACD export; only the series differs.
void hisGetStockDayRMACD(HISTABLE table, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif,
                         int32_t* emaShort, int32_t* emaLong) {
  OnDay(table, true, [&](const BarSeries& s) { MACD(s, shortN, longN, signalN, dea, dif, emaShort, emaLong); });
}
void hisGetStockDayROBV(HISTABLE table, int n, int32_t* obv, int32_t* obvMA) {
  OnDay(table, true, [&](const BarSeries& s) { OBV(s, n, obv, obvMA); });
}
void hisGetStockDayRPSY(HISTABLE table, int n, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { PSY(s, n, out); });
}
void hisGetStockDayRMTM(HISTABLE table, int n, int m, int32_t* mtm, int32_t* mtmMA) {
  OnDay(table, true, [&](const BarSeries& s) { MTM(s, n, m, mtm, mtmMA); });
}
void hisGetStockDayRROC(HISTABLE table, int n, int m, int32_t* roc, int32_t* rocMA) {
  OnDay(table, true, [&](const BarSeries& s) { ROC(s, n, m, roc, rocMA); });
}
void hisGetStockDayRDMI(HISTABLE table, int n, int32_t* pdi, int32_t* mdi, int32_t* adx) {
  OnDay(table, true, [&](const BarSeries& s) { DMI(s, n, pdi, mdi, adx); });
}
// As with the raw pair, RSAR is RSAREx with mode 0.
void hisGetStockDayRSAR(HISTABLE table, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { SAR(s, 0, out); });
}
void hisGetStockDayRSAREx(HISTABLE table, int mode, int32_t* out) {
  OnDay(table, true, [&](const BarSeries& s) { SAR(s, mode, out); });
}

// The minute exports repeat the raw day set, including VolMA and AmtMA, but read the minute
// table's single series.
void hisGetStockMinMA(HISTABLE table, int kind, int n, int w, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { MA(s, kind, n, w, out); });
}
void hisGetStockMinVolMA(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { VolMA(s, n, out); });
}
void hisGetStockMinAmtMA(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { AmtMA(s, n, out); });
}
void hisGetStockMinKD(HISTABLE table, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1, int32_t* j2) {
  OnMin(table, [&](const BarSeries& s) { KD(s, n, rsv, k, d, j1, j2); });
}
void hisGetStockMinRSI(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { RSI(s, n, out); });
}
void hisGetStockMinAveRSI(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { AveRSI(s, n, out); });
}
void hisGetStockMinWMSR(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { WMSR(s, n, out); });
}
void hisGetStockMinAR(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { AR(s, n, out); });
}
void hisGetStockMinBR(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { BR(s, n, out); });
}
void hisGetStockMinBIAS(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { BIAS(s, n, out); });
}
void hisGetStockMinMACD(HISTABLE table, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif,
                        int32_t* emaShort, int32_t* emaLong) {
  OnMin(table, [&](const BarSeries& s) { MACD(s, shortN, longN, signalN, dea, dif, emaShort, emaLong); });
}
void hisGetStockMinOBV(HISTABLE table, int n, int32_t* obv, int32_t* obvMA) {
  OnMin(table, [&](const BarSeries& s) { OBV(s, n, obv, obvMA); });
}
void hisGetStockMinPSY(HISTABLE table, int n, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { PSY(s, n, out); });
}
void hisGetStockMinMTM(HISTABLE table, int n, int m, int32_t* mtm, int32_t* mtmMA) {
  OnMin(table, [&](const BarSeries& s) { MTM(s, n, m, mtm, mtmMA); });
}
void hisGetStockMinROC(HISTABLE table, int n, int m, int32_t* roc, int32_t* rocMA) {
  OnMin(table, [&](const BarSeries& s) { ROC(s, n, m, roc, rocMA); });
}
void hisGetStockMinDMI(HISTABLE table, int n, int32_t* pdi, int32_t* mdi, int32_t* adx) {
  OnMin(table, [&](const BarSeries& s) { DMI(s, n, pdi, mdi, adx); });
}
// Mode 0 again, so this matches hisGetStockMinSAREx with mode 0.
void hisGetStockMinSAR(HISTABLE table, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { SAR(s, 0, out); });
}
void hisGetStockMinSAREx(HISTABLE table, int mode, int32_t* out) {
  OnMin(table, [&](const BarSeries& s) { SAR(s, mode, out); });
}

// Unlike the exports above, this one changes the table rather than reading it: Revert is given the
// address of the store source, and any result is dropped.
void hisGetStockDayRevert(HISTABLE table) {
  WithTable<CDayTable>(table, 0, [](CDayTable& t) {
    t.Revert(&StoreSource());
    return 0;
  });
}

}  // extern "C"
