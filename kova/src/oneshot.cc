// One-shot calls: each opens a connection of its own, runs one request, and closes it.
#include <cstdio>
#include <cstring>
#include <string>

#include "errors.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "quarry/quarry.h"
#include "resolver.h"
#include "rivez/rivez.h"
#include "state.h"

namespace kova {
namespace {
struct Settings {
  std::string host;
  int port = 0;
  int timeout = 0;
};
// Copies the connect settings under settingsMutex, so the request that follows runs without
// holding the lock.
Settings ConnectSettings() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  return Settings{s.host, s.port, s.timeout};
}

// A temporary connection, closed on every path.
class OneShot {
 public:
  // Runs after Finish too, and also when Open or the request threw, so callers need no cleanup of
  // their own.
  ~OneShot() { CloseQuietly(sock_); }
  // The timeout and resolver link are set before the socket is created and connected. Any failure
  // throws CWinSockException, which each caller turns into its return code; a null host throws the
  // bad-argument error before anything is opened.
  CWendSock& Open(const char* host, int port, int timeout, bool resolver) {
    if (!host) throw CWinSockException(nyx::kErrBadArgument);
    sock_.SetTimeout(timeout);
    if (resolver) sock_.LinkToTranPktResolver(&Resolve);
    sock_.Create(SOCK_STREAM);
    SendAtOnce(sock_);
    sock_.Connect(host, static_cast<uint16_t>(port));
    return sock_;
  }
  // With closeFrame set, the close frame goes to the server before the socket closes. The
  // register, history and file-download calls set it; the other calls close without it.
  void Finish(bool closeFrame) {
    if (closeFrame) sock_.CloseSrv();
    sock_.Close();
  }

 private:
  CWendSock sock_;
};
}  // namespace
}  // namespace kova

using kova::OneShot;

extern "C" {

int KovaRegisterRtReport(unsigned long id, unsigned char byte1, unsigned char byte2, unsigned char byte3,
                         const char* text1, const char* text2, const char* text3, const char* text4, int count,
                         tagRIVEZ_BROKERUSER* entries) {
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  // Unlike the other calls, the host, port and timeout come from the stored connect settings
  // rather than from arguments.
  kova::Settings cs = kova::ConnectSettings();
  try {
    OneShot c;
    CWendSock& s = c.Open(cs.host.c_str(), cs.port, cs.timeout, true);
    int rc = s.RegisterRtReport(id, byte1, byte2, byte3, text1, text2, text3, text4, count, entries);
    c.Finish(true);
    return rc;
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

int KovaGetTradeStatus(const char* host, int port, int timeout, tagRIVEZ_TRADESTATUS* status) {
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  if (!status) return static_cast<int>(nyx::kErrBadArgument);
  try {
    OneShot c;
    CWendSock& s = c.Open(host, port, timeout, false);
    int rc = s.GetTradeStatus(status);
    c.Finish(false);
    // Only on success are the three 16-bit fields converted from network to host order, in place.
    if (rc == 0) {
      rivez::NetToHost16(status->bytes + rivez::kTsYear);
      rivez::NetToHost16(status->bytes + rivez::kTsMinutes);
      rivez::NetToHost16(status->bytes + rivez::kTsDayOff);
    }
    return rc;
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

int KovaHistory(const char* host, int port, int timeout, tagRIVEZ_HISQUOTEPARAM* parameters) {
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  if (!parameters) return static_cast<int>(nyx::kErrBadArgument);
  try {
    OneShot c;
    CWendSock& s = c.Open(host, port, timeout, true);
    int rc = s.Histroy(parameters);
    c.Finish(true);
    return rc;
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

int KovaDownLoadForeHistoryFile(const char* host, int port, const char* name, int number) {
  if (!name) return KOVA_ERR_MISSING;
  char temp[kova::kTextSize] = {};
  RegEnvVar_GetTempPath(temp, sizeof temp);
  std::string path = temp;
  // The file is placed under the temp path, and MakeDirs is called on that path first.
  platform::MakeDirs(path);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  long fileType = static_cast<long>(number) + 5000;
  // Number 50001 gives file type 55001, which is inside the range, so the path gains ".50001".
  // Number 1 gives 5001 and no suffix.
  if (fileType >= 55000 && fileType <= 59999) path += "." + std::to_string(number);
  try {
    OneShot c;
    // The stored connect timeout is used here, as it is in the group query and in both GWY calls.
    CWendSock& s = c.Open(host, port, KovaGetConnectTimeout(), true);
    int rc = s.DownLoadFile(static_cast<unsigned long>(fileType), path.c_str(), name);
    c.Finish(true);
    return rc;
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

int KovaQueryForeStockByGroupID(const char* host, int port, unsigned short group, unsigned char** out,
                                unsigned long* length) {
  try {
    OneShot c;
    CWendSock& s = c.Open(host, port, KovaGetConnectTimeout(), true);
    int rc = s.QueryStockByGroupID(group, 5, out, length);
    c.Finish(false);
    return rc;
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

int kovaQueryGWYNews(const char* host, int port, int timeout, const char* request, unsigned long requestLength,
                     const char* path) {
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  try {
    OneShot c;
    CWendSock& s = c.Open(host, port, KovaGetConnectTimeout(), true);
    // The reply's news items are filed as they arrive (a chunked reply chunk by chunk) into the
    // news files of the stocks they name under path, or into the store's news when path is empty.
    int rc = s.queryGWYData(request, requestLength, path);
    c.Finish(false);
    return rc;
  } catch (const CWinSockException& e) {
    // The two GWY calls pass the exception through kova::Record rather than returning its number
    // directly, as the calls above do.
    return kova::Record(e);
  }
}

int kovaRequestGWYData(const char* host, int port, int timeout, const char* request, unsigned long requestLength,
                       unsigned long* recordSize, unsigned long* totalSize, void** data) {
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  try {
    OneShot c;
    CWendSock& s = c.Open(host, port, KovaGetConnectTimeout(), true);
    // Receives a reply code that is not passed back to the caller.
    char code[4] = {};
    int rc = s.queryGWYData(request, requestLength, code, recordSize, totalSize, data);
    c.Finish(false);
    return rc;
  } catch (const CWinSockException& e) {
    return kova::Record(e);
  }
}

}  // extern "C"
