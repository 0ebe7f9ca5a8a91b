/*
 * A message queue that any thread can feed with post or send, handled through one handler on the
 * thread that calls Pump or PumpFor. post queues an item and returns at once. send queues an item
 * with a shared SendSlot and blocks on doneCv_ until the pumping thread completes it or the window
 * closes. A send from the owner thread calls the handler directly. Close drops queued items and
 * wakes every waiter, and the destructor then waits for waitingSenders_ to reach zero, so no
 * sender is left touching members after they are freed.
 */
#include "platform/window.h"

#include <chrono>
#include <new>
#include <utility>

namespace platform {

// The meeting point of one send(): the pumping thread stores the result, the sender waits for it.
struct SendSlot {
  // Read and written only under m_.
  bool done = false;
  // Meaningful only once done is true. A sender released by Close returns 0 instead.
  intptr_t result = 0;
};

// The constructing thread owns the window until another thread pumps, so sends from it run inline
// until then.
CQueueWindow::CQueueWindow(Handler handler) : handler_(std::move(handler)), owner_(std::this_thread::get_id()) {}

CQueueWindow::~CQueueWindow() {
  Close();
  std::unique_lock<std::mutex> lock(m_);
  doneCv_.wait(lock, [this] { return waitingSenders_ == 0; });
}

bool CQueueWindow::post(unsigned message, uintptr_t wparam, intptr_t lparam) {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (closed_) return false;
    try {
      queue_.push_back(Item{message, wparam, lparam, nullptr});
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  cv_.notify_all();
  return true;
}

intptr_t CQueueWindow::send(unsigned message, uintptr_t wparam, intptr_t lparam) {
  // The slot is shared because Close may destroy the queued item while the sender still reads the
  // slot.
  auto slot = std::make_shared<SendSlot>();
  {
    std::unique_lock<std::mutex> lock(m_);
    if (closed_) return 0;
    // Queueing here would block the only thread that could pump, so the handler is called
    // directly.
    if (owner_ == std::this_thread::get_id()) {
      lock.unlock();
      return handler_ ? handler_(message, wparam, lparam) : 0;
    }
    queue_.push_back(Item{message, wparam, lparam, slot});
    ++waitingSenders_;
  }
  cv_.notify_all();
  std::unique_lock<std::mutex> lock(m_);
  // Closing also releases the wait, and the sender then returns 0.
  doneCv_.wait(lock, [&] { return slot->done || closed_; });
  intptr_t result = slot->done ? slot->result : 0;
  if (--waitingSenders_ == 0) doneCv_.notify_all();  // a destructor may wait for the last sender
  return result;
}

void CQueueWindow::Complete(const std::shared_ptr<SendSlot>& slot, intptr_t result) {
  {
    std::lock_guard<std::mutex> lock(m_);
    slot->done = true;
    slot->result = result;
  }
  doneCv_.notify_all();
}

size_t CQueueWindow::Pump() {
  size_t waiting;
  {
    std::lock_guard<std::mutex> lock(m_);
    // The last thread to pump becomes the owner, so its own sends run inline from then on.
    owner_ = std::this_thread::get_id();
    waiting = queue_.size();
  }
  // Only the messages waiting now: a handler that posts to its own window cannot keep Pump busy.
  size_t handled = 0;
  while (handled < waiting) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (queue_.empty()) break;  // closed meanwhile
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    intptr_t result = 0;
    // If the handler throws, a waiting sender is still released with 0 before the exception
    // propagates, so it does not block forever.
    try {
      if (handler_) result = handler_(item.message, item.wparam, item.lparam);
    } catch (...) {
      if (item.slot) Complete(item.slot, 0);
      throw;
    }
    if (item.slot) Complete(item.slot, result);
    ++handled;
  }
  return handled;
}

// Waits up to the given time for a message or a close, then pumps. It returns 0 on a timeout.
size_t CQueueWindow::PumpFor(uint32_t milliseconds) {
  {
    std::unique_lock<std::mutex> lock(m_);
    owner_ = std::this_thread::get_id();
    auto ready = [this] { return !queue_.empty() || closed_; };
    if (milliseconds == INFINITE)
      cv_.wait(lock, ready);
    else
      cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
  }
  return Pump();
}

void CQueueWindow::Close() {
  {
    std::lock_guard<std::mutex> lock(m_);
    closed_ = true;
    // Items dropped here include sends, whose senders wake on closed_ and return 0.
    queue_.clear();
  }
  cv_.notify_all();
  doneCv_.notify_all();
}

bool CQueueWindow::IsClosed() const {
  std::lock_guard<std::mutex> lock(m_);
  return closed_;
}

size_t CQueueWindow::Pending() const {
  std::lock_guard<std::mutex> lock(m_);
  return queue_.size();
}

}  // namespace platform
