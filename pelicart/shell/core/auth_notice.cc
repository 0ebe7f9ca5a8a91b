/*
 * Checks a long-text block for a login notice, decodes its text, and compares it with this
 * client's identity to tell whether a later login of the same user has displaced this one.
 */
#include "shell/core/auth_notice.h"

#include <algorithm>
#include <cstring>

#include "rivez/login_notice.h"
#include "zel/frames.h"

namespace pelicart {

AuthVerdict CheckAuthMessage(const uint8_t* block, size_t size, const LoginIdentity& me, LoginNoticeText* notice) {
  using namespace zel::longtext;
  if (!block || size <= kHeaderSize) return AuthVerdict::kEmpty;
  // The text length in the header is trusted only as far as the block reaches.
  uint32_t length = 0;
  std::memcpy(&length, block + kLength, sizeof length);
  // Example: a header length of 500 with only 120 bytes after the header gives textSize 120.
  const size_t textSize = std::min<size_t>(length, size - kHeaderSize);
  if (textSize == 0) return AuthVerdict::kEmpty;
  rivez::LoginNotice decoded;
  if (block[kLetter] != rivez::login_notice::kLetter ||
      std::memcmp(block, rivez::login_notice::kCode, rivez::login_notice::kCodeSize) != 0 ||
      !rivez::DecodeLoginNoticeText(block + kHeaderSize, textSize, decoded))
    return AuthVerdict::kOther;

  LoginNoticeText n{decoded.number, decoded.loginType, decoded.source, decoded.account, decoded.level};
  if (notice) *notice = n;
  // An empty own level compares as 0.
  const char myLevel = me.level.empty() ? 0 : me.level[0];
  const bool sameUser = n.loginType == me.loginType && n.source == me.source && n.account == me.account &&
                        n.level == myLevel;
  // Example: own code 7; a notice number of 7 or 9 counts as later, 6 does not, and 0 counts
  // unless the own code is 1.
  const bool later = n.number >= me.loginCode || (n.number == 0 && me.loginCode != 1);
  return sameUser && later ? AuthVerdict::kDisplaced : AuthVerdict::kNotice;
}

}  // namespace pelicart
