// Work off the GUI thread for a view: `work` runs on the global thread pool and its result is
// handed to `done` on the owner's (GUI) thread, unless the owner is gone by then.
#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace pelicart {

template <class Work, class Done>
void OffThread(QObject* owner, Work work, Done done) {
  QPointer<QObject> guard(owner);
  QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
    auto result = work();
    if (!guard) return;
    QMetaObject::invokeMethod(
        guard.data(), [guard, done = std::move(done), result = std::move(result)]() mutable {
          if (guard) done(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

}  // namespace pelicart
