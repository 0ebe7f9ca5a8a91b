/*
 * Implements the large-trade alert view and the system configuration box. The view registers its
 * threshold with the server on a worker thread through Register and RegisterOn, then shows success
 * or the error text on the GUI thread. It appends alert records from feed notifications and paints
 * the newest rows that fit. Restart rereads the threshold, empties the list and registers again.
 * The box edits the rows per page and the threshold in the system config, and RunSystemConfigBox
 * passes the resulting view commands to the active child's views or to the calling view.
 */
#include "quotes/large_volume.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include "feedlink/notify_queue.h"
#include "kova/kova.h"
#include "quarry/stock_table.h"
#include "quotes/core/cell_format.h"
#include "quotes/core/paging.h"
#include "quotes/quote_common.h"
#include "quotes/stock_panel.h"
#include "shell/child_frame.h"
#include "shell/core/config.h"
#include "shell/core/startup_tables.h"
#include "shell/main_frame.h"
#include "zel/notify.h"

namespace pelicart::quotes {
namespace {
constexpr const char* kSection = "IDV_LARGEVOLUME";
// The header is two 20-pixel text lines; each alert row is 16 pixels high.
constexpr int kHeaderHeight = 40, kRowHeight = 16;

struct Registration {
  int result = 0;
  std::string error;
};

Registration RegisterOn(CWendSock* session, int threshold) {
  // Only the middle value carries the threshold; the destructor sends 0 here to cancel.
  const uint32_t values[3] = {0, static_cast<uint32_t>(threshold), 0};
  Registration r;
  r.result = KovaRegisterHugeVolMessageEx(session, static_cast<unsigned long>(KovaGetRtNetID()), values, 3);
  // The library's error text is fetched only on failure, at most 511 characters.
  if (r.result != 0) {
    char text[512] = {};
    KovaGetErrMessage(text, sizeof text);
    r.error = text;
  }
  return r;
}
}  // namespace

int LargeVolumeThreshold() {
  const std::string text = config::SystemGet("LARGEVOLUME", "COUNT", "1000");
  // Only the exact strings "1500" and "2000" are recognised; anything else, empty text included,
  // gives 1000.
  return text == "1500" ? 1500 : text == "2000" ? 2000 : 1000;
}

CLargeVolume::CLargeVolume(QWidget* parent) : CUnitView(27000, parent) {
  setMinimumSize(200, 60);
  // Registered once the view sits in the frame (its session is the frame's).
  QTimer::singleShot(0, this, [this] { Restart(); });
}

CLargeVolume::~CLargeVolume() {
  // Cancel the registration; the view is gone, so nobody waits for the answer.
  if (CWendSock* session = SessionOf(this))
    QThreadPool::globalInstance()->start([session] { RegisterOn(session, 0); });
}

void CLargeVolume::Restart() {
  // The list is emptied first so alerts under the old threshold vanish. The shared tables get the
  // new count before the registration is sent.
  alerts_.Clear();
  threshold_ = LargeVolumeThreshold();
  Tables().largeVolumeCount = threshold_;
  Register(threshold_);
  update();
}

void CLargeVolume::Register(int threshold) {
  CWendSock* session = SessionOf(this);
  if (!session) return;
  RunAsync<Registration>(
      this, [session, threshold] { return RegisterOn(session, threshold); },
      [this](Registration r) {
        // The error text replaces the alert rows in paintEvent until a later registration
        // succeeds.
        error_ = r.result == 0 ? QString()
                               : QStringLiteral("KovaRegisterHugeVolMessageEx(%1) is Error !!!")
                                     .arg(QString::fromStdString(r.error));
        // A failed registration also empties the list.
        if (r.result != 0) alerts_.Clear();
        update();
        emit registered(r.result);
      });
}

void CLargeVolume::OnNotify(const feedlink::Note& note) {
  if (note.code == zel::kMsgAlert) {
    // The view repaints only when Append reports a change.
    if (alerts_.Append(note.record.data(), note.record.size())) update();
  } else if (note.code == zel::kMsgClearDay) {
    Restart();
  }
}

void CLargeVolume::OnViewCommand(int code, const QVariant&) {
  // Every other view command is ignored.
  if (code == kViewLargeVolume) Restart();
}

void CLargeVolume::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(ViewText("IDD_SYSTEMCONFIGBOX", "SYSTEMCONFIGBOX", "系统设置"), this, [this] { RunSystemConfigBox(this); });
  menu.addSeparator();
  AddWorkspaceMenu(&menu);
  menu.exec(event->globalPos());
}

