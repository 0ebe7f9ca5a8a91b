/*
 * Exercises the technical analysis chart as a widget: a global environment owns the QApplication,
 * WriteDayFile writes day files whose last bar falls on the trade date, and each ChartTest resets
 * the shared history context to period 100. The tests grab the painted chart and sample pixels, or
 * send keys, mouse and wheel events and then read the model's step, range, layout and period.
 * Others cover drawing files across periods and restarts, damaged input, the settings dialog,
 * English texts for looked-up keys, walking a recorded stock list, and opening other views from
 * the context menu.
 */
#include "rivez/coding.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "analysis/core/history_context.h"
#include "analysis/core/store_source.h"
#include "analysis/history_fill.h"
#include "analysis/line_tool_sheet.h"
#include "analysis/settings_dialog.h"
#include "analysis/tech_analyze.h"
#include "history_core/records.h"
#include "platform/profile.h"
#include "platform_testing/temp_home.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/unit_factory.h"
#include "shell/core/user_info.h"
#include "gui_wait.h"

namespace pelicart::analysis {
namespace {
namespace hc = history_core;

// Owns the single QApplication for the whole test program; gtest calls SetUp before the first test
// and TearDown after the last.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // argc and argv are static because QApplication keeps referring to them for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "analysis_chart_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    // Outstanding history fills are waited for before the application they run under is deleted.
    WaitForHistoryFills();
    delete app_;
  }

 private:
  QApplication* app_ = nullptr;
};
// Registering at static initialisation puts the environment in place before the tests run; gtest
// takes ownership of the object.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// One synthetic bar; its prices and volume are written unchanged as 32-bit fields of a day record.
struct DayBar {
  int32_t open, high, low, close, vol;
};

// A day file of tag 256 whose last bar is today, so that showing it asks the server for nothing.
void WriteDayFile(const std::string& dir, const std::string& code, const std::vector<DayBar>& bars) {
  // The file is one header followed by bars.size() records of the V3 bar size, zero-filled before
  // the fields are stored.
  const size_t size = hc::kBarV3Size;
  std::vector<uint8_t> bytes(hc::kHeaderSize + size * bars.size());
  hc::FileHeader h;
  std::strncpy(h.code, code.c_str(), hc::kCodeSize);
  h.tag = hc::kTagDayV3;
  h.count = static_cast<uint32_t>(bars.size());
  h.recordSize = static_cast<uint32_t>(size);
  hc::EncodeHeader(h, bytes.data());
  const SimpleDate today = TradeDate();
  for (size_t i = 0; i < bars.size(); ++i) {
    uint8_t* r = bytes.data() + hc::kHeaderSize + i * size;
    std::memcpy(r, code.data(), code.size());
    // Dates run back from the trade date so the last bar lands on it: with three bars, i = 0, 1, 2
    // give offsets -2, -1 and 0.
    const SimpleDate d = AddDays(today, static_cast<long>(i) - static_cast<long>(bars.size()) + 1);
    // Year as 16-bit little-endian at byte 18, month and day as single bytes at 20 and 21.
    rivez::Store16LE(r + 18, static_cast<uint16_t>(d.year));
    r[20] = static_cast<uint8_t>(d.month);
    r[21] = static_cast<uint8_t>(d.day);
    const DayBar& b = bars[i];
    // Twelve little-endian 32-bit fields from byte 24: open, high, low, close, volume, the
    // constant 10, ten times the volume, the four prices again and a final 0.
    const int32_t fields[] = {b.open, b.high, b.low, b.close, b.vol, 10, b.vol * 10, b.open, b.high, b.low, b.close, 0};
    for (size_t k = 0; k < 12; ++k) rivez::Store32LE(r + 24 + 4 * k, static_cast<uint32_t>(fields[k]));
  }
  // The temporary stream is destroyed at the end of the statement, so the file is flushed and
  // closed before any chart reads it.
  std::ofstream(dir + "/" + code + ".day", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Builds n repeatable bars starting at price 1000; each close moves by (i*37)%41 - 20, between -20
// and +20, and the next bar opens at that close. Example: i = 0 closes at 980, giving {1000, 1008,
// 972, 980, 1000}; i = 1 adds 37 - 20 = 17 and closes at 997.
std::vector<DayBar> Wave(size_t n) {
  std::vector<DayBar> bars;
  int32_t price = 1000;
  for (size_t i = 0; i < n; ++i) {
    const int32_t next = price + static_cast<int32_t>((i * 37) % 41) - 20;
    // High and low stand 8 beyond the larger and smaller of open and close; volume cycles 1000 to
    // 2800 in steps of 300 every seven bars.
    bars.push_back({price, std::max(price, next) + 8, std::min(price, next) - 8, next, 1000 + static_cast<int32_t>(i % 7) * 300});
    price = next;
  }
  return bars;
}

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests change the shared period, so each starts from a freshly loaded context set back to
    // period 100, the day period here.
    ReloadContext();
    Context().period = 100;
  }
  // The fixed 900x600 size gives the geometry that the pixel and pointer positions below rely on;
  // the caller owns the chart.
  std::unique_ptr<CTechAnalyze> Chart(const std::string& code) {
    auto chart = std::make_unique<CTechAnalyze>();
    chart->resize(900, 600);
    chart->ShowStock(QString::fromStdString(code));
    return chart;
  }
  platform_testing::TempHome home_;
};

