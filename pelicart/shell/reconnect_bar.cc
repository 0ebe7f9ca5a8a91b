/*
 * Shows reconnection progress in a bar that starts hidden. Start sets the caption and shows the
 * bar, and Attempt rewrites the label with the caption, the attempt count and any error. Cancel
 * hides the bar and then emits cancelled.
 */
#include "shell/reconnect_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "shell/tr.h"

namespace pelicart {

ReconnectBar::ReconnectBar(QWidget* parent) : QWidget(parent) {
  setObjectName("reconnectBar");
  setAutoFillBackground(true);
  QPalette p = palette();
  // setAutoFillBackground above is what makes this Window colour get painted.
  p.setColor(QPalette::Window, QColor(96, 64, 0));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(8, 2, 8, 2);
  label_ = new QLabel(this);
  cancel_ = new QPushButton(Tr("SYSTEM", "RECONNECTCANCEL", "取消重连"), this);
  box->addWidget(label_, 1);
  box->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    hide();
    emit cancelled();
  });
  hide();
}

void ReconnectBar::Start(const QString& what) {
  what_ = what;
  label_->setText(what_);
  show();
}

void ReconnectBar::Attempt(int attempt, const QString& error) {
  // Attempt(3, "timeout") gives the caption, two spaces, the count text with %1 = 3, then "
  // (timeout)".
  QString text = what_ + "  " + Tr("SYSTEM", "RECONNECTTRIES", "已尝试 %1 次").arg(attempt);
  if (!error.isEmpty()) text += "  (" + error + ")";
  label_->setText(text);
}

QString ReconnectBar::text() const { return label_->text(); }

}  // namespace pelicart
