#include "rt_thread.h"

#include <utility>

#include "kova/kova.h"

namespace kova {

CKovaRTThread::CKovaRTThread(CWendSock* connection, std::function<void(CKovaRTThread*)> onEnd,
                             std::shared_ptr<platform::CEvent> ended)
    : connection_(connection), onEnd_(std::move(onEnd)), ended_(std::move(ended)) {}

CKovaRTThread::~CKovaRTThread() {
  // Deleted from its own thread (ExitInstance) the base class detaches; from another thread the
  // loop must be stopped here, while the members it uses still exist.
  if (!IsCurrentThread()) {
    Quit();
    Join();
  }
}

bool CKovaRTThread::Readable() const {
  return connection_ && !suspended_.load() && !leaving_.load() && connection_->IsValidSocket();
}

void CKovaRTThread::ReadOne() {
  try {
    if (connection_->isMultiCast())
      connection_->ReadUdpRtPacket();
    else
      connection_->ReadRtPacket();
  } catch (const CWinSockException&) {
    if (leaving_.load()) return;  // woken by KovaExitTrade: its leave request is queued
    try {
      if (connection_->IsValidSocket()) connection_->Close();
    } catch (const CWinSockException&) {
    }
    PostThreadMessage(kMsgControl, kLost, 0);
  }
}

int CKovaRTThread::Run() {
  for (;;) {
    while (!HasThreadMessage()) {
      if (!Readable()) {
        // Nothing to read: sleep until a message arrives instead of spinning (with a sheet linked,
        // at most until its next check).
        platform::ThreadMessage msg;
        if (GetThreadMessage(msg, sheet_.Linked() ? kSheetIdleCheckMs : platform::INFINITE)) {
          if (msg.message == platform::WM_QUIT) return static_cast<int>(msg.wparam);
          OnThreadMessage(msg);
        }
        sheet_.CheckLink();
        continue;
      }
      ReadOne();
      sheet_.CheckLink();
    }
    if (!DispatchMessages()) return ExitCode();
  }
}

void CKovaRTThread::CloseConnection(bool closeFrame) {
  if (!connection_) return;
  try {
    if (connection_->IsValidSocket()) {
      if (closeFrame && !connection_->isMultiCast()) {
        try {
          connection_->CloseSrv();
        } catch (const CWinSockException&) {
        }
      }
      connection_->Close();
    }
  } catch (const CWinSockException&) {
  }
}

void CKovaRTThread::OnThreadMessage(const platform::ThreadMessage& msg) {
  if (msg.message == kMsgSpreadsheet) {
    sheet_.Run(msg.wparam, msg.lparam);
    return;
  }
  if (msg.message != kMsgControl) return;
  switch (msg.wparam) {
    case kUseConnection:
      connection_ = reinterpret_cast<CWendSock*>(msg.lparam);
      break;
    case kSuspend:
      suspended_.store(true);
      break;
    case kResume:
      suspended_.store(false);
      break;
    case kLeave: {
      CloseConnection(true);
      connection_ = nullptr;
      Quit();
      auto done = reinterpret_cast<KOVADONEFN>(msg.lparam);
      if (done) done();
      break;
    }
    case kLost:
      CloseConnection(false);
      if (connection_) connection_->SendDisConnectMsg();
      Quit();
      connection_ = nullptr;
      break;
    default:
      break;
  }
}

int CKovaRTThread::ExitInstance() {
  int code = ExitCode();
  sheet_.Shutdown();  // an open sheet is closed with the feed
  // Spreadsheet commands still queued are dropped; their blocks are freed (the sheet is closed,
  // so running them only frees them; an open is not run at all).
  platform::ThreadMessage left;
  while (PeekThreadMessage(left))
    if (left.message == kMsgSpreadsheet && left.wparam != kSheetOpen) sheet_.Run(left.wparam, left.lparam);
  if (onEnd_) onEnd_(this);
  std::shared_ptr<platform::CEvent> ended = std::move(ended_);
  delete this;
  if (ended) ended->Set();
  return code;
}

}  // namespace kova
