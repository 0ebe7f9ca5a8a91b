// A platform window target (platform/window.h) over the Qt event loop, for handing to the
// libraries as a reporting window (HWND).
// post(): queues the message to the object's thread, where message() is emitted; false once
// closed. send(): on the object's own thread the message is handled at once; from another thread
// it is queued and the caller waits until it was handled, or until Close() (then it returns 0).
// Handling = the handler when one is set (its result is returned), else emitting message() (0).
// Close() (also run by the destructor) refuses further messages and releases waiting senders;
// messages queued but not yet handled are dropped.
#pragma once
#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/window.h"

class QtWindowTarget : public QObject, public platform::CWindowTarget {
  Q_OBJECT
 public:
  using Handler = std::function<intptr_t(unsigned message, uintptr_t wparam, intptr_t lparam)>;
  explicit QtWindowTarget(QObject* parent = nullptr);
  ~QtWindowTarget() override;

  void setHandler(Handler handler);
  bool post(unsigned message, uintptr_t wparam, intptr_t lparam) override;
  intptr_t send(unsigned message, uintptr_t wparam, intptr_t lparam) override;
  void Close();
  bool IsClosed() const;

 signals:
  void message(unsigned msg, quintptr wparam, qintptr lparam);

 private:
  struct Shared;  // lock, state and handler; waiting senders keep it alive past the object
  intptr_t Handle(unsigned msg, uintptr_t wparam, intptr_t lparam);

  std::shared_ptr<Shared> s_;
};
