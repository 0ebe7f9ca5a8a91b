// The feed's authentication message (notifier code 1280, a long-text block): a login notice is a
// block whose letter is 'F' and whose code starts with "777777"; its text names a login that just
// took place (login number, login type, source, account, service level). This client has been
// displaced by it when type, source, account and level are its own and the notice's number is not
// lower than its own login code (or the notice's number is 0 while its own code is not 1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pelicart {

struct LoginIdentity {
  char loginType = 'A';
  std::string source, account;
  std::string level;  // "1" full service, otherwise basic
  int loginCode = 0;
};

struct LoginNoticeText {
  int32_t number = 0;
  char loginType = 0;
  std::string source, account;
  char level = 0;
};

enum class AuthVerdict {
  kEmpty,      // no block, or a block without text
  kOther,      // some other long text
  kNotice,     // a login notice of someone else (or of an earlier login)
  kDisplaced,  // a later login of this user
};

// block: the whole long-text block (26-byte header and its text), size its bytes.
AuthVerdict CheckAuthMessage(const uint8_t* block, size_t size, const LoginIdentity& me,
                             LoginNoticeText* notice = nullptr);

}  // namespace pelicart
