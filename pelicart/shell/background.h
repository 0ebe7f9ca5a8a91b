// Runs work on a thread of its own and hands the result to done on the context object's thread
// (dropped when the context is gone by then). The GUI thread never waits for it.
#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <thread>
#include <type_traits>

template <class Work, class Done>
void RunInBackground(QObject* context, Work work, Done done) {
  QPointer<QObject> guard(context);
  std::thread([guard, work = std::move(work), done = std::move(done)]() mutable {
    auto result = work();
    if (!guard) return;
    QMetaObject::invokeMethod(
        guard.data(),
        [guard, done = std::move(done), result = std::move(result)]() mutable {
          if (guard) done(std::move(result));
        },
        Qt::QueuedConnection);
  }).detach();
}
