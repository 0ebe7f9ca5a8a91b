/*
 * Groups the single-stock panels as tabs below a line showing inner and outer volume.
 * Notifications and view commands go to every panel, so each one keeps its own stock and dirty
 * flag, but after a batch only the shown tab refills. Switching tabs refills the panel that
 * becomes visible. The fifty-level tab is added only when the user's level allows it. The volume
 * line follows the first panel's stock and is rebuilt after each batch and each command.
 */
#include "quotes/stock_tab.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "quarry/quote_store.h"
#include "quarry/stock_row.h"
#include "quotes/core/cell_format.h"
#include "quotes/detail_panels.h"
#include "quotes/quote_common.h"
#include "quotes/tape_panels.h"
#include "shell/core/user_info.h"

namespace pelicart::quotes {

CStockTab::CStockTab(QWidget* parent) : CUnitView(32000, parent) {
  volumes_ = new QLabel(this);
  volumes_->setStyleSheet("color: white; background: black; padding: 2px;");
  tabs_ = new QTabWidget(this);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  tabs_->setStyleSheet("QTabBar::tab { color: white; background: #202020; padding: 1px 6px; }"
                       "QTabBar::tab:selected { color: rgb(255,255,102); background: #400000; }");
  auto add = [this](CStockPanel* panel, const char* key, const char* fallback) {
    panels_.push_back(panel);
    tabs_->addTab(panel, ViewText("IDV_STOCKTAB", key, fallback));
  };
  add(new CStockDetail, "DETAIL", "明细");
  add(new CStockRecord, "RECORD", "分笔");
  add(new CStockPrice, "PRICE", "分价");
  add(new CStockMinute, "MINUTE", "分时");
  add(new CStockOptm, "OPTM", "十档");
  if (User().FullLevel()) add(new CStockBest, "FIFTY", "五十档");
  add(new CStockMatch, "MATCH", "逐笔");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(volumes_);
  layout->addWidget(tabs_, 1);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0 && index < static_cast<int>(panels_.size())) panels_[index]->Refill();
  });
  ShowVolumes();
}

// The first panel's stock stands for all of them, because every panel receives the same view
// commands.
QString CStockTab::currentStock() const { return panels_.empty() ? QString() : panels_.front()->currentStock(); }

void CStockTab::OnNotify(const feedlink::Note& note) {
  for (CStockPanel* panel : panels_) panel->OnNotify(note);
}

void CStockTab::OnNotesDrained() {
  // Hidden tabs fill when they are shown.
  if (auto* shown = static_cast<CStockPanel*>(tabs_->currentWidget())) shown->OnNotesDrained();
  ShowVolumes();
}

void CStockTab::OnViewCommand(int code, const QVariant& arg) {
  for (CStockPanel* panel : panels_) panel->OnViewCommand(code, arg);
  ShowVolumes();
}

QString CStockTab::volumesText() const { return volumes_->text(); }

// Builds the rich-text line from the stock's store row. A zero volume shows blank, and an unknown
// stock clears the line. The label is set only when the text differs.
void CStockTab::ShowVolumes() {
  quarry::StockRow row;
  const int handle = RdmGetStockCtxByID(currentStock().toStdString().c_str());
  QString text;
  if (handle != -1 && quarry::ReadStockRow(handle, row)) {
    auto volume = [](uint32_t v) { return v ? QString::number(v) : QString(); };
    text = QStringLiteral("<span style='color:#c0c0c0'>%1</span> <span style='color:#66ff66'>%2</span>&nbsp;&nbsp;"
                          "<span style='color:#c0c0c0'>%3</span> <span style='color:#ff5050'>%4</span>")
               .arg(ViewText("IDV_STOCKTAB", "INVOL", "内盘"), volume(row[quarry::qInVol]),
                    ViewText("IDV_STOCKTAB", "OUTVOL", "外盘"), volume(row[quarry::qOutVol]));
  }
  if (text != volumes_->text()) volumes_->setText(text);
}

}  // namespace pelicart::quotes
