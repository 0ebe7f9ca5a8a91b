/*
 * Checks how CheckAuthMessage sorts a long-text block into a displaced, notice, other or empty
 * verdict against the caller's LoginIdentity, and how ExpertMessageForUser matches member levels
 * against a rights list. Block builds the raw bytes. The header holds the code, the letter and the
 * text length, and a 46-byte text follows with number, login type, source, account and level at
 * fixed offsets. Each table case changes one field of a default Notice, so any change in the
 * verdict comes from that field alone.
 */
#include "shell/core/auth_notice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rivez/coding.h"
#include "shell/core/expert_message.h"
#include "zel/frames.h"

namespace pelicart {
namespace {

// The defaults match the `me` identity used below (type 'A', same source and account, level '5'),
// and number 7 lies above the own login code 5.
struct Notice {
  int32_t number = 7;
  char type = 'A';
  std::string source = "FENWA", account = "demo";
  char level = '5';
  char letter = 'F';
  std::string code = "777777K";
};

// Text layout: number in bytes 0-3, type at 4, source in 5-24, account in 25-44, level at 45, so
// 46 bytes hold all fields. A smaller textSize fills only the header and leaves the text zero. The
// length goes in by memcpy in host byte order, while the number goes through rivez::Store32.
std::vector<uint8_t> Block(const Notice& n, size_t textSize = 46) {
  std::vector<uint8_t> b(zel::longtext::kHeaderSize + textSize, 0);
  // At most 8 bytes are copied; the default "777777K" has 7, so its 8th byte stays zero.
  std::memcpy(b.data(), n.code.data(), std::min<size_t>(n.code.size(), 8));
  b[zel::longtext::kLetter] = static_cast<uint8_t>(n.letter);
  uint32_t length = static_cast<uint32_t>(textSize);
  std::memcpy(b.data() + zel::longtext::kLength, &length, 4);
  if (textSize >= 46) {
    uint8_t* t = b.data() + zel::longtext::kHeaderSize;
    rivez::Store32(t, static_cast<uint32_t>(n.number));
    t[4] = static_cast<uint8_t>(n.type);
    std::memcpy(t + 5, n.source.data(), std::min<size_t>(n.source.size(), 20));
    std::memcpy(t + 25, n.account.data(), std::min<size_t>(n.account.size(), 20));
    t[45] = static_cast<uint8_t>(n.level);
  }
  return b;
}

// The table fixes the rule. With the same identity, a number at or above the own code (7 or 5
// against 5) displaces and 4 does not. Number 0 displaces unless the own code is 1. Any differing
// identity field gives only a notice. Another letter or code gives kOther.
TEST(AuthNotice, WhoIsDisplaced) {
  LoginIdentity me{'A', "FENWA", "demo", "5", 5};
  // Copies a default Notice and applies one change, so each case differs from the default in a
  // single field.
  auto with = [](auto change) {
    Notice n;
    change(n);
    return n;
  };
  const struct {
    const char* what;
    Notice notice;
    int myCode;
    AuthVerdict verdict;
  } cases[] = {
      {"later login of mine", Notice{}, 5, AuthVerdict::kDisplaced},
      {"same number", with([](Notice& n) { n.number = 5; }), 5, AuthVerdict::kDisplaced},
      {"earlier login", with([](Notice& n) { n.number = 4; }), 5, AuthVerdict::kNotice},
      {"number 0, own code not 1", with([](Notice& n) { n.number = 0; }), 5, AuthVerdict::kDisplaced},
      {"number 0, own code 1", with([](Notice& n) { n.number = 0; }), 1, AuthVerdict::kNotice},
      {"other account", with([](Notice& n) { n.account = "demo2"; }), 5, AuthVerdict::kNotice},
      {"other source", with([](Notice& n) { n.source = "KTRB"; }), 5, AuthVerdict::kNotice},
      {"other level", with([](Notice& n) { n.level = '1'; }), 5, AuthVerdict::kNotice},
      {"other login type", with([](Notice& n) { n.type = 'B'; }), 5, AuthVerdict::kNotice},
      {"letter E", with([](Notice& n) { n.letter = 'E'; }), 5, AuthVerdict::kOther},
      {"other code", with([](Notice& n) { n.code = "600000K"; }), 5, AuthVerdict::kOther},
  };
  for (const auto& c : cases) {
    // `me` is shared across cases, so each case must set its own loginCode before the check.
    me.loginCode = c.myCode;
    auto b = Block(c.notice);
    EXPECT_EQ(CheckAuthMessage(b.data(), b.size(), me), c.verdict) << c.what;
  }
}

// A null or header-only block gives kEmpty. A 20-byte text, under the 46 the fields need, gives
// kOther.
TEST(AuthNotice, ShortAndLyingBlocksAreSafe) {
  LoginIdentity me{'A', "FENWA", "demo", "5", 5};
  EXPECT_EQ(CheckAuthMessage(nullptr, 0, me), AuthVerdict::kEmpty);
  auto headerOnly = Block(Notice{}, 0);
  EXPECT_EQ(CheckAuthMessage(headerOnly.data(), headerOnly.size(), me), AuthVerdict::kEmpty);
  auto shortText = Block(Notice{}, 20);
  EXPECT_EQ(CheckAuthMessage(shortText.data(), shortText.size(), me), AuthVerdict::kOther);
  // A header that claims more text than the block holds is read only as far as the block goes.
  auto full = Block(Notice{});
  uint32_t huge = 1u << 30;
  std::memcpy(full.data() + zel::longtext::kLength, &huge, 4);
  // The header now claims 1<<30 bytes of text, but only 30 remain. That is under 46, so kOther is
  // expected with no read past the block.
  full.resize(zel::longtext::kHeaderSize + 30);
  EXPECT_EQ(CheckAuthMessage(full.data(), full.size(), me), AuthVerdict::kOther);
}

// Tokens may be separated by ';' or ',' and blanks are trimmed, so " 2 " matches "1, 2". Tokens
// compare whole, so "12" matches neither 1 nor 2, and empty tokens never match.
TEST(ExpertMessage, ShownWhenAMemberLevelIsAmongTheNewsRights) {
  const struct {
    const char* levels;
    const char* rights;
    bool shown;
  } cases[] = {
      {"2", "1;2;3", true},     {"5;3", "1;2;3", true},  {"4;5", "1;2;3", false}, {" 2 ", "1, 2", true},
      {"", "1;2", false},       {"2", "", false},        {";;", ";;", false},     {"12", "1;2", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpertMessageForUser(c.levels, c.rights), c.shown) << c.levels << " / " << c.rights;
}

}  // namespace
}  // namespace pelicart
