// Settings, the chunked transfers, reports, keep-alive and the close frame.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "exchange.h"
#include "platform/window.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using wend_detail::kChunk;

namespace {
// Seconds on the steady clock since its own epoch. Only differences between two readings mean
// anything, which is all that lastTime_ and checkAlive need; wall-clock changes cannot move them.
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// Bytes per second since start, worked in milliseconds: 4096 bytes after 500 ms gives 4096 * 1000
// / 500 = 8192. Elapsed time is raised to at least 1 ms so a first chunk that finishes at once
// does not divide by zero, and the result is capped at UINT32_MAX to fit the report field.
uint32_t Rate(int count, std::chrono::steady_clock::time_point start) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // The count is widened to 64 bits before the multiply by 1000, which could overflow an int once
  // more than about 2 MB has moved.
  uint64_t rate = static_cast<uint64_t>(count) * 1000 / static_cast<uint64_t>(std::max<int64_t>(ms, 1));
  return static_cast<uint32_t>(std::min<uint64_t>(rate, UINT32_MAX));
}
}  // namespace

CWendSock::CWendSock() = default;
CWendSock::~CWendSock() = default;

// The setters and getters take requestLock_, the lock WRProtocol holds for a whole request and
// reply. A setter therefore waits until an exchange in progress ends.
void CWendSock::SetTimeout(int seconds) {
  platform::CSingleLock lock(requestLock_);
  timeout_ = seconds;
}
int CWendSock::GetTimeout() {
  platform::CSingleLock lock(requestLock_);
  return timeout_;
}
// keepAlive_ is atomic so that checkAlive can test it without taking the lock first.
void CWendSock::SetKeepAlive(int seconds) {
  platform::CSingleLock lock(requestLock_);
  keepAlive_.store(seconds);
}
int CWendSock::GetKeepAlive() {
  platform::CSingleLock lock(requestLock_);
  return keepAlive_.load();
}
void CWendSock::SetDestWindow(platform::HWND window) {
  platform::CSingleLock lock(requestLock_);
  destWindow_ = window;
}
void CWendSock::SetDestMessage(unsigned message) {
  platform::CSingleLock lock(requestLock_);
  destMessage_ = message;
}
uint32_t CWendSock::GetNetID() {
  platform::CSingleLock lock(netIdLock_);
  return netId_;
}
// Marks activity. Write and Read call this before every chunk, so checkAlive measures idle time
// from the last transfer and not from the start of a request.
void CWendSock::initLastTime() { lastTime_.store(NowSeconds()); }
void CWendSock::LinkToTranPktResolver(TRANPKTRESOLVER resolver) { resolver_.store(resolver); }

// The resolver is loaded once, so a concurrent LinkToTranPktResolver cannot swap it between the
// null test and the call. With no resolver linked the result is 0.
int CWendSock::CallResolver(unsigned long code, void* data, unsigned long length, void* context) {
  TRANPKTRESOLVER r = resolver_.load();
  return r ? r(code, data, length, context) : 0;
}

void CWendSock::SendDisConnectMsg() { CallResolver(rivez::kCodeDisconnect, nullptr, 0, nullptr); }

// The report is copied to the heap because the posted message is handled after this call returns.
// Once the post succeeds, the receiver of destMessage_ owns the copy; if the post fails, it is
// deleted here. Without a window, or if allocation fails, nothing is posted.
void CWendSock::PostReport(const tagREPORTMSG& block) {
  platform::HWND window = destWindow_;
  if (!window) return;
  auto* copy = new (std::nothrow) tagREPORTMSG(block);
  if (!copy) return;
  if (!window->post(destMessage_, 0, reinterpret_cast<intptr_t>(copy))) delete copy;
}

// Does nothing without a window or an error. The error number travels in the report's received
// field, next to the message text.
void CWendSock::rptSessionErr(uintptr_t identity, CWinSockException* error) {
  if (!destWindow_ || !error) return;
  tagREPORTMSG m = wend_detail::MakeReport(rivez::kRptSessionError, identity, error->Message().c_str(),
                                           error->Message().size());
  m.received = error->GetErrorNo();
  PostReport(m);
}

// Sends length bytes in pieces of at most kChunk and returns the count sent. A set cancel flag is
// checked before each piece; on cancel, progress gets one last call and the partial count is
// returned. A zero-byte send is passed to Fail as EPIPE, so the loop cannot spin on a dead socket.
int CWendSock::Write(const char* data, int length, int timeout, tagREPORTMSG* report, REPORTFN progress) {
  if (length <= 0) return 0;
  if (!data) Fail(nyx::kErrBadArgument);
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  while (done < length) {
    if (report && (report->flags & kReportCancel)) {
      if (progress) progress(report);
      return done;
    }
    initLastTime();
    int n = Send(data + done, std::min(length - done, kChunk), timeout);
    if (n == 0) Fail(EPIPE);
    done += n;
    // progress sees the running total and rate after each piece, not only at the end.
    if (report && progress) {
      report->received = static_cast<uint32_t>(done);
      report->rate = Rate(done, start);
      progress(report);
    }
  }
  return done;
}

