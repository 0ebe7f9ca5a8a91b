/*
 * Turns the user record and its configured server into a FeedTarget, and enters the feed with it.
 * EnterFeed logs in to the server and then registers over TCP or multicast, building failure text
 * with LastError from kova's last error message. CurrentFeedTarget takes a fresh snapshot on each
 * call, so a caller that retries sees current settings.
 */
#include "shell/core/feed_entry.h"

#include <cstring>

#include "kova/kova.h"
#include "platform/registry.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"

namespace pelicart {
namespace {

// The field is zeroed and at most 19 bytes are copied, so it always ends in a NUL; longer text is
// cut.
void CopyField(char (&field)[20], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// Gives e.g. "BServerLogin (-3)", followed by ": " and kova's message when it has one.
std::string LastError(const char* step, int rc) {
  char text[512] = {};
  KovaGetErrMessage(text, sizeof text);
  std::string out = std::string(step) + " (" + std::to_string(rc) + ")";
  if (text[0]) out += ": " + std::string(text);
  return out;
}

}  // namespace

FeedTarget CurrentFeedTarget() {
  const UserInfo& user = User();
  const config::ServerSettings server = config::Server(user.level, user.serverIndex);
  FeedTarget t;
  t.host = server.address;
  t.port = server.port;
  t.timeout = server.timeoutSeconds;
  t.multicast = server.tcpOrUdp != 0;
  t.group = server.udpAddress;
  t.groupPort = server.udpPort;
  t.serverAccount = user.bServerId;
  t.serverPassword = user.bServerPassword;
  t.account = user.account;
  t.source = user.source;
  t.level = user.level;
  // Only the first character of the login type is sent; an empty type becomes 'A'.
  t.loginType = user.loginType.empty() ? 'A' : user.loginType[0];
  return t;
}

int EnterFeed(const FeedTarget& t, platform::HWND reportWindow, unsigned reportMessage, std::string* error) {
  int rc = KovaSysLogin(t.host.c_str(), t.port, t.timeout, t.serverAccount.c_str(), t.serverPassword.c_str(), nullptr);
  if (rc != 0) {
    if (error) *error = LastError("BServerLogin", rc);
    return rc;
  }
  char account[20], source[20];
  CopyField(account, t.account);
  CopyField(source, t.source);
  // The login record: a zero word, bytes 1, 1, 1, 0, four zero half-words, 0x40000000.
  tagRIVEZ_STKQUOHDR header;
  header.flags[0] = header.flags[1] = header.flags[2] = 1;
  header.word16 = 0x40000000u;
  if (t.multicast) {
    // Multicast membership follows the registry; a loopback server is joined on loopback.
    const char* key = "Software\\Brantel\\Kova\\Net";
    std::string current;
    if ((!platform::RegQueryString(key, "MulticastInterface", current) || current.empty()) &&
        (t.host == "127.0.0.1" || t.host == "localhost"))
      platform::RegSetString(key, "MulticastInterface", "127.0.0.1");
    // The argument after the login record is 0 here, while the download job's step 6 passes 1.
    rc = KovaEnterTradeEx(t.host.c_str(), t.port, t.timeout, 0, account, source, &header, nullptr, 0, reportWindow,
                          reportMessage, 1, t.group.c_str(), t.groupPort);
  } else {
    // Only level "1" gives byte 1; "5", an empty text or any other level gives 5.
    const unsigned char levelByte = t.level == "1" ? 1 : 5;
    rc = KovaEnterTrade(t.host.c_str(), t.port, t.timeout, 0, account, source, &header, nullptr,
                        static_cast<unsigned char>(t.loginType), levelByte, reportWindow, reportMessage);
  }
  if (rc != 0) {
    if (error) *error = LastError("BServerConnect", rc);
    // A failed registration is followed by leaving the trade; the server login itself is not
    // undone here.
    KovaExitTrade(nullptr, 0);
  }
  return rc;
}

}  // namespace pelicart
