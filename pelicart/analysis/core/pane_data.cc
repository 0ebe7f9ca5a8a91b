/*
 * Builds the PaneData for a chart pane by switching on the indicator kind, filling zeroed per-bar
 * lines with the history_core indicator functions. Two readers then use it: PaneRange scans the
 * visible bars for the pane's value span, and ValueLabels formats one bar's values for each kind.
 * ValueLabels indexes the lines that ComputePane put in, so the two switches must agree on each
 * kind's line order. Kinds that set no unit keep Unit::Ratio.
 */
#include "analysis/core/pane_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdarg>

#include "analysis/core/scale.h"
#include "history_core/indicators.h"

namespace pelicart::analysis {
namespace {
namespace hc = history_core;

// Line colours by position; the averages in the volume panes start at index 1, which leaves white
// for the label of the bars.
constexpr uint32_t kLineColors[] = {0xFFFFFF, 0xFFFF66, 0xFF80FF, 0x00FFFF};

PaneLine Line(std::string name, uint32_t color, size_t count, int period = 0) {
  PaneLine l;
  l.name = std::move(name);
  l.color = color;
  l.values.assign(count, 0);
  l.period = period;
  return l;
}

// vsnprintf cuts any output longer than 127 characters.
std::string Format(const char* fmt, ...) {
  char text[128];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// Converts hundredths to units: 5123 gives 51.23.
double Ratio(int32_t v) { return v / 100.0; }
}  // namespace

std::vector<PaneLine> ComputeAverages(const hc::BarSeries& s, const TechParams& p) {
  std::vector<PaneLine> out;
  for (const MaLine& m : p.ma) {
    if (!m.show || m.period < 1) continue;
    PaneLine l = Line(Format("%dMA", m.period), m.color, s.count, m.period);
    hc::MA(s, 4, m.period, 0, l.values.data());
    // The first period - 1 bars are not drawn. A period of 5 gives from 4; with only 3 bars, from
    // is 3, so nothing is drawn.
    l.from = std::min<size_t>(static_cast<size_t>(m.period) - 1, s.count);
    out.push_back(std::move(l));
  }
  return out;
}

PaneData ComputePane(int kind, const hc::BarSeries& s, const hc::Column& rec, const TechParams& p) {
  PaneData d;
  d.kind = kind;
  const size_t n = s.count;
  auto P = [&](size_t i) { return p.Param(kind, i); };
  switch (kind) {
    case 1:
    case 2:
    case 3: {
      d.unit = Unit::Count;
      d.bars.resize(n);
      hc::BarSeries src = s;  // the averages run over the pane's own column
      // For kind 2 the volume column is swapped for the trade counts, so VolMA averages trades;
      // kind 3 reads amounts and uses AmtMA.
      if (kind == 2) src.vol = rec;
      for (size_t i = 0; i < n; ++i) d.bars[i] = kind == 3 ? s.amt[i] : src.vol[i];
      for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? p.mvShow1 : p.mvShow2)) continue;
        const int period = P(static_cast<size_t>(k));
        PaneLine l = Line(Format("%dMA", period), kLineColors[k + 1], n, period);
        if (kind == 3) hc::AmtMA(src, period, l.values.data());
        else hc::VolMA(src, period, l.values.data());
        d.lines.push_back(std::move(l));
      }
      break;
    }
    case 4: {
      d.unit = Unit::Price;
      PaneLine a = Line("MTM", kLineColors[0], n, P(0));
      PaneLine ma = Line("MA", kLineColors[1], n, P(2));
      // P(0) and P(1) are the two momentum periods and P(2) is the average's period; only the
      // first momentum line gets an average.
      hc::MTM(s, P(0), P(2), a.values.data(), ma.values.data());
      PaneLine b = Line("MTM", kLineColors[2], n, P(1));
      hc::MTM(s, P(1), P(2), b.values.data(), nullptr);
      d.lines = {std::move(a), std::move(ma), std::move(b)};
      break;
    }
    case 5:
    case 6: {
      PaneLine rsv = Line("RSV", 0, n), k = Line("K", kLineColors[0], n, P(0)), dd = Line("D", kLineColors[1], n, P(0));
      PaneLine j = Line("J", kLineColors[2], n, P(0));
      // RSV is computed but not shown; J is filled only for kind 6.
      hc::KD(s, P(0), rsv.values.data(), k.values.data(), dd.values.data(), nullptr, kind == 6 ? j.values.data() : nullptr);
      d.lines = {std::move(k), std::move(dd)};
      if (kind == 6) d.lines.push_back(std::move(j));
      break;
    }
    case 7:
    case 9:
    case 12: {
      for (size_t i = 0; i < 2; ++i) {
        PaneLine l = Line(kind == 7 ? "BIAS" : kind == 9 ? "RSI" : "PSY", kLineColors[i], n, P(i));
        if (kind == 7) hc::BIAS(s, P(i), l.values.data());
        else if (kind == 9) hc::RSI(s, P(i), l.values.data());
        else hc::PSY(s, P(i), l.values.data());
        d.lines.push_back(std::move(l));
      }
      break;
    }
    case 8: {
      d.unit = Unit::Price;
      PaneLine macd = Line("MACD", 0xAFEEEE, n), dif = Line("Diff", 0xFFFF66, n), hist = Line("DEA", kRed, n);
      hc::MACD(s, P(0), P(1), P(2), macd.values.data(), dif.values.data(), nullptr, nullptr);
      // The histogram line is Diff minus MACD; marking it as a histogram makes PaneRange include
      // zero.
      for (size_t i = 0; i < n; ++i) hist.values[i] = dif.values[i] - macd.values[i];
      hist.histogram = true;
      d.lines = {std::move(macd), std::move(dif), std::move(hist)};
      break;
    }
    case 10: {
      for (size_t i = 0; i < 3; ++i) {
        PaneLine l = Line("WMSR", kLineColors[i], n, P(i));
        hc::WMSR(s, P(i), l.values.data());
        d.lines.push_back(std::move(l));
      }
      break;
    }
    case 11: {
      PaneLine ar = Line("AR", kLineColors[0], n, P(0)), br = Line("BR", kLineColors[1], n, P(1));
      hc::AR(s, P(0), ar.values.data());
      hc::BR(s, P(1), br.values.data());
      d.lines = {std::move(ar), std::move(br)};
      break;
    }
    case 13: {
      PaneLine pdi = Line("+DI", kLineColors[0], n, P(0)), mdi = Line("-DI", kLineColors[1], n, P(0)),
               adx = Line("ADX", kLineColors[2], n, P(0));
      hc::DMI(s, P(0), pdi.values.data(), mdi.values.data(), adx.values.data());
      d.lines = {std::move(pdi), std::move(mdi), std::move(adx)};
      break;
    }
    case 14:
      d.unit = Unit::Price;
      // Tower builds its blocks from the opens and closes; PaneRange reads block i with bar i,
      // taking its end and close.
      d.tower = Tower(s.open, s.close, n);
      break;
    case 15:
      d.unit = Unit::Price;
      d.candles = true;
      break;
    case 16: {
      d.unit = Unit::Count;
      PaneLine obv = Line("OBV", kLineColors[0], n);
      hc::OBV(s, 1, obv.values.data(), nullptr);
      d.lines = {std::move(obv)};
      break;
    }
    case 17: {
      d.unit = Unit::Price;
      d.candles = true;
      PaneLine sar = Line("SAR", kLineColors[1], n);
      hc::SAR(s, 0, sar.values.data());
      // The first ten SAR values are left out of both drawing and PaneRange.
      sar.from = std::min<size_t>(10, n);
      sar.dots = true;
      d.lines = {std::move(sar)};
      break;
    }
    // An unknown kind yields a pane with no lines, bars or candles.
    default:
      break;
  }
  return d;
}

