// One chart's data and view state, free of any widget: the stock's table for the chart period
// (day table of tag-256 files with the adjusted prices as stored, or the one-minute table
// grouped to the period), the price pane's averages and overlay, the indicator panes, the
// visible range, and the drawing objects of the stock and period.
//
// Not thread-safe: the GUI thread owns a chart model. Filling the history file from the server
// (FillHistory) runs on a worker and touches only the file.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/core/drawings.h"
#include "analysis/core/fill_plan.h"
#include "analysis/core/pane_data.h"
#include "analysis/core/tech_params.h"
#include "analysis/core/visible_range.h"
#include "history_core/tables.h"

namespace pelicart::analysis {

// Adjusted prices apply with the right adjustment on, for day periods and longer, and not for
// codes beginning with "100".
bool UseAdjusted(bool revEx, int period, std::string_view code);

// Asks the server for history: (code, kind, count word, start date or empty, end date, directory)
// -> result code (0 success). The program passes KovaGetHistoryEx on a session.
using HistoryRequester =
    std::function<int(const std::string& code, int kind, int word, const std::string& start, const std::string& end,
                      const std::string& dir)>;

// Brings the file of code for period up to date by the rules of fill_plan.h. Returns the request's
// result, or 0 when nothing had to be asked. A failed request leaves the file as it was.
int FillHistory(const std::string& dir, const std::string& code, int period, const SimpleDate& today,
                const history_core::IRealtimeSource* rt, const HistoryRequester& request);

class ChartModel {
 public:
  explicit ChartModel(const TechParams* params);

  // Opens code's table for period from the history directory. A day file of another format than
  // tag 256 is not shown (its fill deletes and fetches it again).
  void Load(const std::string& dir, const std::string& code, int period, const history_core::IRealtimeSource* rt);
  // Shows the given bars instead (tests, benchmarks).
  void SetBars(const std::string& code, int period, std::vector<history_core::Bar> bars);
  // Combines today's bar (day periods, a trading exchange); true when the bars changed.
  bool Combine(const history_core::IRealtimeSource& rt);
  // Minute periods: the one-minute file's bars followed by today's one-minute bars (those after
  // the file's last bar), grouped into the period again. False for a day period.
  bool AppendToday(const std::vector<history_core::Bar>& today, const history_core::IRealtimeSource* rt);
  // Recomputes the averages, the overlay and every pane from the bars.
  void Recompute();

  const std::string& Code() const { return code_; }
  int Period() const { return period_; }
  const std::vector<history_core::Bar>& Bars() const;
  size_t Count() const { return Bars().size(); }
  bool Adjusted() const { return UseAdjusted(revEx, period_, code_); }
  history_core::BarSeries Series() const;
  // Open, high, low, close of bar i in the prices the chart shows.
  void Prices(size_t i, int32_t& o, int32_t& h, int32_t& l, int32_t& c) const;
  const TechParams& Params() const { return *params_; }

  // View state.
  VisibleRange range;
  int step = 3;
  bool crossLine = false;
  bool revEx = false;
  int layout = 4;                          // 0-4
  std::array<int, 4> paneKinds = {1, 8, 5, 9};  // volume, MACD, KD, RSI
  int overlay = 15;

  // Results of Recompute.
  std::vector<PaneLine> averages;
  PaneData overlayPane;  // kinds 16 and 17 over the price pane
  std::array<PaneData, 4> panes;

  // Drawing objects of the stock and period shown.
  DrawingSet drawings;
  std::string drawingDir;
  void LoadDrawings();
  void SaveDrawings() const;

 private:
  const TechParams* params_;
  std::string code_;
  int period_ = 100;
  std::unique_ptr<history_core::CDayTable> day_;
  std::unique_ptr<history_core::CMinTable> min_;
  std::vector<history_core::Bar> own_;
  std::vector<uint8_t> minuteFile_;  // the one-minute file as read, for AppendToday
};

}  // namespace pelicart::analysis
