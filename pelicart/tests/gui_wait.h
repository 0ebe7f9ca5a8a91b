// Waiting in widget tests: runs the event loop until a condition holds or the deadline passes.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Pred>
bool PumpUntil(Pred pred, int deadlineMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > deadlineMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}
