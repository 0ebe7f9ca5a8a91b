// CTechAnalyze, the technical-analysis unit (kind 35000): one stock as a K-line chart in the
// process-wide period, with MA1-MA6, an overlay, 0-4 indicator panes, the cross line and its
// information box, and the drawing tools.
//
// Showing a stock saves the drawing objects of the stock and period being left, opens what the
// local history file holds at once, and fills the file from the server on a worker; the chart
// reloads when the fill lands (keeping a view scrolled back where it was). The real-time codes
// 262, 263 and 265 of the shown stock combine today's bar into day, week and month charts while
// its exchange trades, and add the day's minutes from the ticker tape to minute charts; the
// update runs once per drained batch.
//
// Keys: End right adjustment, F2 cross line, Up/Down previous/next stock, keypad +/- zoom,
// keypad * next period, keypad . next pane layout, Home stock list, F7 pane layout menu,
// Left/Right move the cursor (cross line) or scroll. Mouse: wheel zooms around the pointer, a drag
// scrolls, the cross line follows the pointer; with a drawing tool active, clicks place the object.
// F3, F4, F8, F12, Space, Insert and Delete are left unbound.
//
// History news: showing a stock brings its news titles up to date on a worker (from the last
// stored item, or a year back); bars whose days have stored news carry a mark, and a double click
// on a mark opens the history news view on that day.
#pragma once
#include <QStringList>
#include <memory>
#include <optional>

#include "analysis/chart_painter.h"
#include "analysis/core/chart_model.h"
#include "shell/unit_view.h"

class QToolBar;
class QMenu;
class QPrinter;

namespace pelicart::analysis {

inline constexpr int kTechAnalyzeKind = 35000;

// The drawing tool being placed.
enum class Tool { None, Trend, Box, Gold, GannUp, GannDown };

class CTechAnalyze : public CUnitView {
  Q_OBJECT
 public:
  explicit CTechAnalyze(QWidget* parent = nullptr);
  ~CTechAnalyze() override;

  // Shows a stock (saves the drawings of the one being left).
  void ShowStock(const QString& code);
  // The stocks Up/Down walk through; empty: the stock directory's order.
  void SetStockList(const QStringList& codes) { stockList_ = codes; }
  void SetPeriod(int period);
  void SetLayout(int layout);
  void SetPaneKind(int pane, int kind);
  void ToggleCrossLine();
  // The context menu (the tests trigger its items).
  void FillContextMenu(QMenu* menu, const QPoint& globalPos);
  void ToggleRevEx();
  void Zoom(int delta);
  void StartTool(Tool tool) { tool_ = tool; }
  Tool ActiveTool() const { return tool_; }

  // The chart's model and pixel layout, for the drawing-tool sheet and the tests.
  ChartModel& Model() { return model_; }
  const ChartFrame& Frame() const { return frame_; }
  QRect ChartArea() const;
  // Renders the chart into a printer or an image the size of the chart area.
  void Render(QPainter& p, const QRect& area, bool monochrome);
  // Prints in colour or black on white: to a PDF file when `pdfPath` is given, else through the
  // system's print dialog.
  bool Print(bool monochrome, const QString& pdfPath = QString());
  // Reloads the chart from the local file (after a fill), keeping the view where it can.
  void Reload();
  // The real-time update: combine today's bar, follow the last bar, recompute, repaint.
  void RealtimeUpdate();
  // Saves the drawings of the stock and period shown.
  void SaveDrawings() const { model_.SaveDrawings(); }
  // Number of fills that finished since the chart was made (tests wait on it).
  int FillsDone() const { return fillsDone_; }
  // The bars with a history news mark, and the news title updates finished (tests wait on it).
  std::vector<NewsMark> Marks() const;
  int NewsUpdatesDone() const { return newsDone_; }
  // Opens the history news view (37000) of the chart's stock through the main frame, on `day`
  // (yyyymmdd; 0: the cursor's bar with the cross line on, else the latest news).
  void OpenHistoryNews(int day = 0);

  // CUnitView
  void OnNotify(const feedlink::Note& note) override;
  void OnNotesDrained() override;
  void OnViewCommand(int code, const QVariant& arg) override;
  QString currentStock() const override { return QString::fromStdString(model_.Code()); }

 signals:
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  void Relayout();
  void ResetView();
  void OpenTable(const std::string& code, int period);
  bool TakeToday();
  void LoadCurrent(bool keepView);
  void StartFill();
  // Brings the stock's news titles up to date on a worker; the marks follow when it lands.
  void StartNewsUpdate();
  void ReadNewsDays();
  void StepStock(int delta);
  void ChooseStock();
  void ChooseLayoutMenu(const QPoint& at);
  void ChooseViewMenu(const QPoint& at);
  // The context-menu items that open the other views of the chart's stock through the frame.
  void AddOpenViewItems(QMenu* menu);
  void OpenDrawingTools();
  void OpenSettings();
  void PlaceObject(QPointF a, QPointF b);
  void MoveCursorTo(double x);
  int PaneAt(int y) const;
  PaintInfo Info(bool monochrome) const;

  ChartModel model_;
  ChartFrame frame_;
  QToolBar* toolBar_ = nullptr;
  QStringList stockList_;
  int crossPrice_ = 3;
  int selectedPane_ = 0;
  Tool tool_ = Tool::None;
  std::optional<QPointF> press_;
  QPointF dragLast_;
  bool dragging_ = false;
  bool dirty_ = false;
  int handle_ = -1;
  int fillsDone_ = 0;
  std::vector<int> newsDays_;  // yyyymmdd with stored news, ascending
  int newsDone_ = 0;
  QString newsNotice_;
  int decimals_ = 2;
  QString name_;
};

// Registers kind 35000 with the unit factory.
void RegisterAnalysisUnits();

}  // namespace pelicart::analysis
