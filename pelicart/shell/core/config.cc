/*
 * Wraps the ini files and the registry behind typed getters: each ini read goes through a profile
 * call on the file of its group with a default for that key, and writes go through SystemSet or
 * the registry setters. Server settings, site names, the remember flag and remembered credentials
 * use key names built from the service level and the source; level "1" selects the plain names,
 * any other level the L1 variants. Address values are split by hand into scheme, host and port,
 * and parts that are missing or malformed keep the struct defaults.
 */
#include "config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

#include "platform/home.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace pelicart::config {
namespace {
constexpr const char* kDefaultServer = "127.0.0.1";
constexpr const char* kDefaultGroup = "239.255.74.1";

// Reads Config.ini only; System.ini is read through SystemGet.
std::string Str(std::string_view section, std::string_view key, std::string_view fallback = "") {
  return platform::ReadProfileString(section, key, fallback, ConfigIni());
}
// The views are copied into std::string because the profile call takes C strings; the temporaries
// live until the call returns.
int Int(std::string_view section, std::string_view key, int fallback) {
  return platform::GetPrivateProfileInt(std::string(section).c_str(), std::string(key).c_str(), fallback,
                                        ConfigIni().c_str());
}
// Example: Numbered("TCPHOST", 2) gives "TCPHOST2".
std::string Numbered(std::string_view stem, int n) { return std::string(stem) + std::to_string(n); }

// A positive decimal number, else the fallback.
int Decimal(std::string_view text, int fallback) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, trailing characters ("80x"), leading spaces, overflow, and zero or
  // negative values ("-5" parses but is not positive).
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return fallback;
  return value;
}

// The registry file holds the remembered password: keep it readable by the user only.
void RestrictRegistryFile() {
  std::string path = platform::AppHome() + "registry.ini";
  // Opening with O_CREAT makes sure the file exists so chmod can set 0600 before any value is
  // written; failures of open and chmod are ignored.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  ::chmod(path.c_str(), 0600);
}
}  // namespace

std::string ConfigDir() { return platform::AppPath("Config/"); }
std::string ConfigIni() { return platform::AppPath("Config/Config.ini"); }
std::string SystemIni() { return platform::AppPath("Config/System.ini"); }
std::string VersionInf() { return platform::AppPath("Config/Version.inf"); }
std::string TechIni() { return platform::AppPath("Config/tech.ini"); }
std::string SysDir() { return platform::AppPath("sys/"); }
std::string LogDir() { return platform::AppPath("log/"); }

std::string HistoryDir() {
  std::string dir;
  // A missing or empty DBPath is replaced by the default and written back, so later calls read it
  // from the registry.
  if (!platform::RegQueryString("Software\\Brantel\\Vizir\\User", "DBPath", dir) || dir.empty()) {
    dir = platform::AppPath("history");
    platform::RegSetString("Software\\Brantel\\Vizir\\User", "DBPath", dir.c_str());
  }
  // Stored before conversion, so the registry keeps the unconverted path; the folder is created on
  // every call when missing.
  dir = platform::NativePath(dir);
  platform::MakeDirs(dir);
  return dir;
}

std::string Level() { return Str("USER_INFO", "TYPE", "5"); }
std::string Source() { return Str("USER_INFO", "SOURCE", "FENWA"); }
std::string GuestName() { return Str("USER_INFO", "GUEST_L1", "L1GST"); }
std::string PartnerUrl(std::string_view key) { return Str("USER_INFO", key, "DEFAULT"); }

std::string ServerSection(std::string_view level) { return level == "1" ? "SERVER_CONNECT" : "SERVER_CONNECT_L1"; }

ServerSettings Server(std::string_view level, int index) {
  const std::string s = ServerSection(level);
  // index is 0-based and key suffixes 1-based: index 0 reads TCPHOST1, TCPADDR1 and TCPPORT1,
  // while timeout, transport and UDP keys are shared by all servers.
  const int n = index + 1;
  ServerSettings out;
  out.timeoutSeconds = Int(s, "TIMEOUTSECOND", 60);
  out.tcpOrUdp = Int(s, "TCPORUDP", 0);
  out.name = Str(s, Numbered("TCPHOST", n));
  out.address = Str(s, Numbered("TCPADDR", n), kDefaultServer);
  out.port = Int(s, Numbered("TCPPORT", n), 443);
  out.udpAddress = Str(s, "UDPADDR", kDefaultGroup);
  out.udpPort = Int(s, "UDPPORT", 4000);
  return out;
}

