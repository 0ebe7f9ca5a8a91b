/*
 * Checks CWinSockException: its default state, message text derived from the error number, how
 * GetErrMessage cuts and terminates its copy, and that copying and assignment keep both the number
 * and the text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "nyx/nyx.h"

TEST(WinSockException, DefaultHasNumberZeroAndNoText) {
  CWinSockException e;
  EXPECT_EQ(e.GetErrorNo(), 0u);
  char buf[8] = "x";
  // The returned count includes the terminator, so an empty message gives 1.
  EXPECT_EQ(e.GetErrMessage(buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
}

TEST(WinSockException, TextComesFromTheNumber) {
  EXPECT_EQ(CWinSockException(ECONNREFUSED).Message(), std::strerror(ECONNREFUSED));
  // The codes 258 and 1247 also get a text, unlike the large numbers below that the system does
  // not describe.
  EXPECT_FALSE(CWinSockException(258).Message().empty());
  EXPECT_FALSE(CWinSockException(1247).Message().empty());
  // A number the system cannot describe has no text.
  EXPECT_TRUE(CWinSockException(60000).Message().empty());
  EXPECT_TRUE(CWinSockException(0x10010000).Message().empty());
}

TEST(WinSockException, GetErrMessageCutsAndTerminates) {
  CWinSockException e(258);
  const std::string& full = e.Message();
  ASSERT_GT(full.size(), 5u);
  char buf[6];
  std::memset(buf, 'z', sizeof buf);
  // A 6-byte buffer takes 5 characters plus the terminator, and the returned count covers all 6.
  EXPECT_EQ(e.GetErrMessage(buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf), full.substr(0, 5));

  std::string big(full.size() + 10, 'z');
  // With room to spare, the count is the full text plus its terminator.
  EXPECT_EQ(e.GetErrMessage(big.data(), big.size()), static_cast<int>(full.size() + 1));
  EXPECT_STREQ(big.c_str(), full.c_str());

  // A null buffer or a size of 0 copies nothing and returns 0.
  EXPECT_EQ(e.GetErrMessage(nullptr, 10), 0);
  EXPECT_EQ(e.GetErrMessage(buf, 0), 0);
}

TEST(WinSockException, CopyAndAssignCarryBothMembers) {
  CWinSockException a(ETIMEDOUT);
  CWinSockException b(a);
  CWinSockException c;
  c = a;
  for (const auto* e : {&b, &c}) {
    EXPECT_EQ(e->GetErrorNo(), static_cast<unsigned>(ETIMEDOUT));
    EXPECT_EQ(e->Message(), a.Message());
  }
}
