/*
 * Shows one stock's history as a chart with indicator panes and user drawings, and turns keys,
 * wheel and mouse input into scrolling, zooming, cursor moves and drawing placement. model_ holds
 * the bars, the visible range, the drawings and the settings. frame_ caches the layout LayoutChart
 * derives from the model and the area below the tool bar, so every change of range or data lays it
 * out again before update(). Showing a stock loads the local table plus today's data, then starts
 * a server fill and a news update whose results return on the GUI thread.
 */
#include "analysis/tech_analyze.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>

#include "analysis/core/history_context.h"
#include "analysis/core/pane_layout.h"
#include "analysis/core/periods.h"
#include "analysis/core/store_source.h"
#include "analysis/history_fill.h"
#include "platform/home.h"
#include "platform/registry.h"
#include "feedlink/notify_queue.h"
#include "info/core/history_news.h"
#include "kova/kova.h"
#include "quarry/quote_store.h"
#include "shell/child_frame.h"
#include "shell/core/unit_kinds.h"
#include "shell/main_frame.h"
#include "shell/tr.h"
#include "shell/unit_factory.h"
#include "zel/notify.h"

namespace pelicart::analysis {

CTechAnalyze::CTechAnalyze(QWidget* parent) : CUnitView(kTechAnalyzeKind, parent), model_(&Context().params) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
  model_.drawingDir = Context().dir;
  BuildToolBar();
  // Once per run: without tech.ini the charts use the registry's parameters and the defaults.
  static bool warned = false;
  if (!Context().params.fileLoaded && !warned) {
    warned = true;
    auto* box = new QMessageBox(QMessageBox::Warning, Tr("IDV_HISTORY", "TITLE", "技术分析"),
                                Tr("IDV_HISTORY", "TECHINI_MSG", "无法打开参数文件：") +
                                    QString::fromStdString(platform::AppPath("Config/tech.ini")),
                                QMessageBox::Ok, this);
    // The warning is non-modal, parented to the chart and deletes itself on close; showing it
    // through a queued call lets the constructor finish first.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    QMetaObject::invokeMethod(box, &QWidget::show, Qt::QueuedConnection);
  }
}

CTechAnalyze::~CTechAnalyze() { model_.SaveDrawings(); }

// A geometry's bottom edge is inclusive, hence the +1: a 30-pixel tool bar at y=0 ends at 29, so
// the chart starts at 30.
QRect CTechAnalyze::ChartArea() const {
  const int top = toolBar_ ? toolBar_->geometry().bottom() + 1 : 0;
  return QRect(0, top, width(), height() - top);
}

PaintInfo CTechAnalyze::Info(bool monochrome) const {
  PaintInfo info;
  info.name = name_;
  info.decimals = decimals_;
  info.monochrome = monochrome;
  info.crossPrice = crossPrice_;
  info.selectedPane = selectedPane_;
  info.kindNames << QString();
  for (int code = 1; code <= kKindCount; ++code)
    info.kindNames << Tr("IDV_HISTORY", Kind(code).key, Kind(code).name);
  const int period = model_.Period();
  if (IsMinutePeriod(period))
    info.periodText = QStringLiteral("(%1%2)").arg(period).arg(Tr("IDV_HISTORY", "TAL_MIN", "分钟"));
  else if (period == kPeriodWeek)
    info.periodText = QStringLiteral("(%1)").arg(Tr("IDV_HISTORY", "TAL_WEEK", "周线"));
  else if (period == kPeriodMonth)
    info.periodText = QStringLiteral("(%1)").arg(Tr("IDV_HISTORY", "TAL_MON", "月线"));
  else
    info.periodText = QStringLiteral("(%1)").arg(Tr("IDV_HISTORY", "TAL_DAY", "日线"));
  info.revExText = Tr("IDV_HISTORY", "REVERSEX", "复权");
  info.boxCaptions << Tr("IDV_HISTORY", "DATE", "日期") << Tr("IDV_HISTORY", "OPEN", "开盘")
                   << Tr("IDV_HISTORY", "HIGH", "最高") << Tr("IDV_HISTORY", "LOW", "最低")
                   << Tr("IDV_HISTORY", "PRICE", "收盘") << Tr("IDV_HISTORY", "VOLUME", "成交量")
                   << Tr("IDV_HISTORY", "AMOUNT", "金额");
  info.amountUnit = Tr("KAV_UNIT", "TENTHOUSAND", "万");
  info.newsMarks = Marks();
  info.notice = newsNotice_;
  return info;
}

