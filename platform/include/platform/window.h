// Window targets: what the libraries post progress and notices to. A window handle (HWND) is a
// pointer to a CWindowTarget; the GUI implements it over its own event loop, tests and console
// programs use CQueueWindow. The libraries never see the GUI toolkit.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include "platform/event.h"
#include "platform/export.h"
#include "platform/hwnd.h"

namespace platform {
class CWindowTarget {
 public:
  virtual ~CWindowTarget() = default;
  // Queues a message for the window's thread and returns at once; false if the window is closed.
  virtual bool post(unsigned message, uintptr_t wparam, intptr_t lparam) = 0;
  // Delivers a message and waits until the window's thread has handled it; returns the handler's
  // result (0 if the window closed before handling it). Called on the window's own thread it
  // handles the message directly.
  virtual intptr_t send(unsigned message, uintptr_t wparam, intptr_t lparam) = 0;
};

// A window target backed by a queue that its owner thread drains with Pump().
// The owner is the thread that constructed it, or the last thread that pumped it.
// The destructor waits until every sender it released has returned; a send that no thread ever
// pumps blocks until the window is closed.
class PLATFORM_EXPORT CQueueWindow : public CWindowTarget {
 public:
  using Handler = std::function<intptr_t(unsigned message, uintptr_t wparam, intptr_t lparam)>;
  explicit CQueueWindow(Handler handler);
  ~CQueueWindow() override;  // closes: pending senders are released with 0

  bool post(unsigned message, uintptr_t wparam, intptr_t lparam) override;
  intptr_t send(unsigned message, uintptr_t wparam, intptr_t lparam) override;

  // Handles every waiting message in arrival order on the calling thread; returns how many.
  size_t Pump();
  // Waits up to milliseconds for a message, then pumps; returns how many were handled.
  size_t PumpFor(uint32_t milliseconds);
  // Refuses further messages, drops the queued ones and releases waiting senders with 0.
  void Close();
  bool IsClosed() const;
  // Messages waiting to be handled.
  size_t Pending() const;

 private:
  struct Item {
    unsigned message;
    uintptr_t wparam;
    intptr_t lparam;
    std::shared_ptr<struct SendSlot> slot;  // set for send()
  };
  void Complete(const std::shared_ptr<struct SendSlot>& slot, intptr_t result);

  Handler handler_;
  mutable std::mutex m_;
  std::condition_variable cv_;      // a message arrived or the window closed
  std::condition_variable doneCv_;  // a send was handled or the window closed
  size_t waitingSenders_ = 0;
  std::deque<Item> queue_;
  std::thread::id owner_;
  bool closed_ = false;
};
}  // namespace platform
