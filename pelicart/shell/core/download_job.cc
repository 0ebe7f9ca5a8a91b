/*
 * Runs the start-up download as a fixed sequence of kova calls, reporting each step through onStep
 * and checking the cancel flag between steps. The fail lambda records the message and, once
 * KovaStartup has succeeded, unwinds through LeaveServer and KovaCleanup. stop is fail with an
 * empty message and the cancelled flag. On success the login and the feed stay entered; only the
 * download session is closed. DownloadSystemFiles fetches just the directory files whose first
 * line does not carry the current date.
 */
#include "download_job.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "config.h"
#include "daily_log.h"
#include "language.h"
#include "platform/home.h"
#include "platform/registry.h"
#include "quarry/quarry.h"
#include "rivez/records.h"
#include "startup_tables.h"
#include "user_info.h"

namespace pelicart {
namespace {
std::string ConnectErr() { return LangText("DOWNLOAD_TREAD", "CONNECT_ERR", "连接行情服务器失败："); }
std::string CreateErr() { return LangText("DOWNLOAD_TREAD", "CREATESYSDOC_ERR", "建立系统资料失败："); }
}  // namespace

bool DownloadSystemFiles(CWendSock* session) {
  struct File {
    const char* name;
    int (*date)();
    int (*download)(CWendSock*, const char*);
  };
  const File files[] = {
      {"stk000.dat", &RdmGetLastStk000Date, &KovaDWLStk000FileEx},
      {"stk001.dat", &RdmGetLastStk001Date, &KovaDWLStk001FileEx},
      {"stk002.dat", &RdmGetLastStk002Date, &KovaDWLStk002FileEx},
  };
  platform::MakeDirs(config::SysDir());
  for (const File& f : files) {
    const std::string path = config::SysDir() + f.name;
    // A current file is skipped. The first failed download ends the step, and later files are not
    // tried.
    if (DirectoryFileCurrent(path, f.date())) continue;
    if (f.download(session, path.c_str()) != 0) return false;
  }
  return true;
}

// The caller's pointer is cleared so it cannot be closed a second time. The feed is left before
// the system logout.
void LeaveServer(CWendSock*& session) {
  KovaDetachZelNotifier();
  if (session) KovaCloseSession(session);
  session = nullptr;
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  User().SetConnected(false, "Connect Error !!!");
}

DownloadResult DownloadJob::Run() {
  DownloadResult result;
  CWendSock* session = nullptr;
  bool started = false;
  auto cancelled = [&] { return cancel && cancel->load(); };
  auto step = [&](int index, const char* key, const char* name) {
    if (onStep) onStep(DownloadStep{index, key, name});
  };
  auto fail = [&](std::string message) {
    result.message = std::move(message);
    // Before KovaStartup succeeded there is nothing to undo.
    if (started) {
      LeaveServer(session);
      KovaCleanup();
    }
    return result;
  };
  auto stop = [&] {
    result.cancelled = true;
    return fail({});
  };

  // 1-2
  step(1, "SERVER_CONNECTING", "ServerSettings");
  UserInfo& user = User();
  const config::ServerSettings s = config::Server(user.level, user.serverIndex);
  // The chosen server's name is recorded in the system settings before any network call.
  config::SystemSet("SYSTEM", "LVS", s.name);
  if (cancelled()) return stop();

  // 3-4
  step(3, "SERVER_CONNECTING", "BServerStartup");
  if (KovaStartup() != 0) return fail(ConnectErr() + "BServerStartup");
  started = true;
  if (cancelled()) return stop();
  step(4, "SERVER_CONNECTING", "BServerLogin");
  int rc = KovaSysLogin(s.address.c_str(), s.port, s.timeoutSeconds, user.bServerId.c_str(),
                        user.bServerPassword.c_str(), nullptr);
  if (rc != 0) return fail(ConnectErr() + "BServerLogin");
  LogLine("BSLOGIN", s.address + ", " + std::to_string(s.port) + ", Ret=0");
  if (cancelled()) return stop();

  // 5-6
  if (notifier) KovaAttachZelNotifier(notifier);
  step(6, "SERVER_CONNECTING", "BServerConnect");
  char account[20] = {}, source[20] = {};
  std::strncpy(account, user.account.c_str(), sizeof account - 1);
  std::strncpy(source, user.source.c_str(), sizeof source - 1);
  tagRIVEZ_STKQUOHDR header;  // the login record: whole market, no field records
  header.flags[0] = header.flags[1] = header.flags[2] = 1;
  header.word16 = 0x40000000u;
  if (s.tcpOrUdp != 0) {
    // Multicast membership follows the registry; a loopback server is joined on loopback.
    const char* key = "Software\\Brantel\\Kova\\Net";
    std::string current;
    // The registry is written only when the value is missing or empty and the server is local; an
    // existing setting is kept.
    if ((!platform::RegQueryString(key, "MulticastInterface", current) || current.empty()) &&
        (s.address == "127.0.0.1" || s.address == "localhost"))
      platform::RegSetString(key, "MulticastInterface", "127.0.0.1");
    // With the directory flag the registration connection also loads the stock table and the type
    // files, as entering over TCP does; without it the shell would start with an empty market.
    rc = KovaEnterTradeEx(s.address.c_str(), s.port, s.timeoutSeconds, 0, account, source, &header, nullptr, 1, window,
                          reportMessage, 1, s.udpAddress.c_str(), s.udpPort);
  } else {
    // FullLevel selects service byte 1; every other user gets 5. An empty login type is sent as
    // 'A'.
    const unsigned char level = user.FullLevel() ? 1 : 5;
    rc = KovaEnterTrade(s.address.c_str(), s.port, s.timeoutSeconds, 0, account, source, &header, nullptr,
                        static_cast<unsigned char>(user.loginType.empty() ? 'A' : user.loginType[0]), level, window,
                        reportMessage);
  }
  if (rc != 0) {
    std::vector<char> text(65536);
    KovaGetErrMessage(text.data(), static_cast<unsigned>(text.size()));
    return fail(ConnectErr() + "BServerConnect");
  }
  LogLine("BSCONNECT", s.address + ", " + std::to_string(s.port) + ", " + user.source + "-" + user.account + "-" +
                           user.level + ", Ret=0");
  user.SetConnected(true, "Connect Succeed !!!");
  user.currentStock = "000001K";
  if (cancelled()) return stop();

  // 7
  step(7, "SERVER_CONNECTING", "BServerOpenSession");
  if (KovaOpenSession(s.address.c_str(), static_cast<uint16_t>(s.port), s.timeoutSeconds, 50, window, reportMessage,
                      &session) != 0) {
    // The handle is dropped so that fail does not close a session that never opened.
    session = nullptr;
    return fail(ConnectErr() + "BServerOpenSession");
  }

  // 8
  step(8, "DNLRPTMSG_STK000", "DownLoadSystemFile");
  if (!DownloadSystemFiles(session) || !BuildTypeTables()) return fail(CreateErr() + "DownLoadSystemFile");
  // Both tables are registered before BuildStartupTables runs the registered builders.
  RegisterStartupTable("CreateLargeVolumeCount", &BuildLargeVolumeCount);
  RegisterStartupTable("CreateStockCodeTable", &BuildAllCodes);
  std::string failed;
  if (!BuildStartupTables(failed, cancelled)) {
    // A build stopped by the cancel flag is reported as a cancel, not as a failure message.
    if (cancelled()) return stop();
    return fail(CreateErr() + failed);
  }

  // 9
  step(9, "DNLRPTMSG_DEFAULT", "Done");
  // Only the download session is closed; the feed entered in step 6 stays up for the shell.
  KovaCloseSession(session);
  session = nullptr;
  result.ok = true;
  return result;
}
}  // namespace pelicart