// The old stock's drawings are saved before the model changes. drawingDir must be set before
// LoadDrawings, and ResetView needs the new bar count, so the order of these steps matters.
void CTechAnalyze::ShowStock(const QString& code) {
  model_.SaveDrawings();
  const std::string c = code.trimmed().toStdString();
  handle_ = RdmGetStockCtxByID(c.c_str());
  decimals_ = StockDecimals(c);
  name_ = QString::fromStdString(StockName(c));
  model_.drawingDir = Context().dir;
  OpenTable(c, Context().period);
  model_.LoadDrawings();
  ResetView();
  update();
  StartFill();
  StartNewsUpdate();
}

std::vector<NewsMark> CTechAnalyze::Marks() const { return NewsMarks(model_.Bars(), model_.Period(), newsDays_); }

void CTechAnalyze::ReadNewsDays() {
  newsDays_.clear();
  if (!model_.Code().empty()) newsDays_ = info::NewsDays(info::HistoryNewsTable(model_.Code(), Context().dir));
}

void CTechAnalyze::StartNewsUpdate() {
  newsNotice_.clear();
  ReadNewsDays();
  // The stored news days are read before the update, so marks appear at once even if the update
  // later fails.
  if (model_.Code().empty()) return;
  const std::string code = model_.Code(), dir = Context().dir;
  const SimpleDate t = TradeDate();
  const info::Ymd trade{t.year, t.month, t.day};
  const bool tradingDay = RdmIsTradeDay() != 0;
  QPointer<CTechAnalyze> self(this);
  // Runs on the global pool, separate from the fill pool, with code and directory copied in, since
  // the chart may switch stock or close in the meantime.
  QThreadPool::globalInstance()->start([self, code, dir, trade, tradingDay] {
    info::HistoryNewsTable table(code, dir);
    const int status = info::UpdateHistoryTitles(table, trade, tradingDay, info::QueryGatewayNews);
    const std::string error = status == 0 ? std::string() : info::HistoryNewsError(status);
    // Back on the GUI thread through the application object; the chart is checked there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, code, error] {
          if (!self) return;
          // Every finished update is counted, but a result for a stock no longer shown is
          // otherwise dropped.
          ++self->newsDone_;
          if (self->model_.Code() != code) return;
          self->ReadNewsDays();
          self->newsNotice_ = QString::fromStdString(error);
          self->update();
          emit self->changed();
        },
        Qt::QueuedConnection);
  });
}

void CTechAnalyze::OpenHistoryNews(int day) {
  const QString code = currentStock();
  auto* frame = qobject_cast<CMainFrame*>(window());
  if (!frame || code.isEmpty()) return;
  // With the cross line on and no day given, the cursor bar's date is used, packed as year*10000 +
  // month*100 + day.
  if (day == 0 && model_.crossLine && model_.Count() > 0) {
    const auto& b = model_.Bars()[model_.range.Cursor()];
    day = b.year * 10000 + b.month * 100 + b.day;
  }
  // The frame may replace this chart's child: it acts once the current event has returned.
  QPointer<CMainFrame> target(frame);
  QTimer::singleShot(0, frame, [target, code, day] {
    if (!target) return;
    target->OpenUnit(kUnitHisNewsContent, code);
    if (day != 0)
      if (CChildFrame* child = target->activeChild()) child->BroadcastViewCommand(kViewNewsDay, day);
  });
}