void CLargeVolume::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  const int w = width();
  p.setPen(ToColor(kYellow));
  p.drawText(QRect(4, 0, w / 2, 20), Qt::AlignLeft | Qt::AlignVCenter, ViewText(kSection, "TITLE", "大单提示"));
  p.setPen(ToColor(kRed));
  p.drawText(QRect(w / 2, 0, w / 2 - 4, 20), Qt::AlignRight | Qt::AlignVCenter,
             ViewText(kSection, "CONDITION", "条件: 成交量 >= ") + QString::number(threshold_));
  // Column edges as fractions of the width. With w = 400, the time column starts at x 4 and is
  // int(400 * 0.22) - 8 = 80 pixels wide.
  const double columns[] = {0.0, 0.22, 0.52, 0.76, 1.0};
  const char* keys[][2] = {{"TIME", "时间"}, {"NAME", "名称"}, {"DEAL", "成交价"}, {"DIFVOLUME", "成交量"}};
  for (int c = 0; c < 4; ++c) {
    const QRect r(int(w * columns[c]) + 4, 20, int(w * (columns[c + 1] - columns[c])) - 8, 20);
    p.drawText(r, (c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, ViewText(kSection, keys[c][0], keys[c][1]));
  }
  p.setPen(QColor(128, 0, 0));
  p.drawLine(0, kHeaderHeight - 1, w, kHeaderHeight - 1);
  // While an error is set, it takes the first row and no alerts are drawn.
  if (!error_.isEmpty()) {
    p.setPen(ToColor(kRed));
    p.drawText(QRect(4, kHeaderHeight, w - 8, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, error_);
    return;
  }
  const int visible = AlertRowsFitting(height());
  // Rows are drawn from FirstShown(visible) to the end of the list, so the tail of the list is
  // painted.
  const size_t first = alerts_.FirstShown(static_cast<size_t>(visible));
  for (size_t i = first; i < alerts_.size(); ++i) {
    const Alert& a = alerts_.at(i);
    const int y = kHeaderHeight + static_cast<int>(i - first) * kRowHeight;
    // The buffer is zeroed so a failed lookup shows an empty name.
    char name[64] = {};
    RdmGetStkTblNameAtNo(a.stockNo, name, sizeof name);
    const QString cells[] = {ClockText(a.hour, a.minute, a.second), QString::fromUtf8(name),
                             QString::fromStdString(AlertPriceText(a.price, a.decimals)),
                             QString::asprintf("%8.0f", double(a.volume))};
    for (int c = 0; c < 4; ++c) {
      const QRect r(int(w * columns[c]) + 4, y, int(w * (columns[c + 1] - columns[c])) - 8, kRowHeight);
      // Time and name are yellow; price and volume are white.
      p.setPen(c < 2 ? ToColor(kYellow) : ToColor(kWhite));
      p.drawText(r, (c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
    }
  }
}

CSystemConfigBox::CSystemConfigBox(QWidget* parent) : QDialog(parent) {
  const char* section = "IDD_SYSTEMCONFIGBOX";
  setWindowTitle(ViewText(section, "SYSTEMCONFIGBOX", "系统设置"));
  rows_ = new QComboBox(this);
  // Each item's data is its row count, which Apply reads back with currentData.
  for (int n = kMinRowsPerPage; n <= kMaxRowsPerPage; ++n) rows_->addItem(QString::number(n), n);
  thresholds_ = new QButtonGroup(this);
  auto* radios = new QHBoxLayout;
  for (int value : {1000, 1500, 2000}) {
    auto* radio = new QRadioButton(QString::number(value), this);
    // Button ids are the thresholds themselves, so checkedId gives the value directly.
    thresholds_->addButton(radio, value);
    radios->addWidget(radio);
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(ViewText(section, "OK", "确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(ViewText(section, "CANCEL", "取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(ViewText(section, "COUNTPERPAGE", "每页行数"), rows_);
  form->addRow(ViewText(section, "LARGEVOLUMECOUNT", "大单条件"), radios);
  form->addRow(buttons);
  Choose(RowsPerPageFrom(config::SystemGet("PRICEFIELD", "COUNTPERPAGE")), LargeVolumeThreshold());
}

void CSystemConfigBox::Choose(int rowsPerPage, int threshold) {
  // A value outside the listed range matches no item and leaves the combo without a selection.
  rows_->setCurrentIndex(rows_->findData(rowsPerPage));
  if (auto* button = thresholds_->button(threshold)) button->setChecked(true);
}

void CSystemConfigBox::Apply(const std::function<void(int)>& notify) {
  const int rows = rows_->currentData().toInt();
  // The rows value is also written when the config key is empty, so confirming the box stores the
  // default once.
  if (rows != RowsPerPageFrom(config::SystemGet("PRICEFIELD", "COUNTPERPAGE")) ||
      config::SystemGet("PRICEFIELD", "COUNTPERPAGE").empty()) {
    config::SystemSet("PRICEFIELD", "COUNTPERPAGE", std::to_string(rows));
    notify(kViewRowsPerPage);
  }
  const int threshold = thresholds_->checkedId();
  // checkedId is -1 when no button is checked, so nothing is written then.
  if (threshold > 0 && threshold != LargeVolumeThreshold()) {
    config::SystemSet("LARGEVOLUME", "COUNT", std::to_string(threshold));
    Tables().largeVolumeCount = threshold;
    notify(kViewLargeVolume);
  }
}

void RunSystemConfigBox(QWidget* from) {
  CSystemConfigBox box(from);
  // Changes are applied only after OK; Cancel leaves the config untouched.
  if (box.exec() != QDialog::Accepted) return;
  // A guarded pointer, because the calling widget may be gone by the time a notification runs.
  QPointer<QWidget> origin(from);
  box.Apply([origin](int code) {
    if (!origin) return;
    // With a frame, the command goes to every view of the active child, if there is one. Without a
    // frame, it goes to the calling widget only if that widget is a unit view.
    if (CMainFrame* frame = FrameOf(origin)) {
      if (CChildFrame* child = frame->activeChild()) child->BroadcastViewCommand(code, QVariant());
    } else if (auto* view = qobject_cast<CUnitView*>(origin.data())) {
      view->OnViewCommand(code, QVariant());
    }
  });
}

}  // namespace pelicart::quotes
