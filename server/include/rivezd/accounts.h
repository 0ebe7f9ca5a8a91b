// Accounts the simulator accepts, from an ini file (share/simulator/accounts.ini):
//
//   [accounts]              one "user=password" line per account
//   demo=demo
//   [account expired]       optional details of one account, all keys optional:
//   code=-3                 what the web login answers once user and password match (empty: a
//                           fresh login number > 0 for each login)
//   name= enddate= grade= pclass= news= exchange=   fields of the web login's reply
//   delay=20                seconds the web login waits before it answers
//   guest=1                 any password; the client then calls itself user + the code as six digits
//
// A web login admits the credentials its client then gives the quote port (the account with
// the source text, and with the server password of the reply); Verify accepts those as well as
// the account's password. The server password is a ticket that carries the login number and a
// hash keyed by the accounts file, so a simulator restarted with the same file still accepts it
// (a client reconnecting after a restart logs in with it again, and may then enter the feed with
// its source text as before). Thread-safe.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rivezd {

struct AccountInfo {
  std::string user, password;
  std::optional<int> code;  // web login answer after a matching password; none: a login number
  std::string name, endDate, grade, productClass, news, exchange;
  double delaySeconds = 0;
  bool guest = false;
};

class Accounts {
 public:
  enum class Check { kOk, kUnknownUser, kWrongPassword };
  // False when the file cannot be read or has no account.
  bool Load(const std::string& path, std::string& error);
  bool Parse(std::string_view text);
  Check Verify(std::string_view user, std::string_view password) const;
  // The account of a user name (guest accounts match in any letter case).
  std::optional<AccountInfo> Find(std::string_view user) const;
  // Changes a password (kept in memory only); the old one must match. An account that had to
  // change its password at first login (code -5) is a registered one afterwards.
  Check ChangePassword(std::string_view user, std::string_view oldPassword, std::string_view newPassword);
  // Lets `user` in with `secret` from now on (the credentials a web login hands out).
  void Admit(std::string_view user, std::string_view secret);
  // The server password a web login hands `user` for login number `number`.
  std::string Ticket(std::string_view user, int number) const;
  size_t size() const;

 private:
  const AccountInfo* FindLocked(std::string_view user) const;
  mutable std::mutex mutex_;
  std::map<std::string, AccountInfo, std::less<>> accounts_;
  struct Admission {
    std::string secret;
    unsigned long long serial = 0;  // order of admission
  };
  mutable std::multimap<std::string, Admission, std::less<>> admitted_;
  uint64_t ticketKey_ = 0;  // from the accounts file's text
  mutable unsigned long long nextAdmission_ = 0;
};

}  // namespace rivezd
