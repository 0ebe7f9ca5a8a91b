#include "shell/core/auth_notice.h"

#include <algorithm>
#include <cstring>

#include "rivez/coding.h"
#include "zel/frames.h"

namespace pelicart {
namespace {

// The notice text: +0 login number (32-bit big-endian), +4 login type, +5 source (20 bytes),
// +25 account (20 bytes), +45 service level.
constexpr size_t kNumber = 0, kLoginType = 4, kSource = 5, kAccount = 25, kLevel = 45, kField = 20;
constexpr size_t kTextSize = 46;

std::string Field(const uint8_t* p) {
  const size_t n = static_cast<size_t>(std::find(p, p + kField, 0) - p);
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

AuthVerdict CheckAuthMessage(const uint8_t* block, size_t size, const LoginIdentity& me, LoginNoticeText* notice) {
  using namespace zel::longtext;
  if (!block || size <= kHeaderSize) return AuthVerdict::kEmpty;
  const uint8_t* text = block + kHeaderSize;
  // The text length in the header is trusted only as far as the block reaches.
  uint32_t length = 0;
  std::memcpy(&length, block + kLength, sizeof length);
  const size_t textSize = std::min<size_t>(length, size - kHeaderSize);
  if (textSize == 0) return AuthVerdict::kEmpty;
  if (block[kLetter] != 'F' || std::memcmp(block, "777777", 6) != 0 || textSize < kTextSize)
    return AuthVerdict::kOther;

  LoginNoticeText n;
  n.number = static_cast<int32_t>(rivez::Load32(text + kNumber));
  n.loginType = static_cast<char>(text[kLoginType]);
  n.source = Field(text + kSource);
  n.account = Field(text + kAccount);
  n.level = static_cast<char>(text[kLevel]);
  if (notice) *notice = n;

  const char myLevel = me.level.empty() ? 0 : me.level[0];
  const bool sameUser = n.loginType == me.loginType && n.source == me.source && n.account == me.account &&
                        n.level == myLevel;
  const bool later = n.number >= me.loginCode || (n.number == 0 && me.loginCode != 1);
  return sameUser && later ? AuthVerdict::kDisplaced : AuthVerdict::kNotice;
}

}  // namespace pelicart