// Returns false and leaves lo and hi untouched when no line, bar or block has a value in the
// range.
bool PaneRange(const PaneData& pane, size_t first, size_t count, int64_t& lo, int64_t& hi) {
  bool any = false;
  // The first value taken sets both bounds; later values widen them.
  auto take = [&](int64_t v) {
    if (!any) lo = hi = v, any = true;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  for (const PaneLine& l : pane.lines) {
    const size_t end = std::min(first + count, l.values.size());
    for (size_t i = std::max(first, l.from); i < end; ++i) take(l.values[i]);
    // Zero is added once any value of the pane has been taken, so histogram bars drawn from zero
    // fit.
    if (l.histogram && any) take(0);
  }
  const size_t barEnd = std::min(first + count, pane.bars.size());
  // Counts are read as unsigned 32-bit, so a stored value with the top bit set ranks as a large
  // count. For example, bars of 100 and 250 give lo 0 (zero is added below) and hi 250.
  for (size_t i = first; i < barEnd; ++i) take(static_cast<uint32_t>(pane.bars[i]));
  if (!pane.bars.empty() && any) take(0);
  const size_t towerEnd = std::min(first + count, pane.tower.size());
  for (size_t i = first; i < towerEnd; ++i) {
    take(pane.tower[i].end);
    take(pane.tower[i].close);
  }
  return any;
}

std::vector<ValueLabel> ValueLabels(const PaneData& pane, size_t i, const std::string& name, int decimals) {
  std::vector<ValueLabel> out;
  // A bar past a line's end reads as 0.
  auto at = [&](const PaneLine& l) { return i < l.values.size() ? l.values[i] : 0; };
  auto price = [&](int32_t v) { return Unscaled(v, decimals); };
  switch (pane.kind) {
    case 1:
    case 2:
    case 3:
      // Kinds 1-3 show the bar's count and each average as unsigned numbers with two decimals.
      if (i < pane.bars.size()) out.push_back({Format("%s=%.2f", name.c_str(), static_cast<double>(static_cast<uint32_t>(pane.bars[i]))), kWhite});
      for (const PaneLine& l : pane.lines)
        out.push_back({Format("%d%s=%.2f", l.period, "MA", static_cast<double>(static_cast<uint32_t>(at(l)))), l.color});
      break;
    case 4:
      out.push_back({Format("MTM%d=%.2f", pane.lines[0].period, price(at(pane.lines[0]))), pane.lines[0].color});
      // The average's period is zero-padded to three digits: 6 gives "006MA".
      out.push_back({Format("%03dMA=%.2f", pane.lines[1].period, price(at(pane.lines[1]))), pane.lines[1].color});
      out.push_back({Format("MTM%d=%.2f", pane.lines[2].period, price(at(pane.lines[2]))), pane.lines[2].color});
      break;
    case 8:
      // MACD values in the price unit, three decimals of the currency.
      for (const PaneLine& l : pane.lines) out.push_back({Format("%s: %.3f", l.name.c_str(), price(at(l))), l.color});
      break;
    case 9:
    case 10:
      // Ratio values are hundredths, so 5123 shows as 51.23; BIAS below keeps three decimals.
      for (const PaneLine& l : pane.lines) out.push_back({Format("%d: %.2f", l.period, Ratio(at(l))), l.color});
      break;
    case 7:
      for (const PaneLine& l : pane.lines) out.push_back({Format("%d: %.3f", l.period, Ratio(at(l))), l.color});
      break;
    case 11:
      for (const PaneLine& l : pane.lines) out.push_back({Format("%s%d=%.2f", l.name.c_str(), l.period, Ratio(at(l))), l.color});
      break;
    case 12:
      for (const PaneLine& l : pane.lines) out.push_back({Format("PSY%d=%.2f", l.period, Ratio(at(l))), l.color});
      break;
    case 16:
      out.push_back({Format("OBV  %d", at(pane.lines[0])), pane.lines[0].color});
      break;
    case 17:
      out.push_back({Format("SAR(10,2,20)  %.3f", price(at(pane.lines[0]))), pane.lines[0].color});
      break;
    case 14:
    case 15:
      out.push_back({name, kWhite});
      break;
    // Kinds 5, 6 and 13 land here, as would any kind not listed; a pane without lines gives no
    // labels.
    default:  // KD, KDJ, DMI
      for (const PaneLine& l : pane.lines) out.push_back({Format("%s=%.2f", l.name.c_str(), Ratio(at(l))), l.color});
      break;
  }
  return out;
}

}  // namespace pelicart::analysis
