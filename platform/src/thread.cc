#include "platform/thread.h"

#include <chrono>
#include <new>
#include <system_error>
#include <utility>

namespace platform {
namespace {
// Set by a destructor that runs on the object's own thread: from then on the thread's code must
// not touch the object.
thread_local const CWinThread* tDestroyed = nullptr;
}  // namespace

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
      tDestroyed = this;
      thread_.detach();
      return;
    }
    if (started_ && !ended_ && !refusing_) {
      queue_.push_back(ThreadMessage{WM_QUIT, 0, 0});
      refusing_ = true;
      cv_.notify_all();
    }
    refusing_ = true;
    worker = std::move(thread_);
  }
  if (worker.joinable()) worker.join();
}

bool CWinThread::CreateThread() {
  std::lock_guard<std::mutex> lock(m_);
  if (started_) return false;
  try {
    thread_ = std::thread(&CWinThread::Main, this);
  } catch (const std::system_error&) {
    return false;
  }
  started_ = true;
  id_ = thread_.get_id();
  return true;
}

void CWinThread::Main() {
  {
    // Waits for CreateThread to finish, so id_ and started_ are set for the thread's own code.
    std::lock_guard<std::mutex> lock(m_);
  }
  int code = 0;
  if (InitInstance()) {
    code = Run();
    if (tDestroyed == this) return;
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    refusing_ = true;
    exitCode_ = code;
  }
  code = ExitInstance();
  if (tDestroyed == this) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    exitCode_ = code;
    ended_ = true;
    queue_.clear();
  }
  endedEvent_.Set();
}

int CWinThread::Run() {
  ThreadMessage msg;
  for (;;) {
    GetThreadMessage(msg, INFINITE);
    if (msg.message == WM_QUIT) return static_cast<int>(msg.wparam);
    OnThreadMessage(msg);
    if (tDestroyed == this) return 0;
  }
}

bool CWinThread::PostThreadMessage(unsigned message, uintptr_t wparam, intptr_t lparam) {
  // The signal is given while the lock is held: once the message is queued, the thread may end and
  // its object may be destroyed (a thread may delete itself on its way out), and the destructor
  // takes this lock first, so nothing of the object is touched after the lock is released.
  std::lock_guard<std::mutex> lock(m_);
  if (ended_ || refusing_ || queue_.size() >= kMaxThreadMessages) return false;
  try {
    queue_.push_back(ThreadMessage{message, wparam, lparam});
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (message == WM_QUIT) refusing_ = true;
  cv_.notify_one();
  return true;
}

bool CWinThread::Join(uint32_t milliseconds) {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!started_) return true;
    if (!ended_ && id_ == std::this_thread::get_id()) return false;
  }
  if (!endedEvent_.Wait(milliseconds)) return false;
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(m_);
    worker = std::move(thread_);
  }
  // The thread has signalled its end and only returns now; whoever moved it out joins it.
  if (worker.joinable()) worker.join();
  return true;
}

bool CWinThread::IsRunning() const {
  std::lock_guard<std::mutex> lock(m_);
  return started_ && !ended_;
}

bool CWinThread::IsCurrentThread() const {
  std::lock_guard<std::mutex> lock(m_);
  return started_ && !ended_ && id_ == std::this_thread::get_id();
}

bool CWinThread::PeekThreadMessage(ThreadMessage& out) {
  std::lock_guard<std::mutex> lock(m_);
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

bool CWinThread::HasThreadMessage() const {
  std::lock_guard<std::mutex> lock(m_);
  return !queue_.empty();
}

bool CWinThread::GetThreadMessage(ThreadMessage& out, uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(m_);
  auto ready = [this] { return !queue_.empty(); };
  if (milliseconds == INFINITE)
    cv_.wait(lock, ready);
  else if (!cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
    return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

bool CWinThread::DispatchMessages() {
  size_t waiting;
  {
    std::lock_guard<std::mutex> lock(m_);
    waiting = queue_.size();
  }
  ThreadMessage msg;
  for (size_t i = 0; i < waiting && PeekThreadMessage(msg); ++i) {
    if (msg.message == WM_QUIT) {
      std::lock_guard<std::mutex> lock(m_);
      exitCode_ = static_cast<int>(msg.wparam);
      return false;
    }
    OnThreadMessage(msg);
    if (tDestroyed == this) return false;
  }
  return true;
}

}  // namespace platform
