// CKovaRTThread: the feed's reader. Between thread messages it reads one real-time packet at a
// time from its connection and hands it to the connection's resolver. Control message 3024:
//   1 use the connection in lparam, 2 suspend reading, 3 resume,
//   4 leave the feed (close frame unless multicast, close, quit, then call the KOVADONEFN in
//     lparam when not null), 5 connection lost (close, report 0x10000001 to the resolver, quit).
// A read failure closes the connection and posts 3024/5 to itself, unless the feed is being left
// (BeginLeaving), when the queued leave request follows instead.
// Message 3025 runs the spreadsheet commands (sheet.h); every pass of the loop checks the
// spreadsheet link, and while a sheet is linked an idle reader wakes at least every
// kSheetIdleCheckMs for it. The sheet is closed when the thread ends.
// The object deletes itself when its thread ends: it calls onEnd(this) first (the owner forgets
// the pointer there) and sets the `ended` event last.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "platform/event.h"
#include "platform/thread.h"
#include "sheet.h"
#include "wend/wend_sock.h"

namespace kova {
inline constexpr unsigned kMsgControl = 3024;
inline constexpr unsigned kMsgSpreadsheet = 3025;
enum ControlCode : uintptr_t { kUseConnection = 1, kSuspend = 2, kResume = 3, kLeave = 4, kLost = 5 };
inline constexpr uint32_t kSheetIdleCheckMs = 250;

class CKovaRTThread : public platform::CWinThread {
 public:
  CKovaRTThread(CWendSock* connection, std::function<void(CKovaRTThread*)> onEnd,
                std::shared_ptr<platform::CEvent> ended);
  ~CKovaRTThread() override;
  void BeginLeaving() { leaving_.store(true); }
  bool SheetOpen() const { return sheet_.IsOpen(); }
  // Runs a spreadsheet command at once; only on the thread itself.
  void RunSheetCommand(uintptr_t code, intptr_t block) { sheet_.Run(code, block); }

 protected:
  int Run() override;
  void OnThreadMessage(const platform::ThreadMessage& msg) override;
  int ExitInstance() override;

 private:
  bool Readable() const;
  void ReadOne();
  void CloseConnection(bool closeFrame);

  CWendSock* connection_;
  std::function<void(CKovaRTThread*)> onEnd_;
  std::shared_ptr<platform::CEvent> ended_;
  std::atomic<bool> suspended_{false};
  std::atomic<bool> leaving_{false};
  CSheetLink sheet_;
};
}  // namespace kova