void CTechAnalyze::StartFill() {
  if (model_.Code().empty()) return;
  const std::string code = model_.Code();
  const int period = model_.Period();
  // The callback runs only while the chart exists; a fill for a stock or period no longer shown is
  // still counted and signalled, but does not reload.
  StartHistoryFill(Context().dir, code, period, this, [this, code, period](int) {
    ++fillsDone_;
    if (model_.Code() == code && model_.Period() == period) Reload();
    emit changed();
  });
}

void CTechAnalyze::Reload() { LoadCurrent(true); }

void CTechAnalyze::OpenTable(const std::string& code, int period) {
  model_.Load(Context().dir, code, period, &StoreSource());
  TakeToday();
}

// Returns whether today's data changed the model; callers use this to skip relayout and repaint,
// and an empty code changes nothing.
bool CTechAnalyze::TakeToday() {
  const std::string& code = model_.Code();
  if (code.empty()) return false;
  // Minute charts append the day's minutes from the ticker tape; day, week and month charts
  // combine today's bar while the stock's exchange trades.
  bool changed = false;
  if (IsMinutePeriod(model_.Period())) {
    const auto today = MinuteBarsFromTape(StoreTape(code), TradeDate());
    changed = !today.empty() && model_.AppendToday(today, &StoreSource());
  } else {
    changed = ExchangeTrading(code) && model_.Combine(StoreSource());
  }
  if (changed) model_.Recompute();
  return changed;
}

void CTechAnalyze::LoadCurrent(bool keepView) {
  // The old range is taken before OpenTable replaces the data. When keepView is set and the old n
  // is above zero, the visible count is refitted to the current width and Follow adjusts the range
  // to the new bar count; otherwise the view resets.
  const VisibleRange old = model_.range;
  OpenTable(model_.Code(), model_.Period());
  if (keepView && old.n > 0) {
    // A view at the last bar moves on to the new last bar; one scrolled back stays where it is.
    VisibleRange r = old;
    r.v = FitCount(PlotWidth(ChartArea().size()), model_.step);
    model_.range = Follow(r, model_.Count());
    frame_ = LayoutChart(model_, ChartArea());
  } else {
    ResetView();
  }
  update();
}

void CTechAnalyze::ResetView() {
  // A newly shown series opens at its last bar, with the cursor on it.
  model_.range = VisibleRange{};
  model_.range.f = model_.Count();
  Relayout();
}

// The visible count follows from the plot width and the bar step, and frame_ is laid out again
// from the new range, so this must run after any change of size, step or data.
void CTechAnalyze::Relayout() {
  model_.range = analysis::Relayout(model_.range, model_.Count(), FitCount(PlotWidth(ChartArea().size()), model_.step),
                                    model_.crossLine);
  frame_ = LayoutChart(model_, ChartArea());
}

// Invalid periods are ignored. The period also becomes the shared context period, and drawings are
// saved before the table changes and loaded after, as in ShowStock.
void CTechAnalyze::SetPeriod(int period) {
  if (!IsValidPeriod(period)) return;
  model_.SaveDrawings();
  SetContextPeriod(period);
  OpenTable(model_.Code(), period);
  model_.LoadDrawings();
  ResetView();
  update();
  StartFill();
}

void CTechAnalyze::SetLayout(int layout) {
  // Values are clamped to 0..4, so 7 becomes 4, and the clamped value is what goes to the
  // registry.
  model_.layout = std::clamp(layout, 0, 4);
  platform::RegSetDword("Software\\Brantel\\Vizir\\TALINE", "TALineType", static_cast<uint32_t>(model_.layout));
  model_.Recompute();
  Relayout();
  update();
}

void CTechAnalyze::SetPaneKind(int pane, int kind) {
  if (pane < 0 || pane >= 4 || !IsOfferedKind(kind)) return;
  model_.paneKinds[static_cast<size_t>(pane)] = kind;
  model_.Recompute();
  Relayout();
  update();
}

// Switching the cross line on re-derives the range so the cursor fits in it; switching it off
// keeps the range and only lays out the frame again.
void CTechAnalyze::ToggleCrossLine() {
  model_.crossLine = !model_.crossLine;
  if (model_.crossLine) Relayout();
  frame_ = LayoutChart(model_, ChartArea());
  update();
}