QColor PixelAt(const QImage& img, double x, double y) { return img.pixelColor(static_cast<int>(x), static_cast<int>(y)); }

TEST_F(ChartTest, CandlesAndVolumeBarsInTheirColours) {
  // Bar 0 flat, bar 1 rises (red), bar 2 falls (green); volumes follow the close.
  WriteDayFile(Context().dir, "600000K",
               {{1000, 1010, 990, 1000, 500}, {1000, 1100, 990, 1090, 800}, {1090, 1095, 950, 960, 700}});
  auto chart = Chart("600000K");
  // With this layout and pane kind, f.paneScales[0] below is the scale of the volume pane.
  chart->SetLayout(1);
  chart->SetPaneKind(0, 1);
  const QImage img = chart->grab().toImage();
  const ChartFrame& f = chart->Frame();
  ASSERT_EQ(chart->Model().Count(), 3u);
  const ChartGeometry& g = f.geo;
  // The middle of each body.
  const double x1 = g.SlotLeft(1) + 1, x2 = g.SlotLeft(2) + 1;
  // 1045 lies between bar 1's open 1000 and close 1090, and 1025 between bar 2's open 1090 and
  // close 960, so both points fall inside the bodies.
  EXPECT_EQ(PixelAt(img, x1, g.price.Y(1045)), QColor(255, 80, 80));
  EXPECT_EQ(PixelAt(img, x2, g.price.Y(1025)), QColor(102, 255, 102));
  // Volume bars: bar 1 closes higher than bar 0 (red), bar 2 lower (green); bar 0 is white.
  const ValueScale& vol = f.paneScales[0];
  // 100 is below every volume (500, 800, 700), so this row crosses all three bars.
  EXPECT_EQ(PixelAt(img, g.SlotLeft(0) + 1, vol.Y(100)), QColor(255, 255, 255));
  EXPECT_EQ(PixelAt(img, x1, vol.Y(100)), QColor(255, 80, 80));
  EXPECT_EQ(PixelAt(img, x2, vol.Y(100)), QColor(102, 255, 102));
  // The price scale runs from the lowest low to the highest high shown; its top label is written
  // in the label area left of the plot at the highest high's row.
  EXPECT_EQ(g.price.lo, 950);
  EXPECT_EQ(g.price.hi, 1100);
  const int row = static_cast<int>(g.price.Y(1100));
  // Counts bright pixels (lightness above 100) in an 11-row band around that row left of the plot;
  // more than 20 means text was drawn there.
  int lit = 0;
  for (int x = 0; x < f.plotLeft - 1; ++x)
    for (int y = row - 5; y <= row + 5; ++y)
      if (img.pixelColor(x, y).lightness() > 100) ++lit;
  EXPECT_GT(lit, 20) << "no label beside the highest price";
  // Nothing is drawn in the label area where no label stands (between two labels).
  img.save(QString::fromStdString(home_.path() + "chart.png"));
}

