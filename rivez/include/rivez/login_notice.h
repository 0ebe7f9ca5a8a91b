// The login notice: a long text of the second form ('F' start frame, 'f' pieces, 'F' end) that
// the quote server sends to the feeds of an account when that account logs in again. The
// resolver hands it over as a long-text block (zel/frames.h): a 26-byte header whose first six
// bytes are the code "777777" and whose letter (+20) is 'F', then this text:
//
//   +0   login number of the new login, 32-bit big-endian, signed (the code its web login got)
//   +4   login type, one character ("A")
//   +5   source, 20 bytes, NUL-padded
//   +25  account, 20 bytes, NUL-padded
//   +45  service level, one character ("1" full service, otherwise basic)
//
// A client whose login type, source, account and level all equal the notice's, and whose own
// login number is not above the notice's, has been displaced by that login.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "rivez/coding.h"

namespace rivez {
namespace login_notice {
inline constexpr char kCode[] = "777777";
inline constexpr size_t kCodeSize = 6;
inline constexpr char kLetter = 'F';
inline constexpr size_t kNumber = 0, kLoginType = 4, kSource = 5, kAccount = 25, kLevel = 45;
inline constexpr size_t kFieldSize = 20;
inline constexpr size_t kTextSize = 46;
}  // namespace login_notice

struct LoginNotice {
  int32_t number = 0;
  char loginType = 'A';
  std::string source, account;
  char level = '1';
};

inline void EncodeLoginNoticeText(const LoginNotice& n, uint8_t* out) {
  using namespace login_notice;
  std::memset(out, 0, kTextSize);
  Store32(out + kNumber, static_cast<uint32_t>(n.number));
  out[kLoginType] = static_cast<uint8_t>(n.loginType);
  StoreText(out + kSource, kFieldSize, n.source.c_str());
  StoreText(out + kAccount, kFieldSize, n.account.c_str());
  out[kLevel] = static_cast<uint8_t>(n.level);
}

// Reads the text of a long-text block whose header code was "777777" (`n` bytes at `text`);
// false when it is too short to be a login notice.
inline bool DecodeLoginNoticeText(const uint8_t* text, size_t n, LoginNotice& out) {
  using namespace login_notice;
  if (!text || n < kTextSize) return false;
  out.number = static_cast<int32_t>(Load32(text + kNumber));
  out.loginType = static_cast<char>(text[kLoginType]);
  out.source.assign(reinterpret_cast<const char*>(text + kSource), TextLength(text + kSource, kFieldSize));
  out.account.assign(reinterpret_cast<const char*>(text + kAccount), TextLength(text + kAccount, kFieldSize));
  out.level = static_cast<char>(text[kLevel]);
  return true;
}

}  // namespace rivez
