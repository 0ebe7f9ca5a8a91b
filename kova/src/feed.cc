// Entering and leaving the real-time feed.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "errors.h"
#include "kova/kova.h"
#include "platform/registry.h"
#include "quarry/quarry.h"
#include "resolver.h"
#include "rivez/rivez.h"
#include "state.h"

namespace kova {
namespace {

// A datagram feed has no flow control: whatever arrives while the reader is busy waits in the
// socket's receive buffer or is dropped. The default buffer (about 200 KB) overflows on the burst of
// a busy second, so ask for 8 MiB: forced when the process may (root), else as far as the system
// allows. Failing to widen it is not fatal.
void WidenReceiveBuffer(CWendSock& rt) {
  int bytes = 8 << 20;
  try {
    rt.SetSockopt(SOL_SOCKET, SO_RCVBUFFORCE, reinterpret_cast<const char*>(&bytes), sizeof bytes);
    return;
  } catch (const CWinSockException&) {
  }
  try {
    rt.SetSockopt(SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
  } catch (const CWinSockException&) {
  }
}

// Leaves the flag to the caller; clears `entering` on every path.
struct EnteringGuard {
  std::atomic<bool>& flag;
  ~EnteringGuard() { flag.store(false); }
};

// A failure of a step that reports it by result: thrown so that one handler cleans up.
[[noreturn]] void Fail(int result) { throw CWinSockException(static_cast<unsigned>(result)); }
void Check(int result) {
  if (result != 0) Fail(result);
}

// Waits until a reader left over from an earlier feed has ended, unless it is the calling
// thread (a completion callback entering again: that reader no longer uses the connection).
void AwaitPreviousReader(State& s) {
  std::shared_ptr<platform::CEvent> ended;
  {
    std::lock_guard<std::mutex> lock(s.readerMutex);
    if (!s.reader || s.reader->IsCurrentThread()) return;
    ended = s.readerEnded;
  }
  if (ended) ended->Wait();
}

void Prepare(CWendSock& conn, int timeout, platform::HWND window, unsigned message) {
  conn.LinkToTranPktResolver(&Resolve);
  conn.SetTimeout(timeout);
  conn.SetDestMessage(message);
  conn.SetDestWindow(window);
}

// Steps shared by both feeds on a connected connection: action log, trade status, parameters.
void LoginSteps(CWendSock& conn, unsigned long action, const char* user, const char* password,
                tagRIVEZ_PARAMS& params) {
  Check(conn.ActionLog(action, user, password));
  Check(conn.GetTradeStatus());
  if (conn.GetRivEzParam(&params) == 0) RdmSetSysParam(params.bytes);
}

void ImportStockTable(CWendSock& conn) {
  unsigned char* table = nullptr;
  unsigned long length = 0;
  int rc = conn.QueryStockByGroupID(0xFFFF, 4, &table, &length);
  if (rc == 0 && table) CStockDir::import(table, length);
  std::free(table);
  Check(rc);
}

// Downloads the stock type file when the server's sequence text differs from the local copy's.
void RefreshStockTypeFile(CWendSock& conn, const tagRIVEZ_PARAMS& params, std::string& path) {
  char file[kTextSize] = {};
  RegEnvVar_GetStktypeFile(file, sizeof file);
  path = file;
  char local[32];
  std::snprintf(local, sizeof local, "%ld", RdmGetStkFileSeqNo(file));
  char server[rivez::kPrmStktypeSeqSize + 1];
  rivez::LoadText(params.bytes + rivez::kPrmStktypeSeq, rivez::kPrmStktypeSeqSize, server);
  if (std::strcmp(local, server) != 0) Check(conn.DownLoadFile(rivez::kFileStkType, file, nullptr));
}

// Starts the reader on the feed connection and records it.
void StartReader(State& s) {
  auto ended = std::make_shared<platform::CEvent>(false);
  auto* reader = new CKovaRTThread(
      &s.rt,
      [&s](CKovaRTThread* self) {
        std::lock_guard<std::mutex> lock(s.readerMutex);
        if (s.reader == self) s.reader = nullptr;
      },
      ended);
  std::lock_guard<std::mutex> lock(s.readerMutex);
  if (!reader->CreateThread()) {
    delete reader;
    Fail(static_cast<int>(nyx::kErrOutOfMemory));
  }
  s.reader = reader;
  s.readerEnded = ended;
}

uint32_t MembershipInterface() {
  std::string text;
  in_addr a{};
  if (platform::RegQueryString("Software\\Brantel\\Kova\\Net", "MulticastInterface", text) &&
      ::inet_pton(AF_INET, text.c_str(), &a) == 1)
    return a.s_addr;
  return htonl(INADDR_ANY);
}

int EnterTcp(State& s, const char* host, int port, int timeout, unsigned long action, const char* user,
             const char* password, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields, unsigned char flag,
             unsigned char option, platform::HWND window, unsigned message) {
  KovaRtSock& rt = s.rt;
  try {
    if (!host) Fail(static_cast<int>(nyx::kErrBadArgument));
    Prepare(rt, timeout, window, message);
    rt.SetMultiCast(0);
    rt.Create(SOCK_STREAM);
    SendAtOnce(rt);
    rt.Connect(host, static_cast<uint16_t>(port));
    tagRIVEZ_PARAMS params;
    LoginSteps(rt, action, user, password, params);
    ImportStockTable(rt);
    std::string typeFile;
    RefreshStockTypeFile(rt, params, typeFile);
    // A stock type file that cannot be read fails the entry instead of leaving the groups stale.
    Check(CGroupDir::import(typeFile.c_str()));
    Check(rt.RtStkQuo(flag, option, user, password, header, fields));
    StartReader(s);
  } catch (const CWinSockException& e) {
    CloseQuietly(rt);
    return RecordAt(e.GetErrorNo(), host, port);
  }
  s.inTrade.store(1);
  return 0;
}

int EnterMulticast(State& s, const char* host, int port, int timeout, unsigned long action, const char* user,
                   const char* password, int directoryFlag, platform::HWND window, unsigned message,
                   const char* groupAddress, int groupPort) {
  KovaRtSock& rt = s.rt;
  CWendSock temp;
  try {
    if (!host || !groupAddress) Fail(static_cast<int>(nyx::kErrBadArgument));
    in_addr group{};
    if (::inet_pton(AF_INET, groupAddress, &group) != 1) Fail(static_cast<int>(nyx::kErrBadArgument));

    Prepare(temp, timeout, window, message);
    temp.Create(SOCK_STREAM);
    SendAtOnce(temp);
    temp.Connect(host, static_cast<uint16_t>(port));
    tagRIVEZ_PARAMS params;
    LoginSteps(temp, action, user, password, params);
    if (directoryFlag) {
      ImportStockTable(temp);
      std::string typeFile;
      RefreshStockTypeFile(temp, params, typeFile);
      char varFile[kTextSize] = {};
      RegEnvVar_GetStkvarFile(varFile, sizeof varFile);
      Check(temp.DownLoadFile(rivez::kFileStkVar, varFile, nullptr));
    }
    tagRIVEZ_STKQUOHDR fixed;
    fixed.flags[0] = 1;
    fixed.flags[1] = 1;
    fixed.flags[2] = 1;
    fixed.flags[3] = 3;
    fixed.word12 = 0xFFFF;
    fixed.word16 = 0xFFFFFFFFu;
    Check(temp.RtStkQuo(&fixed, nullptr, 1));
    temp.CloseSrv();
    temp.Close();

    Prepare(rt, timeout, window, message);
    rt.SetMultiCast(1);
    rt.Create(SOCK_DGRAM);
    int on = 1;
    rt.SetSockopt(SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    WidenReceiveBuffer(rt);
    rt.Bind(static_cast<unsigned long>(INADDR_ANY), static_cast<uint16_t>(groupPort));
    ip_mreq membership{};
    membership.imr_multiaddr = group;
    membership.imr_interface.s_addr = MembershipInterface();
    rt.SetSockopt(IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership), sizeof membership);
    StartReader(s);
  } catch (const CWinSockException& e) {
    CloseQuietly(temp);
    CloseQuietly(rt);
    rt.SetMultiCast(0);
    return RecordAt(e.GetErrorNo(), host, port);
  }
  s.inTrade.store(1);
  return 0;
}

}  // namespace

int ExitTrade(State& s, void (*done)(), unsigned noWait) {
  s.inTrade.store(0);
  bool posted = false;
  bool self = false;
  std::shared_ptr<platform::CEvent> ended;
  {
    std::lock_guard<std::mutex> lock(s.readerMutex);
    if (s.reader) {
      ended = s.readerEnded;
      self = s.reader->IsCurrentThread();
      s.reader->BeginLeaving();
      // Wake a read in progress; the reader then finds the leave request.
      s.rt.Interrupt();
      posted = s.reader->PostThreadMessage(kMsgControl, kLeave,
                                           noWait ? reinterpret_cast<intptr_t>(done) : 0);
    }
  }
  if (!posted && noWait && done) done();  // the feed is already left (or being left)
  if (!noWait && !self && ended) ended->Wait();
  return 0;
}

}  // namespace kova

using kova::S;
using kova::State;

extern "C" {

int KovaEnterTrade(const char* host, int port, int timeout, unsigned long action, const char* user,
                   const char* password, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields, unsigned char flag,
                   unsigned char option, platform::HWND window, unsigned message) {
  State& s = S();
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  if (s.inTrade.load()) return KOVA_ERR_IN_TRADE;
  bool expected = false;
  if (!s.entering.compare_exchange_strong(expected, true)) return KOVA_ERR_IN_TRADE;
  kova::EnteringGuard guard{s.entering};
  kova::AwaitPreviousReader(s);
  return kova::EnterTcp(s, host, port, timeout, action, user, password, header, fields, flag, option, window,
                        message);
}

int KovaEnterTradeEx(const char* host, int port, int timeout, unsigned long action, const char* user,
                     const char* password, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields, int directoryFlag,
                     platform::HWND window, unsigned message, int multicast, const char* groupAddress,
                     int groupPort) {
  if (!multicast)
    return KovaEnterTrade(host, port, timeout, action, user, password, header, fields, 0, 0, window, message);
  State& s = S();
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  if (s.inTrade.load()) return KOVA_ERR_IN_TRADE;
  bool expected = false;
  if (!s.entering.compare_exchange_strong(expected, true)) return KOVA_ERR_IN_TRADE;
  kova::EnteringGuard guard{s.entering};
  kova::AwaitPreviousReader(s);
  return kova::EnterMulticast(s, host, port, timeout, action, user, password, directoryFlag, window, message,
                              groupAddress, groupPort);
}

int KovaExitTrade(KOVADONEFN done, unsigned noWait) { return kova::ExitTrade(S(), done, noWait); }

void KovaSetTimeout(int seconds) { S().rt.SetTimeout(seconds); }

int KovaIsOnConnection() { return S().rt.IsValidSocket() ? 1 : 0; }

int KovaGetRtNetID() { return static_cast<int>(S().rt.GetNetID()); }

int KovaGetRtPeerAddr(char* text, int size) {
  if (!text || size <= 0) return 0;
  return S().rt.GetPeerAddr(text, static_cast<unsigned long>(size)) + 1;
}

}  // extern "C"