// Mirrors Write for input, filling buffer with exactly length bytes unless cancelled. Progress
// goes to the destination window as posted reports, each a separate heap copy. The cancelled
// callback runs only when the cancel flag stops the loop.
int CWendSock::Read(char* buffer, int length, int timeout, tagREPORTMSG* report, REPORTFN cancelled) {
  if (length <= 0) return 0;
  if (!buffer) Fail(nyx::kErrBadArgument);
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  while (done < length) {
    if (report && (report->flags & kReportCancel)) {
      if (cancelled) cancelled(report);
      return done;
    }
    initLastTime();
    int n = Receive(buffer + done, std::min(length - done, kChunk), timeout);
    if (n == 0) Fail(ECONNRESET);  // the peer closed before the last byte
    done += n;
    if (report && destWindow_) {
      report->received = static_cast<uint32_t>(done);
      report->rate = Rate(done, start);
      PostReport(*report);
    }
  }
  return done;
}

// One request and its reply, with requestLock_ held throughout so that frames from two threads
// never interleave on the socket. Returns rivez::kErrBadArgument for bad arguments, the server's
// non-zero status, a socket error number, or 0 on success.
int CWendSock::WRProtocol(tagRIVEZ_SRVTYPE* header, unsigned char* payload, unsigned long payloadLength,
                          unsigned char** out, unsigned long* outLength) {
  // Outputs are cleared first, so every early return leaves the caller with null and 0.
  if (out) *out = nullptr;
  if (outLength) *outLength = 0;
  // payload may be null only when payloadLength is 0.
  if (!header || (!payload && payloadLength > 0)) return rivez::kErrBadArgument;
  platform::CSingleLock lock(requestLock_);
  try {
    wend_detail::SendFrame(*this, *header, payload, payloadLength);
    rivez::ReplyHeader r = wend_detail::ReadReply(*this);
    if (r.status != 0) return static_cast<int>(r.status);
    // A successful reply with no body ends here, leaving *out null.
    if (r.wireLength == 0) return 0;

    bool textFromPayload = false;
    // A code of 0 means no progress report for this service. When textFromPayload is set, the
    // request payload becomes the report's text.
    uint32_t code = wend_detail::ProgressCode(header->srvType, header->subType, textFromPayload);
    tagREPORTMSG report;
    if (code)
      report = wend_detail::MakeReport(code, r.wireLength, textFromPayload ? reinterpret_cast<const char*>(payload) : nullptr,
                                       textFromPayload ? payloadLength : 0);
    wend_detail::Buffer data;
    bool cancelled = false;
    uint32_t rc = wend_detail::ReceivePayload(*this, r, code ? &report : nullptr, data, cancelled);
    // On cancel, rc is returned and *out stays null.
    if (rc != 0 || cancelled) return static_cast<int>(rc);
    if (outLength) *outLength = static_cast<unsigned long>(data.size());
    // Release hands ownership of the received buffer to the caller.
    if (out) *out = data.Release();
    return 0;
  } catch (CWinSockException& e) {
    rptSessionErr(reinterpret_cast<uintptr_t>(this), &e);
    return static_cast<int>(e.GetErrorNo());
  }
}

// Sends the close frame and waits for no reply. Unlike WRProtocol it has no catch, so socket
// errors from SendFrame reach the caller.
int CWendSock::CloseSrv() {
  platform::CSingleLock lock(requestLock_);
  wend_detail::SendFrame(*this, rivez::MakeSrvType(rivez::kClose), nullptr, 0);
  return 0;
}

// Goes through WRProtocol, so a keep-alive waits for the server's reply like any other request.
int CWendSock::sendKeepAlive() {
  tagRIVEZ_SRVTYPE h = rivez::MakeSrvType(rivez::kKeepAlive);
  h.subType = rivez::kKeepAliveSubType;
  return WRProtocol(&h, nullptr, 0, nullptr, nullptr);
}

// The first test skips the lock when keep-alive is off. The value is read again under the lock
// because SetKeepAlive may have changed it in between. With an interval of 30, a last activity at
// second 100 and now at 130, 130 - 100 >= 30, so a keep-alive is sent.
void CWendSock::checkAlive() {
  if (keepAlive_.load() == 0) return;
  platform::CSingleLock lock(requestLock_);
  int interval = keepAlive_.load();
  if (interval != 0 && NowSeconds() - lastTime_.load() >= interval) sendKeepAlive();
}
