/*
 * Delivers platform messages through queued invocations onto the object's thread. A shared,
 * lock-guarded state holds the closed flag, the handler and a condition variable that Close uses
 * to refuse new work and wake waiting senders. The state is held through a shared_ptr so that a
 * cross-thread send can keep it alive while it waits.
 */
#include "qt_window.h"

#include <QMetaObject>
#include <QThread>

struct QtWindowTarget::Shared {
  std::mutex m;
  std::condition_variable cv;
  bool closed = false;
  Handler handler;
};

namespace {
struct Slot {
  bool done = false;
  intptr_t result = 0;
};
}  // namespace

QtWindowTarget::QtWindowTarget(QObject* parent) : QObject(parent), s_(std::make_shared<Shared>()) {}

QtWindowTarget::~QtWindowTarget() { Close(); }

void QtWindowTarget::setHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(s_->m);
  s_->handler = std::move(handler);
}

void QtWindowTarget::Close() {
  std::lock_guard<std::mutex> lock(s_->m);
  s_->closed = true;
  s_->cv.notify_all();
}

bool QtWindowTarget::IsClosed() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->closed;
}

intptr_t QtWindowTarget::Handle(unsigned msg, uintptr_t wparam, intptr_t lparam) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(s_->m);
    // This is checked again at handling time, so messages queued before Close are not handled.
    if (s_->closed) return 0;
    // The handler is copied under the lock and run without it, so the handler may itself call
    // setHandler, Close or post.
    handler = s_->handler;
  }
  if (handler) return handler(msg, wparam, lparam);
  emit message(msg, static_cast<quintptr>(wparam), static_cast<qintptr>(lparam));
  return 0;
}

bool QtWindowTarget::post(unsigned msg, uintptr_t wparam, intptr_t lparam) {
  // Holding the lock keeps Close() (and so the destructor) from running while the call is queued;
  // a call queued before the object dies is dropped by Qt together with it.
  std::lock_guard<std::mutex> lock(s_->m);
  if (s_->closed) return false;
  return QMetaObject::invokeMethod(
      this, [this, msg, wparam, lparam] { Handle(msg, wparam, lparam); }, Qt::QueuedConnection);
}

intptr_t QtWindowTarget::send(unsigned msg, uintptr_t wparam, intptr_t lparam) {
  // On the object's own thread a queued call could not run while this thread waits, so the message
  // is handled directly.
  if (QThread::currentThread() == thread()) return Handle(msg, wparam, lparam);
  // This local copy keeps the lock and condition variable alive if the object is destroyed during
  // the wait.
  std::shared_ptr<Shared> s = s_;
  auto slot = std::make_shared<Slot>();
  // The lock is held from the closed check until wait releases it, so the handler's notify cannot
  // come before the wait begins.
  std::unique_lock<std::mutex> lock(s->m);
  if (s->closed) return 0;
  bool queued = QMetaObject::invokeMethod(
      this,
      [this, s, slot, msg, wparam, lparam] {
        intptr_t result = Handle(msg, wparam, lparam);
        std::lock_guard<std::mutex> done(s->m);
        slot->done = true;
        slot->result = result;
        s->cv.notify_all();
      },
      Qt::QueuedConnection);
  if (!queued) return 0;
  // Wakes on completion or on Close; after Close the result is 0.
  s->cv.wait(lock, [&] { return slot->done || s->closed; });
  return slot->done ? slot->result : 0;
}
