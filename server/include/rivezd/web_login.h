// The web login's answers, without HTTP: the query of the login pages (LoginType, IDNo =
// "<source>-<account>", Pwd, AppType) in, the reply page out. The page is "Code=<n>" and, for a
// login that goes on (code > 0, or -5: the password must be changed first), the fields
// Name, EndDate, Grade, BSvrID, BSvrPwd, Exchange, News, Src and PClass, joined with '&' and
// ended by CR LF.
//
// Codes: -1 unknown account, -2 wrong password, otherwise the account's configured code (-3
// expired, -4 too many tries, -5 first login, 0 no service), or a fresh login number (> 0). A
// login that goes on admits its client on the quote port (Accounts::Admit: the account with the
// source text, and BSvrID/BSvrPwd) and yields the login notice for the account's earlier feeds.
// Thread-safe.
#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rivez/login_notice.h"
#include "rivezd/accounts.h"

namespace rivezd {

// The longest reply page the client reads.
inline constexpr size_t kMaxWebLoginReply = 999;

struct WebLoginAnswer {
  int code = 0;
  std::string page;
  double delaySeconds = 0;                   // how long to wait before answering
  std::optional<rivez::LoginNotice> notice;  // for the earlier feeds of notice->account
};

class WebLogin {
 public:
  explicit WebLogin(Accounts& accounts) : accounts_(accounts) {}
  // `param` returns a query parameter by its name ("" when absent).
  WebLoginAnswer Answer(const std::function<std::string(std::string_view)>& param);

 private:
  Accounts& accounts_;
  std::atomic<unsigned> nextLogin_{0};
};

}  // namespace rivezd
