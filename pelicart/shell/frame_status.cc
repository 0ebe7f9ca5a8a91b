/*
 * Owns four permanent labels in the status bar and keeps the connection flag, the last arrival
 * time and a running count. Arrived adds records to the count. Tick moves the count into the rate
 * once a second. Refresh rewrites the connection, last-packet and rate labels.
 */
#include "shell/frame_status.h"

#include <QLabel>
#include <QStatusBar>

#include "shell/tr.h"

namespace pelicart {

FrameStatus::FrameStatus(QStatusBar* bar) : QObject(bar) {
  state_ = new QLabel(bar);
  server_ = new QLabel(bar);
  last_label_ = new QLabel(bar);
  rate_label_ = new QLabel(bar);
  for (QLabel* label : {state_, server_, last_label_, rate_label_}) {
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
  }
  state_->setObjectName("connectionState");
  server_->setObjectName("serverName");
  last_label_->setObjectName("lastPacket");
  rate_label_->setObjectName("packetRate");
  // The server label starts empty: only SetServer writes it, and Refresh never changes it.
  Refresh();
}

QString FrameStatus::connectionText() const {
  return connected_ ? Tr("STATUSBAR", "CONNECTED", "已连接") : Tr("STATUSBAR", "DISCONNECTED", "已断开");
}

QString FrameStatus::serverText() const { return server_->text(); }

QString FrameStatus::lastText() const {
  const QString time = last_.isValid() ? last_.toString("HH:mm:ss") : QStringLiteral("--:--:--");
  return Tr("STATUSBAR", "LASTPACKET", "最后数据") + " " + time;
}

QString FrameStatus::rateText() const {
  return Tr("STATUSBAR", "PACKETRATE", "每秒数据") + " " + QString::number(rate_);
}

void FrameStatus::SetConnected(bool connected) {
  connected_ = connected;
  Refresh();
}

void FrameStatus::SetServer(const QString& text) { server_->setText(Tr("STATUSBAR", "SERVER", "服务器") + " " + text); }

void FrameStatus::SetMessage(const QString& text) {
  if (auto* bar = qobject_cast<QStatusBar*>(parent())) bar->showMessage(text);
}

void FrameStatus::Arrived(int count) {
  // A batch of zero records leaves both the count and the last arrival time unchanged.
  if (count <= 0) return;
  counting_ += count;
  last_ = QDateTime::currentDateTime();
}

void FrameStatus::Tick() {
  // The rate is the count for the whole interval between two ticks. For example, 120 records
  // arriving since the previous tick show as 120, and the count starts again from 0.
  rate_ = counting_;
  counting_ = 0;
  Refresh();
}

void FrameStatus::Refresh() {
  state_->setText(connectionText());
  state_->setStyleSheet(connected_ ? "color: #00c000;" : "color: #ff3030;");
  last_label_->setText(lastText());
  rate_label_->setText(rateText());
}

}  // namespace pelicart