std::vector<std::string> ServerNames(std::string_view level) {
  std::vector<std::string> names;
  const std::string s = ServerSection(level);
  // Stops at the first missing or empty name, so with TCPHOST1 and TCPHOST3 only the first is
  // listed; at most 999 names.
  for (int n = 1; n < 1000; ++n) {
    std::string name = Str(s, Numbered("TCPHOST", n));
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

std::string SiteName(std::string_view level, int serverIndex, int n) {
  if (n < 0) return {};
  // n = 0 is the server's own login site; n >= 1 reads GATEWAY_CONNECT, the same for every level
  // and server.
  if (n == 0) return Str(ServerSection(level), Numbered("TCPLOGIN", serverIndex + 1));
  return Str("GATEWAY_CONNECT", Numbered("CONNECT_SITE", n));
}

WebLoginTarget WebLoginAddress(std::string_view site) {
  WebLoginTarget t;
  std::string v = Str("GATEWAY_CONNECT", "LOGIN_" + std::string(site));
  if (v.empty()) return t;
  // Example: "https;host1:9443" gives scheme https, host host1, port 9443; without ';' the whole
  // value is host:port and the scheme stays http.
  size_t semi = v.find(';');
  std::string hostPort = v;
  if (semi != std::string::npos) {
    if (semi > 0) t.scheme = v.substr(0, semi);
    hostPort = v.substr(semi + 1);
  }
  // The last colon separates the port; a port that is not a positive number keeps 8080.
  size_t colon = hostPort.rfind(':');
  if (colon != std::string::npos) {
    t.port = Decimal(hostPort.substr(colon + 1), t.port);
    hostPort.resize(colon);
  }
  if (!hostPort.empty()) t.host = hostPort;
  return t;
}

GatewayTarget GatewayAddress(std::string_view site) {
  GatewayTarget t;
  std::string v = Str("GATEWAY_CONNECT", "CONNECT_" + std::string(site));
  if (v.empty()) return t;
  size_t semi = v.find(';');
  // Without ';' substr takes the whole value as host and the port stays 443; ";7000" keeps the
  // default host with port 7000.
  std::string host = v.substr(0, semi);
  if (semi != std::string::npos) t.port = Decimal(v.substr(semi + 1), t.port);
  if (!host.empty()) t.host = host;
  return t;
}

int LoginTimeoutSeconds() { return Decimal(Str("GATEWAY_CONNECT", "LOGIN_TIMEOUT"), 15); }
int GatewayTimeoutSeconds() { return Decimal(Str("GATEWAY_CONNECT", "CONNECT_TIMEOUT"), 60); }

std::string SystemGet(std::string_view section, std::string_view key, std::string_view fallback) {
  return platform::ReadProfileString(section, key, fallback, SystemIni());
}

bool SystemSet(std::string_view section, std::string_view key, std::string_view value) {
  // The Config folder is created first so the write can succeed when it does not exist yet.
  platform::MakeDirs(ConfigDir());
  return platform::WritePrivateProfileString(std::string(section).c_str(), std::string(key).c_str(),
                                             std::string(value).c_str(), SystemIni().c_str());
}

std::string RememberKey(std::string_view level, std::string_view source) {
  // Example: level "1" with the default source gives REMAIN, level "5" gives REMAIN_L1, and source
  // KTRB gives KTRB_REMAIN_L1 at any level.
  if (source == "FENWA") return level == "1" ? "REMAIN" : "REMAIN_L1";
  return std::string(source) + "_REMAIN_L1";
}
bool RememberFlag(std::string_view level, std::string_view source) {
  // Only the exact text "1" counts as set.
  return SystemGet("LOGIN", RememberKey(level, source), "0") == "1";
}
bool SetRememberFlag(std::string_view level, std::string_view source, bool on) {
  return SystemSet("LOGIN", RememberKey(level, source), on ? "1" : "0");
}

std::string VersionGet(std::string_view key) {
  std::string fallback;
  // Only these three keys have defaults; version, date or any other key read as empty when
  // missing.
  if (key == "caption") fallback = "Nimbo";
  else if (key == "check") fallback = "Version Check";
  else if (key == "query") fallback = "An update of the program is running. ";
  return platform::ReadProfileString("update", key, fallback, VersionInf());
}

namespace {
std::string ValueName(std::string_view level, std::string_view source, std::string_view stem) {
  std::string name;
  // Example: level "5" and source KTRB give "KTRBAccountL1"; the default source at level "1" gives
  // plain "Account".
  if (source != "FENWA") name = source;
  name += stem;
  if (level != "1") name += "L1";
  return name;
}
}  // namespace
std::string AccountValueName(std::string_view level, std::string_view source) {
  return ValueName(level, source, "Account");
}
std::string PasswordValueName(std::string_view level, std::string_view source) {
  return ValueName(level, source, "Password");
}

bool RememberedAccount(std::string_view level, std::string_view source, std::string& value) {
  return platform::RegQueryString(kUserKey, AccountValueName(level, source).c_str(), value);
}
bool RememberedPassword(std::string_view level, std::string_view source, std::string& value) {
  return platform::RegQueryString(kUserKey, PasswordValueName(level, source).c_str(), value);
}
bool SetRemembered(std::string_view level, std::string_view source, std::string_view account,
                   std::string_view password) {
  // The file mode is tightened before the password is written.
  RestrictRegistryFile();
  bool a = platform::RegSetString(kUserKey, AccountValueName(level, source).c_str(), std::string(account).c_str());
  bool p = platform::RegSetString(kUserKey, PasswordValueName(level, source).c_str(), std::string(password).c_str());
  // Both writes are attempted even when the first fails; true only when both succeed.
  return a && p;
}
}  // namespace pelicart::config