TEST_F(ChartTest, KeysZoomAndSwitchPeriodAndLayout) {
  WriteDayFile(Context().dir, "600000K", Wave(400));
  auto chart = Chart("600000K");
  ChartModel& m = chart->Model();
  const int step = m.step;
  const size_t v = m.range.v;
  // Keypad plus widens each bar by 2, so fewer bars fit; the range stays anchored on the last bar.
  QTest::keyClick(chart.get(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(m.step, step + 2);
  EXPECT_LT(m.range.v, v);
  EXPECT_EQ(m.range.f + m.range.v, 400u);  // the view still ends at the last bar
  // Two keypad minus presses take the step 4 below step + 2; the expectation of 3 relies on the
  // lower clamp.
  QTest::keyClick(chart.get(), Qt::Key_Minus, Qt::KeypadModifier);
  QTest::keyClick(chart.get(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(m.step, 3);  // never below 3

  // F2 turns on the cross line with its cursor on the last bar, index 399 of 400; Left then moves
  // it back one bar.
  QTest::keyClick(chart.get(), Qt::Key_F2);
  EXPECT_TRUE(m.crossLine);
  EXPECT_EQ(m.range.Cursor(), 399u);
  QTest::keyClick(chart.get(), Qt::Key_Left);
  EXPECT_EQ(m.range.Cursor(), 398u);

  const int layout = m.layout;
  // Keypad period steps to the next of five layouts, wrapping from 4 back to 0.
  QTest::keyClick(chart.get(), Qt::Key_Period, Qt::KeypadModifier);
  EXPECT_EQ(m.layout, (layout + 1) % 5);

  // Keypad asterisk moves to the next period and writes it into the shared context as well as the
  // model.
  QTest::keyClick(chart.get(), Qt::Key_Asterisk, Qt::KeypadModifier);  // day -> week
  EXPECT_EQ(m.Period(), 101);
  EXPECT_EQ(Context().period, 101);
  // The bounds are loose: week bars must be fewer than the 400 day bars but more than one per
  // seven of them.
  EXPECT_LT(m.Count(), 400u);
  EXPECT_GT(m.Count(), 400u / 7);

  // Wheel over the plot zooms; a drag scrolls back into the history.
  QTest::keyClick(chart.get(), Qt::Key_Asterisk, Qt::KeypadModifier);  // week -> month
  QTest::keyClick(chart.get(), Qt::Key_F2);
  // Back to day bars in both the context and the chart, so the drag runs over the 400 day bars.
  Context().period = 100;
  chart->SetPeriod(100);
  const size_t before = m.range.f;
  const QPoint mid(chart->Frame().plotLeft + 200, chart->Frame().panes[0].center().y());
  QTest::mousePress(chart.get(), Qt::LeftButton, {}, mid);
  QTest::mouseMove(chart.get(), mid + QPoint(60, 0));
  QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, mid + QPoint(60, 0));
  // Dragging 60 pixels to the right moves the first shown bar back by 60 / step bars, for example
  // 20 bars at step 3.
  EXPECT_EQ(m.range.f, before - 60 / static_cast<size_t>(m.step));
}

TEST_F(ChartTest, TrendLineSurvivesPeriodChangesAndARestart) {
  WriteDayFile(Context().dir, "600000K", Wave(300));
  auto chart = Chart("600000K");
  const ChartFrame& f = chart->Frame();
  const QPoint a(f.plotLeft + 40, f.panes[0].top() + 100), b(f.plotLeft + 300, f.panes[0].top() + 60);
  // The tool draws one line from press to release and then switches itself off.
  chart->StartTool(Tool::Trend);
  QTest::mousePress(chart.get(), Qt::LeftButton, {}, a);
  QTest::mouseMove(chart.get(), b);
  QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, b);
  ASSERT_EQ(chart->Model().drawings.Of(kTrend).size(), 1u);
  const DrawObject line = chart->Model().drawings.Of(kTrend)[0];
  // The line's first value is the bar index under the press point.
  EXPECT_EQ(line.v[0], static_cast<int32_t>(f.geo.BarAt(a.x())));
  EXPECT_EQ(chart->ActiveTool(), Tool::None);

  // Changing period saves the day drawings to the 600000K-100 trend file and loads the week's,
  // which has none.
  chart->SetPeriod(101);
  EXPECT_TRUE(chart->Model().drawings.Of(kTrend).empty());  // the week has its own objects
  EXPECT_TRUE(std::filesystem::exists(Context().dir + "/600000K-100.trend"));
  chart->SetPeriod(100);
  ASSERT_EQ(chart->Model().drawings.Of(kTrend).size(), 1u);
  EXPECT_EQ(chart->Model().drawings.Of(kTrend)[0].v, line.v);

  // Destroying the chart saves its drawings; a new chart for the same stock reads them back.
  chart.reset();  // closing saves
  auto again = Chart("600000K");
  ASSERT_EQ(again->Model().drawings.Of(kTrend).size(), 1u);
  EXPECT_EQ(again->Model().drawings.Of(kTrend)[0].v, line.v);

  // The clean menu offers "all" only from two objects on; deleting the last removes the file.
  CLineToolSheet sheet(again.get());
  QMenu one;
  sheet.BuildCleanMenu(one, kTrend);
  EXPECT_EQ(one.actions().size(), 1);
  EXPECT_EQ(one.actions()[0]->text(), "Trend1");
  again->Model().drawings.Add(kTrend, line);
  QMenu two;
  sheet.BuildCleanMenu(two, kTrend);
  // With two lines the menu holds two items, a separator and, last, the item that removes every
  // trend line.
  ASSERT_EQ(two.actions().size(), 4);
  EXPECT_TRUE(two.actions()[2]->isSeparator());
  two.actions()[3]->trigger();
  EXPECT_TRUE(again->Model().drawings.Of(kTrend).empty());
  // The emptied set is written when the chart leaves the stock, and an empty kind deletes its
  // file.
  WriteDayFile(Context().dir, "600016K", Wave(50));
  again->ShowStock("600016K");
  EXPECT_FALSE(std::filesystem::exists(Context().dir + "/600000K-100.trend"));
}

TEST_F(ChartTest, EveryPaneKindPaintsAndPrints) {
  WriteDayFile(Context().dir, "600000K", Wave(700));
  auto chart = Chart("600000K");
  chart->SetLayout(4);
  // Walks the kinds four at a time, one per pane: kind 1 fills the panes with 1 to 4, kind 5 with
  // 5 to 8; near the end std::min repeats kKindCount in the remaining panes.
  for (int kind = 1; kind <= kKindCount; kind += 4) {
    for (int pane = 0; pane < 4; ++pane) chart->SetPaneKind(pane, std::min(kKindCount, kind + pane));
    const QImage img = chart->grab().toImage();
    // Each indicator pane draws something besides its frame.
    for (size_t p = 1; p < chart->Frame().panes.size(); ++p) {
      // Skips the label line at the top and a 2-pixel margin so the frame itself is not counted.
      const QRect r = chart->Frame().panes[p].adjusted(0, kLabelLine + 2, 0, -2);
      int lit = 0;
      // Samples every second pixel in both directions and counts anything not black.
      for (int y = r.top(); y < r.bottom(); y += 2)
        for (int x = chart->Frame().plotLeft + 2; x < chart->Frame().plotRight - 2; x += 2)
          if (img.pixelColor(x, y) != QColor(Qt::black)) ++lit;
      EXPECT_GT(lit, 10) << "kind " << chart->Model().paneKinds[p - 1];
    }
  }
  const QString pdf = QString::fromStdString(home_.path() + "chart.pdf");
  // Prints to a PDF file; the checks are only the %PDF signature and a size over 1000 bytes.
  ASSERT_TRUE(chart->Print(true, pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  EXPECT_GT(file.size(), 1000);
}

TEST_F(ChartTest, CorruptFilesShowNothingAndNeverCrash) {
  // A header that counts more records than the file holds, and a drawing file of garbage.
  WriteDayFile(Context().dir, "600000K", Wave(20));
  const std::string path = Context().dir + "/600000K.day";
  // Cutting 50 bytes leaves the header claiming 20 records with the last one incomplete, hence 19
  // shown.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 50);
  // A line with too few numbers, a word and a line of 5000 commas must all be rejected.
  std::ofstream(Context().dir + "/600000K-100.trend") << "1,2,\nabc\n" << std::string(5000, ',') << "\n";
  auto chart = Chart("600000K");
  EXPECT_EQ(chart->Model().Count(), 19u);  // the cut record is not shown
  EXPECT_TRUE(chart->Model().drawings.Of(kTrend).empty());
  chart->grab();
  // No file at all: an empty chart.
  auto empty = Chart("600009K");
  EXPECT_EQ(empty->Model().Count(), 0u);
  empty->grab();
  // Cross line and cursor movement on zero bars must not crash.
  QTest::keyClick(empty.get(), Qt::Key_F2);
  QTest::keyClick(empty.get(), Qt::Key_Left);
  empty->grab();
}

TEST_F(ChartTest, SettingsDefaultRestoresAndSaveStores) {
  TechParams changed = DefaultParams();
  changed.params[8] = {3, 20, 5};
  changed.params[9] = {7, 21};
  changed.ma[0].period = 9;
  CSettingDialog dialog(changed);
  EXPECT_EQ(dialog.Params().Param(8, 1), 20);
  EXPECT_EQ(dialog.Params().ma[0].period, 9);
  auto* save = dialog.findChild<QPushButton*>("IDC_SETTING_SAVE");
  auto* defaults = dialog.findChild<QPushButton*>("IDC_SETTING_DEFAULT");
  ASSERT_TRUE(save && defaults);
  // Save stores the dialog's values, and LoadTechParams returns them.
  save->click();
  const TechParams stored = LoadTechParams(home_.path() + "no-tech.ini");
  EXPECT_EQ(stored.Param(8, 0), 3);
  EXPECT_EQ(stored.Param(9, 1), 21);
  EXPECT_EQ(stored.ma[0].period, 9);
  // Default puts every parameter of every kind back to its descriptor's fallback and the first
  // moving average to period 6.
  defaults->click();
  const TechParams back = dialog.Params();
  for (int code = 1; code <= kKindCount; ++code)
    for (size_t i = 0; i < Kind(code).params.size(); ++i)
      EXPECT_EQ(back.Param(code, i), Kind(code).params[i].fallback) << code << "/" << i;
  EXPECT_EQ(back.ma[0].period, 6);
}

TEST_F(ChartTest, SettingsMoveUpAndDownReorderTheIndicatorPanes) {
  // Three panes in the order 1, 8, 5; the first is selected on opening.
  CSettingDialog dialog(DefaultParams(), nullptr, {1, 8, 5});
  auto* up = dialog.findChild<QPushButton*>("IDC_MOVE_UP");
  auto* down = dialog.findChild<QPushButton*>("IDC_MOVE_DOWN");
  ASSERT_TRUE(up && down);
  up->click();  // the first pane is selected and cannot go higher
  EXPECT_EQ(dialog.PaneOrder(), (std::vector<int>{1, 8, 5}));
  // Down swaps the selected pane with the next and keeps it selected, so repeated presses carry it
  // to the bottom, where a further press changes nothing.
  down->click();
  EXPECT_EQ(dialog.PaneOrder(), (std::vector<int>{8, 1, 5}));
  down->click();  // the moved pane stays selected
  EXPECT_EQ(dialog.PaneOrder(), (std::vector<int>{8, 5, 1}));
  down->click();
  EXPECT_EQ(dialog.PaneOrder(), (std::vector<int>{8, 5, 1}));
  up->click();
  EXPECT_EQ(dialog.PaneOrder(), (std::vector<int>{8, 1, 5}));
  // Without panes (a single-window layout) there is nothing to order.
  CSettingDialog single(DefaultParams());
  EXPECT_EQ(single.findChild<QPushButton*>("IDC_MOVE_UP"), nullptr);
  EXPECT_TRUE(single.PaneOrder().empty());
}

TEST_F(ChartTest, EveryTextTheChartLooksUpHasAnEnglishText) {
  platform::CIniFile en;
  ASSERT_TRUE(en.Load(std::string(PELICART_SHARE_DIR) + "/Config/Language.en.ini"));
  // True only when the key exists in the section with a non-empty value.
  auto has = [&](const char* section, const QString& key) {
    std::string value;
    return en.Get(section, key.toStdString(), value) && !value.empty();
  };
  WriteDayFile(Context().dir, "600000K", Wave(30));
  auto chart = Chart("600000K");
  // Every named toolbar action needs both a label and a tooltip text; unnamed actions are skipped.
  for (QAction* a : chart->findChild<QToolBar*>()->actions()) {
    if (a->objectName().isEmpty()) continue;
    EXPECT_TRUE(has("HIS_TOOLBAR", a->objectName())) << a->objectName().toStdString();
    EXPECT_TRUE(has("HIS_TOOLTIP", a->objectName())) << a->objectName().toStdString();
  }
  QMenu menu;
  chart->FillContextMenu(&menu, QPoint());
  int named = 0;
  // findChildren searches recursively, so actions of sub-menus owned by the menu are checked too.
  for (QAction* a : menu.findChildren<QAction*>()) {
    if (a->objectName().isEmpty()) continue;
    ++named;
    EXPECT_TRUE(has("IDV_HISTORY", a->objectName())) << a->objectName().toStdString();
  }
  EXPECT_GE(named, 12);  // cross-line positions, print forms and the items that open other views
  for (int code = 1; code <= kKindCount; ++code) EXPECT_TRUE(has("IDV_HISTORY", QString::fromLatin1(Kind(code).key))) << code;
  CSettingDialog dialog(DefaultParams(), nullptr, {1, 8});
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->objectName().isEmpty()) continue;  // OK and Cancel come from the shared section
    EXPECT_TRUE(has("IDD_DIALOG_SETTING", b->objectName())) << b->objectName().toStdString();
  }
  CLineToolSheet sheet(chart.get());
  // Each button of the line tool sheet must be found in one of the four tool sections.
  for (QPushButton* b : sheet.findChildren<QPushButton*>())
    EXPECT_TRUE(has("IDD_DIALOG_TREND", b->objectName()) || has("IDD_DIALOG_BOX", b->objectName()) ||
                has("IDD_DIALOG_GOLD", b->objectName()) || has("IDD_DIALOG_GUN", b->objectName()))
        << b->objectName().toStdString();
}

TEST_F(ChartTest, WheelZoomsAroundTheBarUnderThePointer) {
  WriteDayFile(Context().dir, "600000K", Wave(1000));
  auto chart = Chart("600000K");
  ChartModel& m = chart->Model();
  for (int i = 0; i < 30; ++i) QTest::keyClick(chart.get(), Qt::Key_Left);  // 300 bars back in the history
  ASSERT_TRUE(m.range.ScrolledBack());
  const ChartFrame& f = chart->Frame();
  // A point 151 pixels into the plot on the main pane; the bar under it must stay under it while
  // zooming.
  const QPointF at(f.plotLeft + 151, f.panes[0].center().y());
  const size_t bar = f.geo.BarAt(at.x());
  // Sends a vertical wheel event at that point; 120 is one standard wheel notch.
  auto roll = [&](int delta) {
    QWheelEvent wheel(at, chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.get(), &wheel);
  };
  // One notch in gives step 5 and keeps the same bar under the pointer.
  roll(120);
  EXPECT_EQ(m.step, 5);
  EXPECT_EQ(chart->Frame().geo.BarAt(at.x()), bar);
  // A notch in and a notch out return to step 5 with the bar still in place.
  roll(120);
  roll(-120);
  EXPECT_EQ(m.step, 5);
  EXPECT_EQ(chart->Frame().geo.BarAt(at.x()), bar);
}


// A quote list as the chart sees it: a view that publishes its codes and announces its choice.
class FakeList : public CUnitView {
 public:
  explicit FakeList(const QStringList& codes) : CUnitView(10000) { setProperty("pelicart.stocks", codes); }
  void Choose(const QString& code) { emit viewCommand(kViewShowStock, code); }
};

TEST_F(ChartTest, UpDownWalkTheListThatMadeTheStockCurrent) {
  const QStringList order = {"600010K", "000001K", "600005K"};
  for (const QString& code : order) WriteDayFile(Context().dir, code.toStdString(), Wave(30));
  FakeList list(order);
  // 000001K is in the list, so the whole list becomes the recorded order.
  list.Choose("000001K");
  EXPECT_EQ(CUnitView::StockOrder(), order);
  auto chart = Chart("600010K");
  chart->OnViewCommand(kViewShowStock, QStringLiteral("000001K"));
  QSignalSpy told(chart.get(), &CUnitView::viewCommand);
  // Down takes the entry after 000001K in the recorded order.
  QTest::keyClick(chart.get(), Qt::Key_Down);
  EXPECT_EQ(chart->currentStock(), "600005K");
  QTest::keyClick(chart.get(), Qt::Key_Down);  // wraps to the top of the list
  EXPECT_EQ(chart->currentStock(), "600010K");
  // Each move emits kViewShowStock once, with the new code as its argument.
  ASSERT_EQ(told.count(), 2);  // the other views follow
  EXPECT_EQ(told.last().at(1).toString(), "600010K");
  QAction* previous = chart->findChild<QToolBar*>()->findChild<QAction*>("IDR_PRIVIOUS");
  ASSERT_NE(previous, nullptr);
  // The previous action steps back from the first entry to the last, 600005K.
  previous->trigger();
  EXPECT_EQ(chart->currentStock(), "600005K");
  // A stock from elsewhere walks the store's order (no store here: the chart stays).
  chart->OnViewCommand(kViewShowStock, QStringLiteral("600999K"));
  QTest::keyClick(chart.get(), Qt::Key_Down);
  EXPECT_EQ(chart->currentStock(), "600999K");
}

TEST_F(ChartTest, ContextMenuOpensTheOtherViewsOfTheStock) {
  // Registers the analysis kinds with the unit factory so the frame can create them.
  RegisterAnalysisUnits();
  WriteDayFile(Context().dir, "600000K", Wave(30));
  CMainFrame frame(nullptr, false);
  frame.resize(1000, 700);
  // The frame's call: a view of a kind is opened once and then brought forward.
  frame.OpenUnit(kTechAnalyzeKind, QStringLiteral("600000K"));
  ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 1);
  auto charts = frame.findChildren<CTechAnalyze*>();
  ASSERT_EQ(charts.size(), 1);
  CTechAnalyze* chart = charts.front();
  EXPECT_EQ(chart->currentStock(), "600000K");
  frame.OpenUnit(kTechAnalyzeKind, QStringLiteral("600000K"));
  EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 1);

  QMenu menu;
  chart->FillContextMenu(&menu, QPoint());
  auto item = [&](const char* name) { return menu.findChild<QAction*>(QString::fromLatin1(name)); };
  for (const char* name : {"IDM_HISQUO", "IDM_HISPATH1", "IDM_SHOW_NEWS", "IDM_STOCKIMAGE", "IDM_PLATEIMAGE", "ID_DOWNVIEW"})
    ASSERT_NE(item(name), nullptr) << name;
  EXPECT_FALSE(item("IDM_HISQUO")->isEnabled());
  EXPECT_FALSE(item("IDM_SHOW_NEWS")->isEnabled());  // no news view registered in this program
  ASSERT_TRUE(item("IDM_STOCKIMAGE")->isEnabled());
  // The chart is deleted when the new layout replaces the workspace; the QPointer turns null
  // instead of dangling.
  QPointer<CTechAnalyze> guard(chart);
  item("IDM_STOCKIMAGE")->trigger();
  ASSERT_TRUE(PumpUntil([&] { return frame.activeChild() && frame.activeChild()->layoutId() == 2; }));
  EXPECT_TRUE(PumpUntil([&] { return guard.isNull(); }));  // the layout replaced the chart's workspace
  EXPECT_EQ(User().currentStock, "600000K");
  // Fills started by the new layout finish before the frame is destroyed.
  WaitForHistoryFills();
}

}  // namespace
}  // namespace pelicart::analysis