// The setting goes both to the shared context and to storage, so charts opened later start with
// it.
void CTechAnalyze::ToggleRevEx() {
  model_.revEx = !model_.revEx;
  Context().params.revEx = model_.revEx;
  StoreRevEx(model_.revEx);
  model_.Recompute();
  frame_ = LayoutChart(model_, ChartArea());
  update();
}

// A step that ZoomStep leaves unchanged does nothing; otherwise the new step is shared through the
// context and stored.
void CTechAnalyze::Zoom(int delta) {
  const int next = ZoomStep(model_.step, delta);
  if (next == model_.step) return;
  model_.step = next;
  Context().params.wpl = next;
  StoreStep(next);
  Relayout();
  update();
}

void CTechAnalyze::RealtimeUpdate() {
  if (!TakeToday()) return;
  model_.range = Follow(model_.range, model_.Count());
  frame_ = LayoutChart(model_, ChartArea());
  update();
}

// Notes only set dirty_, and the actual work runs once per batch in OnNotesDrained. A chart
// without a stock context (handle -1) ignores every note, and a quotes-loaded note looks the
// context up again from the code.
void CTechAnalyze::OnNotify(const feedlink::Note& note) {
  if (handle_ == -1) return;
  if ((note.code == zel::kMsgBid || note.code == zel::kMsgAsked || note.code == zel::kMsgVol) && note.param == handle_)
    dirty_ = true;
  if (note.code == zel::kMsgQuotesLoaded) {
    handle_ = RdmGetStockCtxByID(model_.Code().c_str());
    dirty_ = true;
  }
}

void CTechAnalyze::OnNotesDrained() {
  if (!dirty_) return;
  dirty_ = false;
  RealtimeUpdate();
}

void CTechAnalyze::OnViewCommand(int code, const QVariant& arg) {
  if (code != kViewShowStock) return;
  // Up/Down walk the list the stock was chosen from; a stock from elsewhere walks the store.
  const QStringList order = CUnitView::StockOrder();
  stockList_ = order.contains(arg.toString().trimmed()) ? order : QStringList();
  ShowStock(arg.toString());
}

// Lays out its own frame for the given area and leaves frame_ untouched, so painting elsewhere
// does not disturb the on-screen layout.
void CTechAnalyze::Render(QPainter& p, const QRect& area, bool monochrome) {
  const ChartFrame f = LayoutChart(model_, area);
  PaintChart(p, model_, f, Info(monochrome));
}

void CTechAnalyze::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  PaintChart(p, model_, frame_, Info(false));
}

void CTechAnalyze::resizeEvent(QResizeEvent*) {
  // The tool bar is placed first, because ChartArea reads its bottom edge for the new layout.
  if (toolBar_) toolBar_->setGeometry(0, 0, width(), toolBar_->sizeHint().height());
  Relayout();
}

void CTechAnalyze::closeEvent(QCloseEvent* event) {
  model_.SaveDrawings();
  CUnitView::closeEvent(event);
}

// Walks the chosen list or, if that is empty, every stock ID the store returns, wrapping at both
// ends: with 5 stocks and the first one shown, delta -1 gives (0-1+5)%5 = 4. A current stock
// missing from the list shows the first item, and the new code is also sent as a view command.
void CTechAnalyze::StepStock(int delta) {
  QStringList list = stockList_;
  const QString current = currentStock();
  if (list.isEmpty()) {
    const int count = static_cast<int>(RdmGetStockCount());
    for (int row = 0; row < count; ++row) {
      char id[32] = {};
      unsigned long size = sizeof id;
      if (RdmGetStockID(RdmGetStockCtxByIter(row), id, &size)) list << QString::fromLatin1(id);
    }
  }
  if (list.isEmpty()) return;
  int at = static_cast<int>(list.indexOf(current));
  at = at < 0 ? 0 : (at + delta + static_cast<int>(list.size())) % static_cast<int>(list.size());
  ShowStock(list[at]);
  emit viewCommand(kViewShowStock, list[at]);
}

