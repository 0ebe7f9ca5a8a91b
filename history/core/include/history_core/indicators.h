// Technical indicators over a table's bars: one 32-bit value per bar, written into arrays the
// caller owns, each at least series.count long.
//
// Units: price-like results (averages, EMA, DIF, DEA, SAR, MTM) in the input's price unit; ratios
// (RSV, K, D, RSI, %R, AR, BR, PSY, DI, ADX, BIAS) in hundredths of a percent (10000 = 100 %);
// ROC in whole percent. Arithmetic is integer except named divisions, done in double precision
// and rounded back by one of two rules:
//   price rounding   R(x) = trunc(trunc(x * 10 + 5) / 10)
//   percent rounding P(x) = trunc(trunc(x * 100000 + 5) / 10)
// A zero divisor gives 0. Periods below 1, an empty series or a missing required array make a
// call return without writing; optional arrays (marked) may be null. No bar beyond count is read
// and no value beyond count is written, whatever the periods.
#pragma once
#include <cstdint>

#include "history_core/series.h"

namespace history_core {

// Moving average of kind 1-10 (open, high, low, close, typical price; 6-10 the same sources with
// the newest bar counted w more times), period n; the first n - 1 bars average the bars so far.
void MA(const BarSeries& s, int kind, int n, int w, int32_t* out);
// Moving averages of volume and amount, read as unsigned 32-bit values and summed in 64 bits;
// each average is an unsigned 32-bit value stored in the int32 array.
void VolMA(const BarSeries& s, int n, int32_t* out);
void AmtMA(const BarSeries& s, int n, int32_t* out);
// Stochastic: rsv and k required; d optional; j1 = 3D - 2K and j2 = 3K - 2D optional (need d).
void KD(const BarSeries& s, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1, int32_t* j2);
// RSI over sliding sums of the last n changes; 5000 for bar 0 and when nothing moved.
void RSI(const BarSeries& s, int n, int32_t* out);
// RSI over smoothed average gains and losses.
void AveRSI(const BarSeries& s, int n, int32_t* out);
// Williams %R.
void WMSR(const BarSeries& s, int n, int32_t* out);
void AR(const BarSeries& s, int n, int32_t* out);
void BR(const BarSeries& s, int n, int32_t* out);
void BIAS(const BarSeries& s, int n, int32_t* out);
// MACD lines, each optional: signal (DEA), DIF, short and long EMA.
void MACD(const BarSeries& s, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif, int32_t* emaShort,
          int32_t* emaLong);
// On-balance volume (32-bit, wrapping like the counter it is) and its n-bar average (optional).
void OBV(const BarSeries& s, int n, int32_t* obv, int32_t* obvMA);
void PSY(const BarSeries& s, int n, int32_t* out);
// Momentum over n bars and its m-bar average (optional).
void MTM(const BarSeries& s, int n, int m, int32_t* mtm, int32_t* mtmMA);
// Rate of change over n bars in whole percent and its m-bar average (optional).
void ROC(const BarSeries& s, int n, int m, int32_t* roc, int32_t* rocMA);
// +DI, -DI and ADX with Wilder smoothing; each array optional.
void DMI(const BarSeries& s, int n, int32_t* pdi, int32_t* mdi, int32_t* adx);
// Parabolic stop-and-reverse (step 2 %, limit 20 %). Mode 0 moves toward today's high or low,
// mode 1 toward the previous close; other modes write nothing.
void SAR(const BarSeries& s, int mode, int32_t* out);

}  // namespace history_core
