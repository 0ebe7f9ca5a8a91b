// The process-wide record of the logged-in user and the shell's shared state: identity and
// service level (from Config.ini), what the login box entered, the web login reply, the server in
// use, the function rights, and the connection state the frame keeps current.
// Written by the login box and the download thread before the main frame exists; afterwards the
// GUI thread owns it. The connection flag and text may be read and written from any thread.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pelicart {
struct UserInfo {
  // Config.ini [USER_INFO]
  std::string level = "5";        // TYPE: "1" full service, anything else basic
  std::string source = "FENWA";   // SOURCE: distribution brand
  std::string guestName = "L1GST";
  std::string loginType = "A";

  // login box
  std::string account;   // as typed; a guest's becomes guest name + six-digit code
  std::string password;
  int accountType = 0;   // 1 registered, 2 guest
  int serverIndex = 0;   // 0-based index of TCPHOST%d

  // web login reply
  int loginCode = 0;
  std::string name, endDate, bServerId, bServerPassword, exchange, news, src, productClass, grade;
  std::string loginSite;  // the site that answered

  std::string currentStock;  // the stock the views start with ("000001K" once the feed is entered)

  // The last screening result (stock codes, at most 5000): the intelligent list a quote list
  // shows under the source command kCmdScreeningResult.
  std::vector<std::string> intelligentList;

  // function rights from the gateway: function code -> allowed. Empty: not queried (all allowed).
  std::map<std::string, bool> rights;

  bool FullLevel() const { return level == "1"; }
  bool Guest() const { return accountType == 2; }
  bool Allowed(const std::string& function) const;

  // connection state ("Connect Succeed !!!" / "Connect Error !!!")
  void SetConnected(bool connected, const std::string& text);
  bool Connected() const { return connected_.load(); }
  std::string ConnectionText() const;

 private:
  std::atomic<bool> connected_{false};
  mutable std::mutex m_;
  std::string connectionText_;
};

UserInfo& User();

// The quote list's source command of the screening result: the last of the intelligent range
// (10700 … 10799); the smart groups of the directory take the ones before it.
inline constexpr int kCmdScreeningResult = 10799;
}  // namespace pelicart