void CTechAnalyze::MoveCursorTo(double x) {
  if (model_.Count() == 0) return;
  const size_t bar = frame_.geo.BarAt(x);
  model_.range.c = bar - model_.range.f;
  update();
}

// Bounds are inclusive, and -1 means the point lies in no pane; pane 0 is where drawings, news
// marks and cursor clicks act.
int CTechAnalyze::PaneAt(int y) const {
  for (size_t k = 0; k < frame_.panes.size(); ++k)
    if (y >= frame_.panes[k].top() && y <= frame_.panes[k].bottom()) return static_cast<int>(k);
  return -1;
}

void CTechAnalyze::keyPressEvent(QKeyEvent* event) {
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_End: ToggleRevEx(); return;
    case Qt::Key_F2: ToggleCrossLine(); return;
    case Qt::Key_Up: StepStock(-1); return;
    case Qt::Key_Down: StepStock(1); return;
    case Qt::Key_Home: ChooseStock(); return;
    case Qt::Key_F7: ChooseLayoutMenu(mapToGlobal(QPoint(width() / 2, height() / 3))); return;
    case Qt::Key_Escape: tool_ = Tool::None; press_.reset(); update(); return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int d = event->key() == Qt::Key_Left ? -1 : 1;
      // The cursor moves one bar, and the view scrolls one bar when the cursor leaves it: with
      // f=100 and v=50, Right from cursor 149 reaches 150 and scrolls. The series ends stop the
      // cursor; without the cross line, the view scrolls ten bars instead.
      if (model_.crossLine && model_.Count() > 0) {
        const long cursor = static_cast<long>(model_.range.Cursor()) + d;
        if (cursor < 0 || cursor >= static_cast<long>(model_.Count())) return;
        if (cursor < static_cast<long>(model_.range.f)) model_.range = Scroll(model_.range, -1);
        else if (cursor >= static_cast<long>(model_.range.f + model_.range.v)) model_.range = Scroll(model_.range, 1);
        model_.range.c = static_cast<size_t>(cursor) - model_.range.f;
      } else {
        model_.range = Scroll(model_.range, d * 10);
      }
      frame_ = LayoutChart(model_, ChartArea());
      update();
      return;
    }
    default: break;
  }
  // Any keypad key reaches this switch, so the asterisk and period act only from the keypad, while
  // plus and minus act from either.
  if (keypad || event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) {
    switch (event->key()) {
      case Qt::Key_Plus: Zoom(2); return;
      case Qt::Key_Minus: Zoom(-2); return;
      case Qt::Key_Asterisk: SetPeriod(NextPeriod(model_.Period())); return;
      case Qt::Key_Period: SetLayout(NextLayout(model_.layout)); return;
      default: break;
    }
  }
  CUnitView::keyPressEvent(event);
}

void CTechAnalyze::wheelEvent(QWheelEvent* event) {
  // Rolling forward widens the bars (zooms in on the pointer), backward narrows them.
  const int delta = event->angleDelta().y() > 0 ? 2 : event->angleDelta().y() < 0 ? -2 : 0;
  const int next = ZoomStep(model_.step, delta);
  if (next == model_.step || model_.Count() == 0) return;
  const double x = event->position().x();
  // The bar slots under the pointer before and after the zoom let ZoomAround keep the same bar
  // there: 60 pixels into the plot, step 6 gives slot 10 and step 8 gives slot 7.
  const size_t slot = static_cast<size_t>(std::max(0.0, (x - frame_.plotLeft) / model_.step));
  const size_t newSlot = static_cast<size_t>(std::max(0.0, (x - frame_.plotLeft) / next));
  model_.step = next;
  Context().params.wpl = next;
  StoreStep(next);
  model_.range = ZoomAround(model_.range, FitCount(PlotWidth(ChartArea().size()), next), slot, newSlot);
  frame_ = LayoutChart(model_, ChartArea());
  update();
}

