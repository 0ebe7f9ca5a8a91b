// A thread with a message queue, standing in for the framework's worker thread class.
//
// Messages are (message, wparam, lparam) triples. PostThreadMessage queues one and wakes the
// thread (messages posted before CreateThread wait for it). It returns false, and queues nothing,
// once the thread is ending: after a WM_QUIT was queued, after the loop returned, after the thread
// ended, or when the queue already holds kMaxThreadMessages. So a caller learns that a message
// will not be handled instead of losing it silently.
//
// Run() is the thread's loop. The default loop blocks on the queue and dispatches each message
// to OnThreadMessage until WM_QUIT arrives. A subclass with a loop of its own (a reader that
// polls a socket between messages) overrides Run() and uses PeekThreadMessage/DispatchMessages.
// Messages still queued when the loop has returned are discarded.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include "platform/event.h"
#include "platform/export.h"

namespace platform {
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_USER = 0x0400;
// A thread whose queue holds this many messages refuses further posts.
inline constexpr size_t kMaxThreadMessages = 1u << 20;

struct ThreadMessage {
  unsigned message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

class PLATFORM_EXPORT CWinThread {
 public:
  CWinThread();
  // Posts WM_QUIT and joins the thread (detaches when called on the thread itself, e.g. a thread
  // that deletes itself in ExitInstance). A subclass must stop its loop in its own destructor
  // (Quit + Join): the base class cannot stop a loop that uses the subclass's members.
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread: InitInstance, Run, ExitInstance. False if it was already started or
  // the system could not create it.
  bool CreateThread();
  bool PostThreadMessage(unsigned message, uintptr_t wparam = 0, intptr_t lparam = 0);
  // Posts WM_QUIT.
  bool Quit(int exitCode = 0) { return PostThreadMessage(WM_QUIT, static_cast<uintptr_t>(exitCode), 0); }
  // Waits until the thread has ended (milliseconds, INFINITE: no limit); true when it has, or
  // when it was never started. Joining from the thread itself returns false at once.
  bool Join(uint32_t milliseconds = INFINITE);
  bool IsRunning() const;
  bool IsCurrentThread() const;
  int ExitCode() const { return exitCode_; }

 protected:
  virtual bool InitInstance() { return true; }
  virtual int Run();
  virtual int ExitInstance() { return exitCode_; }
  // Handles one message other than WM_QUIT.
  virtual void OnThreadMessage(const ThreadMessage& msg) {}

  // Takes the next message without blocking; false when the queue is empty.
  bool PeekThreadMessage(ThreadMessage& out);
  // True when a message is waiting.
  bool HasThreadMessage() const;
  // Blocks up to milliseconds for a message; false on time-out.
  bool GetThreadMessage(ThreadMessage& out, uint32_t milliseconds = INFINITE);
  // Dispatches the messages waiting when called; returns false when WM_QUIT was among them
  // (the loop should end). Messages that arrive meanwhile wait for the next call.
  bool DispatchMessages();

 private:
  void Main();

  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<ThreadMessage> queue_;
  std::thread thread_;
  std::thread::id id_;
  bool started_ = false;
  bool ended_ = false;
  bool refusing_ = false;  // WM_QUIT queued or the loop has returned: no more posts
  CEvent endedEvent_;
  int exitCode_ = 0;
};
}  // namespace platform
