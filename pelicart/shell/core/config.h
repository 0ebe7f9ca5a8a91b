// The shell's configuration files and registry values, typed. Paths are under the application
// home (platform/home.h); ini files are read through platform/profile.h at each call (no cache),
// so a missing file or key gives the defaults below and never fails.
//   Config.ini  [USER_INFO] TYPE "5", SOURCE "FENWA", GUEST_L1 "L1GST", *_URL "DEFAULT"
//               [SERVER_CONNECT] (level "1") / [SERVER_CONNECT_L1]: TIMEOUTSECOND 60, TCPORUDP 0,
//               TCPHOSTn, TCPADDRn (127.0.0.1), TCPPORTn 443, UDPADDR (239.255.74.1), UDPPORT 4000,
//               TCPLOGINn; [GATEWAY_CONNECT] CONNECT_SITEn, CONNECT_<site> "host;port",
//               CONNECT_TIMEOUT "60", LOGIN_<site> "scheme;host:port", LOGIN_TIMEOUT "15"
//   System.ini  read and written: [SYSTEM] LVS CONNECT BSERVER NO NAME GRADE ENDDATE LOGIN PCLASS
//               LANGUAGE, [LOGIN] remember flag, [PRICEFIELD], [LARGEVOLUME], [LOG]
//   Version.inf [update] caption "Nimbo", check "Version Check", query, version, date
//   registry    Software\Brantel\Vizir\User: remembered account and password
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::config {
// ---- paths ----
std::string ConfigIni();
std::string SystemIni();
std::string VersionInf();
std::string TechIni();
std::string ConfigDir();  // "<home>/Config/" (also the spec's lower-case config folder)
std::string SysDir();     // "<home>/sys/"
std::string LogDir();     // "<home>/log/"
// The history files' folder: the registry's DBPath, else (and then stored there) "<home>/history";
// created when missing. The chart's tables and the news tables live there.
std::string HistoryDir();

// ---- Config.ini ----
std::string Level();    // TYPE, "5" when missing or empty
std::string Source();   // SOURCE, "FENWA" when missing or empty
std::string GuestName();
std::string PartnerUrl(std::string_view key);  // FENWA_EXPERT_URL, ...: "DEFAULT"
// SERVER_CONNECT for level "1", else SERVER_CONNECT_L1.
std::string ServerSection(std::string_view level);

struct ServerSettings {
  int timeoutSeconds = 60;
  int tcpOrUdp = 0;       // non-zero: the feed also by multicast
  std::string name;       // TCPHOSTn: display name
  std::string address;    // TCPADDRn
  int port = 443;         // TCPPORTn
  std::string udpAddress;
  int udpPort = 4000;
};
// Settings of server index (0-based; key suffix index + 1).
ServerSettings Server(std::string_view level, int index);
// TCPHOST1, TCPHOST2, ... up to the first empty name.
std::vector<std::string> ServerNames(std::string_view level);

// The n-th login site of one attempt: n = 0 is TCPLOGIN<index+1> of the server section, n >= 1
// is CONNECT_SITE<n>. Empty when there is no such site.
std::string SiteName(std::string_view level, int serverIndex, int n);
struct WebLoginTarget {
  std::string scheme = "http";
  std::string host = "127.0.0.1";
  int port = 8080;
};
// LOGIN_<site> "scheme;host:port"; missing parts keep the defaults.
WebLoginTarget WebLoginAddress(std::string_view site);
struct GatewayTarget {
  std::string host = "127.0.0.1";
  int port = 443;
};
// CONNECT_<site> "host;port".
GatewayTarget GatewayAddress(std::string_view site);
// Decimal texts; a value that is not a positive decimal number gives the default.
int LoginTimeoutSeconds();    // LOGIN_TIMEOUT, 15
int GatewayTimeoutSeconds();  // CONNECT_TIMEOUT, 60

// ---- System.ini ----
std::string SystemGet(std::string_view section, std::string_view key, std::string_view fallback = "");
bool SystemSet(std::string_view section, std::string_view key, std::string_view value);
// [LOGIN] key of the remember flag: REMAIN (FENWA, level "1"), REMAIN_L1 (FENWA, other levels),
// <SOURCE>_REMAIN_L1 (other brands).
std::string RememberKey(std::string_view level, std::string_view source);
bool RememberFlag(std::string_view level, std::string_view source);
bool SetRememberFlag(std::string_view level, std::string_view source, bool on);

// ---- Version.inf ----
std::string VersionGet(std::string_view key);  // caption, check, query, version, date with defaults

// ---- registry ----
inline constexpr const char* kRegistryKey = "Software\\Brantel\\Vizir";
inline constexpr const char* kUserKey = "Software\\Brantel\\Vizir\\User";
// Account / Password; other brands put the brand first (KTRBAccount); levels other than "1"
// add the suffix L1 (AccountL1).
std::string AccountValueName(std::string_view level, std::string_view source);
std::string PasswordValueName(std::string_view level, std::string_view source);
// Remembered account and password; false leaves value untouched (not set).
bool RememberedAccount(std::string_view level, std::string_view source, std::string& value);
bool RememberedPassword(std::string_view level, std::string_view source, std::string& value);
// Stores both; the registry file is kept at mode 0600.
bool SetRemembered(std::string_view level, std::string_view source, std::string_view account,
                   std::string_view password);
}  // namespace pelicart::config
