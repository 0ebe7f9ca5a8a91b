// The K-line chart over 10,000 day bars, 600 of them visible (bar step 3), with MA1-MA6 on the
// price pane and four indicator panes (volume, MACD, KD, RSI), painted offscreen into an image
// of the chart's size.
//   BM_FullPaint:       lay out and paint the whole chart.
//   BM_Indicators:      recompute the averages and every pane's indicator over the 10,000 bars.
//   BM_Combine:         combine today's bar into the day table.
//   BM_RealtimeUpdate:  one real-time update: combine, recompute, lay out and paint.
// The update's split is BM_Combine + BM_Indicators (computing) against BM_FullPaint (painting).
// With --png PATH the painted chart is also written to PATH.
#include "rivez/coding.h"
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "analysis/chart_painter.h"
#include "analysis/core/chart_model.h"
#include "history_core/records.h"

namespace {
using namespace pelicart::analysis;
namespace hc = history_core;

constexpr int kBars = 10000;
constexpr size_t kVisible = 600;

// A tag-256 day file of kBars bars ending on 2026-03-02, a random walk.
std::string WriteFile(const std::string& dir) {
  std::vector<uint8_t> bytes(hc::kHeaderSize + hc::kBarV3Size * kBars);
  hc::FileHeader h;
  std::strcpy(h.code, "600000K");
  h.tag = hc::kTagDayV3;
  h.count = kBars;
  h.recordSize = hc::kBarV3Size;
  hc::EncodeHeader(h, bytes.data());
  std::mt19937 rng(11);
  int32_t price = 100000;
  const SimpleDate last{2026, 3, 2};
  for (int i = 0; i < kBars; ++i) {
    uint8_t* r = bytes.data() + hc::kHeaderSize + static_cast<size_t>(i) * hc::kBarV3Size;
    std::memcpy(r, "600000K", 7);
    const SimpleDate d = AddDays(last, i - kBars + 1);
    rivez::Store16LE(r + 18, static_cast<uint16_t>(d.year));
    r[20] = static_cast<uint8_t>(d.month);
    r[21] = static_cast<uint8_t>(d.day);
    const int32_t next = std::max<int32_t>(1000, price + static_cast<int32_t>(rng() % 2001) - 1000);
    const int32_t hi = std::max(price, next) + static_cast<int32_t>(rng() % 500);
    const int32_t lo = std::min(price, next) - static_cast<int32_t>(rng() % 500);
    const int32_t vol = 10000 + static_cast<int32_t>(rng() % 90000);
    const int32_t f[] = {price, hi, lo, next, vol, vol / 10, vol * 12, price, hi, lo, next, 0};
    for (size_t k = 0; k < 12; ++k) rivez::Store32LE(r + 24 + 4 * k, static_cast<uint32_t>(f[k]));
    price = next;
  }
  const std::string path = dir + "/600000K.day";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  return path;
}

class TodaySource : public hc::IRealtimeSource {
 public:
  bool TradingHours(std::string_view, int& open, int& close) const override {
    open = 570;
    close = 900;
    return true;
  }
  bool Today(std::string_view, hc::RealtimeDay& out) const override {
    out.year = 2026;
    out.month = 3;
    out.day = 3;
    out.open = base;
    out.high = base + 1000 + tick % 100;
    out.low = base - 1000;
    out.last = base + 500 + tick % 50;
    out.vol = 123456 + tick;
    out.amt = 1234567;
    out.ticks = 999;
    return true;
  }
  int tick = 0;
  int32_t base = 0;  // yesterday's close
};

struct Fixture {
  Fixture() : params(DefaultParams()), model(&params) {
    dir = std::filesystem::temp_directory_path() / ("bench_chart_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WriteFile(dir.string());
    model.layout = 4;
    model.paneKinds = {1, 8, 5, 9};
    model.step = 3;
    model.Load(dir.string(), "600000K", 100, nullptr);
    today.base = model.Bars().back().close;
    // A chart exactly wide enough for kVisible bars.
    const QSize probe(2000, 900);
    const int extra = probe.width() - PlotWidth(probe);
    area = QRect(0, 0, static_cast<int>(kVisible) * model.step + extra, 900);
    model.range.f = model.Count();
    model.range = Relayout(model.range, model.Count(), FitCount(PlotWidth(area.size()), model.step), false);
    image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    info.name = QStringLiteral("浦发银行");
    info.periodText = QStringLiteral("(日线)");
    info.kindNames << "" << "VOL" << "REC" << "AMT" << "MTM" << "KD" << "KDJ" << "BIAS" << "MACD" << "RSI";
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  void Paint() {
    QPainter p(&image);
    PaintChart(p, model, LayoutChart(model, area), info);
  }

  std::filesystem::path dir;
  TechParams params;
  ChartModel model;
  QRect area;
  QImage image;
  PaintInfo info;
  TodaySource today;
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FullPaint(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) f.Paint();
  state.counters["visible"] = static_cast<double>(f.model.range.Shown());
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_Indicators(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) f.model.Recompute();
  state.counters["bars"] = static_cast<double>(f.model.Count());
}
BENCHMARK(BM_Indicators)->Unit(benchmark::kMillisecond);

void BM_Combine(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    ++f.today.tick;
    benchmark::DoNotOptimize(f.model.Combine(f.today));
  }
}
BENCHMARK(BM_Combine)->Unit(benchmark::kMicrosecond);

void BM_RealtimeUpdate(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    ++f.today.tick;
    f.model.Combine(f.today);
    f.model.Recompute();
    f.model.range = Follow(f.model.range, f.model.Count());
    f.Paint();
  }
}
BENCHMARK(BM_RealtimeUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::string png;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      png = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (!png.empty()) {
    F().model.Combine(F().today);
    F().model.Recompute();
    F().model.range = Follow(F().model.range, F().model.Count());
    F().Paint();
    F().image.save(QString::fromStdString(png));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
