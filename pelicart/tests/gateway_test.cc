/*
 * Tests gateway request records, reply parsers and the installed-date check.
 */
#include "shell/core/gateway.h"

#include <gtest/gtest.h>

#include "shell/core/version_check.h"

namespace pelicart {
namespace {
TEST(Gateway, RecordLayout) {
  GwyIdentity who{"FENWA", "ann", "pw", "5"};
  // The layout is a 4-byte head, a 32-byte "source-account" identity, a 20-byte password slot, the
  // level byte at 56, an 8-byte payload length at 57, and the payload from 65. That gives 65 + 20
  // = 85 bytes.
  std::string r = BuildGwyRecord('0', "02", who, true, std::string("newpw") + std::string(15, ' '));
  ASSERT_EQ(r.size(), 85u);
  EXPECT_EQ(r.substr(0, 4), "002A");
  EXPECT_EQ(r.substr(4, 32), "FENWA-ann" + std::string(23, ' '));
  EXPECT_EQ(r.substr(36, 20), "pw" + std::string(18, ' '));
  EXPECT_EQ(r[56], '5');
  EXPECT_EQ(r.substr(57, 8), "20      ");
  EXPECT_EQ(r.substr(65, 5), "newpw");
  // Without the password the slot holds asterisks; overlong fields are cut to their slot.
  GwyIdentity longer{"FENWA", std::string(40, 'a'), "pw", "1"};
  std::string q = BuildGwyRecord('0', "73", longer, false, "");
  ASSERT_EQ(q.size(), 65u);
  // Without the password flag, eight asterisks fill the password slot.
  EXPECT_EQ(q.substr(36, 20), "********" + std::string(12, ' '));
  EXPECT_EQ(q.substr(4, 32), "FENWA-" + std::string(26, 'a'));
}

TEST(Gateway, Replies) {
  // Entries are trimmed of spaces, and empty ones are dropped.
  EXPECT_EQ(ParseRights("02;10; 32 ;;73"), (std::vector<std::string>{"02", "10", "32", "73"}));
  // Each record is 8 date bytes, a 256-byte title and a 500-byte body. Each Chinese word takes 6
  // UTF-8 bytes, hence 256 - 6 and 500 - 6.
  std::string rec = "20260310" + std::string("公告") + std::string(256 - 6, ' ') + "正文" + std::string(500 - 6, ' ');
  ASSERT_EQ(rec.size(), 764u);
  auto list = ParseAnnouncements(rec + rec + "short", 764);
  ASSERT_EQ(list.size(), 2u);  // a cut record at the end is not read
  EXPECT_EQ(list[0].title, "公告");
  EXPECT_EQ(list[0].body, "正文");
  EXPECT_EQ(AnnouncementPage(list[1], 2), "2.2026/03/10\n公告\r\n正文");
  // Although the text holds two 354-byte spans, that record size yields nothing.
  EXPECT_TRUE(ParseAnnouncements(rec, 354).empty());
  EXPECT_EQ(ClassifyPasswordStatus(0), PasswordChange::Ok);
  EXPECT_EQ(ClassifyPasswordStatus(1), PasswordChange::Refused);
  // Every status other than 0 and 1, negative ones included, maps to NoConnection.
  EXPECT_EQ(ClassifyPasswordStatus(99), PasswordChange::NoConnection);
  EXPECT_EQ(ClassifyPasswordStatus(111), PasswordChange::NoConnection);
  EXPECT_EQ(ClassifyPasswordStatus(-1), PasswordChange::NoConnection);
}
TEST(VersionCheck, OnlyALaterServerDateIsOutdated) {
  const std::string record = "; served record\n[update]\nversion=1.2\ndate=20260301\n";
  // Only a served date later than the installed one is outdated. An empty or non-yyyymmdd
  // installed date, or a record without a date, never is.
  EXPECT_TRUE(VersionOutdated("20260101", record));
  EXPECT_FALSE(VersionOutdated("20260301", record));
  EXPECT_FALSE(VersionOutdated("20261231", record));
  EXPECT_FALSE(VersionOutdated("", record));           // nothing installed to compare
  EXPECT_FALSE(VersionOutdated("20260101", "garbage"));  // no date served
  EXPECT_FALSE(VersionOutdated("2026-1-1", record));
}
}  // namespace
}  // namespace pelicart
