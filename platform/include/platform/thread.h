// A thread with a message queue, standing in for the framework's worker thread class.
//
// Messages are (message, wparam, lparam) triples. PostThreadMessage queues one and wakes the
// thread; it returns false, and queues nothing, once the thread has ended (or was never started
// and Shutdown was called), so a caller learns that the message was not delivered.
//
// Run() is the thread's loop. The default loop blocks on the queue and dispatches each message
// to OnThreadMessage until WM_QUIT arrives. A subclass with a loop of its own (a reader that
// polls a socket between messages) overrides Run() and uses PeekThreadMessage/DispatchMessages.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include "platform/event.h"
#include "platform/export.h"

namespace platform {
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_USER = 0x0400;

struct ThreadMessage {
  unsigned message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

class PLATFORM_EXPORT CWinThread {
 public:
  CWinThread();
  virtual ~CWinThread();  // joins the thread; a subclass must stop its loop before (Quit + Join)
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread: InitInstance, Run, ExitInstance. False if it was already started or
  // the system could not create it.
  bool CreateThread();
  bool PostThreadMessage(unsigned message, uintptr_t wparam = 0, intptr_t lparam = 0);
  // Posts WM_QUIT.
  bool Quit(int exitCode = 0) { return PostThreadMessage(WM_QUIT, static_cast<uintptr_t>(exitCode), 0); }
  // Waits until the thread has ended (milliseconds, INFINITE: no limit); true when it has.
  // Joining from the thread itself returns false.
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
  // Dispatches every waiting message; returns false when WM_QUIT was among them
  // (the loop should end; messages after the quit stay unprocessed).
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
  CEvent endedEvent_;
  int exitCode_ = 0;
};
}  // namespace platform
