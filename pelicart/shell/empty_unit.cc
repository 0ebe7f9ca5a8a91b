/*
 * Gives each unit kind a display label and paints the placeholder pane for a kind: a black fill, a
 * grey border, and centred text with the label, the number and a not-provided note.
 */
#include "shell/empty_unit.h"

#include <QPainter>

#include "shell/core/unit_kinds.h"
#include "shell/tr.h"

namespace pelicart {

QString UnitLabel(int kind) {
  const UnitKindInfo* info = FindUnitKind(kind);
  if (!info) return Tr("KAV_SPLITTER_WND", "UNKNOWNUNIT", "未知单元");
  if (info->labelKey) return Tr("KAV_SPLITTER_WND", info->labelKey, info->fallback);
  return QString::fromUtf8(info->fallback);
}

CEmptyUnit::CEmptyUnit(int kind, QWidget* parent) : CUnitView(kind, parent) {}

QString CEmptyUnit::text() const {
  return QStringLiteral("%1 (%2)\n%3")
      .arg(UnitLabel(kind()))
      .arg(kind())
      .arg(Tr("KAV_SPLITTER_WND", "UNITNOTBUILT", "此单元尚未提供"));
}

void CEmptyUnit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(QColor(96, 96, 96));
  // The outline is drawn one pixel in from the right and bottom edges so that it stays inside the
  // widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(QColor(160, 160, 160));
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace pelicart
