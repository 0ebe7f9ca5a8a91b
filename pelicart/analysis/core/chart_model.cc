/*
 * Loads a stock's bars for one period and keeps the averages and indicator panes derived from
 * them. The bars come from a day table, a minute table built from an in-memory file image, or bars
 * handed to SetBars, and Bars() returns the first of these that is set. Load and SetBars replace
 * the source and then call Recompute. Combine and AppendToday change the bars without calling it.
 * FillHistory is a separate step that plans and requests missing history files.
 */
#include "analysis/core/chart_model.h"

#include <filesystem>
#include <system_error>

#include "analysis/core/periods.h"
#include "analysis/core/today_minutes.h"
#include "history_core/dates.h"

#include <cstring>

namespace pelicart::analysis {
namespace hc = history_core;

// Adjusted prices apply only to non-minute periods and to codes whose first three characters are
// not "100".
bool UseAdjusted(bool revEx, int period, std::string_view code) {
  return revEx && !IsMinutePeriod(period) && code.substr(0, 3) != "100";
}

int FillHistory(const std::string& dir, const std::string& code, int period, const SimpleDate& today,
                const hc::IRealtimeSource* rt, const HistoryRequester& request) {
  // Returns 87 before any file is read.
  if (!hc::IsSafeCode(code) || !IsValidPeriod(period)) return 87;
  FillInput in;
  in.period = period;
  in.today = today;
  // Points into whichever local table was loaded, so in.last must be filled while that table is
  // still alive.
  const hc::Bar* last = nullptr;
  hc::CDayTable day;
  hc::CMinTable min;
  if (IsMinutePeriod(period)) {
    min.Load(dir, code, period, rt);
    in.tag = min.Tag();
    in.count = min.Count();
    if (in.count) last = &min.At(in.count - 1);
  } else {
    day.Load(dir, code, DayTableParam(period), hc::CDayTable::Adjust::AsStored);
    in.tag = day.Tag();
    in.count = day.Count();
    if (in.count) last = &day.At(in.count - 1);
  }
  if (last) in.last = SimpleDate{last->year, last->month, last->day};
  const FillPlan plan = PlanFill(in);
  if (plan.deleteFile) {
    // Uses the error_code overload so a failed delete is ignored instead of throwing.
    std::error_code ec;
    std::filesystem::remove(hc::HistoryPath(dir, code, IsMinutePeriod(period) ? ".min" : ".day"), ec);
  }
  // Returns 0 when the plan needs no download or no requester was given.
  if (!plan.request || !request) return 0;
  return request(code, plan.kind, plan.word, plan.start, plan.end, dir);
}

ChartModel::ChartModel(const TechParams* params) : params_(params) {
  step = params->wpl;
  revEx = params->revEx;
  // A layout outside 0..4 falls back to 4. Recompute fills only that many panes.
  layout = params->taLineType >= 0 && params->taLineType <= 4 ? params->taLineType : 4;
  overlay = OverlayKind(params->lineLayout);
}

const std::vector<hc::Bar>& ChartModel::Bars() const {
  if (day_) return day_->Bars();
  if (min_) return min_->Bars();
  return own_;
}

hc::BarSeries ChartModel::Series() const {
  const auto& bars = Bars();
  return hc::BarSeries::Of(bars.data(), bars.size(), Adjusted(),
                           IsMinutePeriod(period_) ? hc::TypicalRule::Shift : hc::TypicalRule::Rounded);
}

void ChartModel::Prices(size_t i, int32_t& o, int32_t& h, int32_t& l, int32_t& c) const {
  const hc::Bar& b = Bars()[i];
  if (Adjusted()) o = b.ropen, h = b.rhigh, l = b.rlow, c = b.rclose;
  else o = b.open, h = b.high, l = b.low, c = b.close;
}

void ChartModel::Load(const std::string& dir, const std::string& code, int period, const hc::IRealtimeSource* rt) {
  code_ = code;
  period_ = IsValidPeriod(period) ? period : kPeriodDay;
  day_.reset();
  min_.reset();
  own_.clear();
  minuteFile_.clear();
  if (IsMinutePeriod(period_)) {
    const std::string path = hc::HistoryPath(dir, code, ".min");
    // If the read fails, minuteFile_ is left empty and the table is built from the empty image.
    if (path.empty() || !hc::ReadHistoryFile(path, minuteFile_)) minuteFile_.clear();
    auto t = std::make_unique<hc::CMinTable>();
    t->LoadImage(minuteFile_, code, period_, rt);
    // Any other tag leaves min_ null. Because own_ was cleared, Bars() then yields an empty
    // series.
    if (t->Tag() == 0 || t->Tag() == hc::kTagMin1V2) min_ = std::move(t);
  } else {
    auto t = std::make_unique<hc::CDayTable>();
    t->Load(dir, code, DayTableParam(period_), hc::CDayTable::Adjust::AsStored);
    if (t->Tag() == 0 || t->Tag() == hc::kTagDayV3) day_ = std::move(t);
  }
  Recompute();
}

void ChartModel::SetBars(const std::string& code, int period, std::vector<hc::Bar> bars) {
  code_ = code;
  period_ = IsValidPeriod(period) ? period : kPeriodDay;
  day_.reset();
  min_.reset();
  // With day_ and min_ reset, Bars() returns own_.
  own_ = std::move(bars);
  Recompute();
}

bool ChartModel::Combine(const hc::IRealtimeSource& rt) {
  if (!day_) return false;
  return day_->CombineRealtime(rt);
}

bool ChartModel::AppendToday(const std::vector<hc::Bar>& today, const hc::IRealtimeSource* rt) {
  if (!IsMinutePeriod(period_) || !min_) return false;
  hc::ImageView view;
  hc::FileHeader header;
  size_t size = hc::kBarSize;
  size_t count = 0;
  const uint8_t* records = nullptr;
  // An image that parses keeps its header and record size, but records shorter than kBarSize are
  // refused. Otherwise a fresh header with the code and the minute tag is used.
  if (hc::ParseImage(minuteFile_, view)) {
    if (view.recordSize < hc::kBarSize) return false;
    header = view.header;
    size = view.recordSize;
    count = view.count;
    records = view.records;
  } else {
    std::strncpy(header.code, code_.c_str(), hc::kCodeSize - 1);
    header.tag = hc::kTagMin1V2;
  }
  // Only minutes after the file's last bar.
  int64_t last = -1;
  if (count > 0) {
    const hc::Bar b = hc::DecodeBar(records + (count - 1) * size, size);
    // Minute serial = day serial × 1440 + hour × 60 + minute. Example: day serial 1 at 09:31 gives
    // 1440 + 571 = 2011. Only later bars are added. With no stored records, last is −1.
    last = hc::DaySerial(b.year, b.month, b.day) * 1440 + b.hour * 60 + b.minute;
  }
  std::vector<const hc::Bar*> add;
  for (const hc::Bar& b : today)
    if (hc::DaySerial(b.year, b.month, b.day) * 1440 + b.hour * 60 + b.minute > last) add.push_back(&b);
  header.count = static_cast<uint32_t>(count + add.size());
  header.recordSize = static_cast<uint32_t>(size);
  // The zero-filled image holds the header and then count + add.size() records. Old records are
  // copied byte for byte, and new ones are encoded after them.
  std::vector<uint8_t> image(hc::kHeaderSize + (count + add.size()) * size, 0);
  hc::EncodeHeader(header, image.data());
  if (count) std::memcpy(image.data() + hc::kHeaderSize, records, count * size);
  for (size_t i = 0; i < add.size(); ++i)
    EncodeMinuteRecord(*add[i], code_, image.data() + hc::kHeaderSize + (count + i) * size);
  auto t = std::make_unique<hc::CMinTable>();
  t->LoadImage(image, code_, period_, rt);
  min_ = std::move(t);
  return true;
}

void ChartModel::Recompute() {
  const hc::BarSeries s = Series();
  const auto& bars = Bars();
  // A strided view over each Bar's rec field, one sizeof(Bar) apart. It is empty when there are no
  // bars.
  const hc::Column rec = bars.empty() ? hc::Column() : hc::Column(&bars[0].rec, sizeof(hc::Bar));
  averages = ComputeAverages(s, *params_);
  overlayPane = overlay > kPlainK ? ComputePane(overlay, s, rec, *params_) : PaneData{};
  // Panes at or beyond layout are reset to an empty PaneData.
  for (size_t i = 0; i < panes.size(); ++i)
    panes[i] = i < static_cast<size_t>(layout) ? ComputePane(paneKinds[i], s, rec, *params_) : PaneData{};
}

void ChartModel::LoadDrawings() { drawings.Load(DrawingBase(drawingDir, code_, period_)); }
void ChartModel::SaveDrawings() const {
  // Without a loaded code there is no path to save under.
  if (code_.empty()) return;
  drawings.Save(DrawingBase(drawingDir, code_, period_));
}

}  // namespace pelicart::analysis