void CTechAnalyze::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() != Qt::LeftButton) return;
  const QPointF pos = event->position();
  const int pane = PaneAt(static_cast<int>(pos.y()));
  if (pane > 0) selectedPane_ = pane - 1;
  // With a tool chosen, a press in the price area only records the start point; Gann objects need
  // a single point and are placed at once, while the others are placed on release.
  if (tool_ != Tool::None && pane == 0) {
    press_ = pos;
    if (tool_ == Tool::GannUp || tool_ == Tool::GannDown) PlaceObject(pos, pos);
    return;
  }
  if (model_.crossLine && pane == 0) MoveCursorTo(pos.x());
  dragging_ = true;
  dragLast_ = pos;
  update();
}

void CTechAnalyze::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    // Scrolls by whole bars and keeps the leftover pixels: at step 6, a 20-pixel move left gives
    // lround(3.33) = 3 bars and shifts dragLast_ by 18, so 2 pixels carry over.
    const long bars = static_cast<long>(std::lround((dragLast_.x() - pos.x()) / model_.step));
    if (bars != 0) {
      model_.range = Scroll(model_.range, bars);
      dragLast_.setX(dragLast_.x() - bars * model_.step);
      frame_ = LayoutChart(model_, ChartArea());
      update();
    }
    return;
  }
  if (model_.crossLine && !press_) MoveCursorTo(pos.x());
}

void CTechAnalyze::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (press_ && event->button() == Qt::LeftButton) {
    const QPointF from = *press_;
    press_.reset();
    if (tool_ != Tool::GannUp && tool_ != Tool::GannDown) PlaceObject(from, event->position());
  }
}

void CTechAnalyze::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (event->button() != Qt::LeftButton || tool_ != Tool::None || PaneAt(static_cast<int>(pos.y())) != 0) {
    CUnitView::mouseDoubleClickEvent(event);
    return;
  }
  // The scan stops at the first mark past the view, which relies on Marks() listing bars in
  // ascending order.
  for (const NewsMark& mark : Marks()) {
    if (mark.bar < frame_.geo.first) continue;
    if (mark.bar >= frame_.geo.first + frame_.geo.shown) break;
    // A little slack around the small mark.
    if (NewsMarkRect(model_, frame_.geo, mark.bar).adjusted(-2, -2, 2, 2).contains(pos)) {
      OpenHistoryNews(mark.day);
      return;
    }
  }
}

// Converts the pixel points into an object through the current frame geometry. The tool is cleared
// before Add, so an object that Add rejects still ends the tool, and a message is shown.
void CTechAnalyze::PlaceObject(QPointF a, QPointF b) {
  const ChartGeometry& g = frame_.geo;
  if (model_.Count() == 0 || g.shown == 0) return;
  DrawKind kind = kTrend;
  DrawObject obj;
  const PointF pa{a.x(), a.y()}, pb{b.x(), b.y()};
  switch (tool_) {
    case Tool::Trend: obj = TrendFromPixels(g, pa, pb); kind = kTrend; break;
    case Tool::Box: obj = BoxFromPixels(g, pa, pb); kind = kBox; break;
    case Tool::Gold: obj = GoldFromPixels(g, pa, pb); kind = kGold; break;
    case Tool::GannUp:
    case Tool::GannDown: obj = GannFromPixel(g, pa, tool_ == Tool::GannDown); kind = kGann; break;
    default: return;
  }
  tool_ = Tool::None;
  if (!model_.drawings.Add(kind, obj)) {
    QMessageBox::information(this, Tr("IDV_HISTORY", "TITLE", "技术分析"), Tr("IDV_HISTORY", "HISLINE_MSG", "此类画线已达 260 条上限，请先删除一些。"));
    return;
  }
  update();
  emit changed();
}

void RegisterAnalysisUnits() {
  RegisterUnit(kTechAnalyzeKind, [](QWidget* parent) -> CUnitView* { return new CTechAnalyze(parent); });
}

}  // namespace pelicart::analysis
