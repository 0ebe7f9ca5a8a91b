/*
 * Tests CWinSock behaviour through CSyncSock objects: repeated Create and Close, a destructor that
 * leaves the descriptor open, the Bind overloads and the address text they produce, address
 * queries without a peer, the Startup counter, and option setting. Failure cases check both the
 * thrown number and GetLastError.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "nyx/nyx.h"
#include "nyx_testing/loopback.h"

using nyx_testing::ErrorOf;

TEST(WinSock, CreateTwiceThrows1247AndKeepsTheSocket) {
  CSyncSock s;
  EXPECT_FALSE(s.IsValidSocket());
  ASSERT_EQ(s.Create(SOCK_STREAM), 0);
  SOCKET fd = s.GetSocket();
  EXPECT_EQ(ErrorOf([&] { s.Create(SOCK_DGRAM); }), 1247u);
  EXPECT_EQ(s.GetLastError(), 1247);
  EXPECT_EQ(s.GetSocket(), fd);
  // fcntl with F_GETFD returns -1 only for a descriptor that is not open, so the failed Create did
  // not close it.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  s.Close();
}

TEST(WinSock, CloseInvalidatesAndASecondCloseFails) {
  CSyncSock s;
  s.Create(SOCK_STREAM);
  EXPECT_EQ(s.Close(), 0);
  // A successful Close leaves the last error at 0.
  EXPECT_EQ(s.GetLastError(), 0);
  EXPECT_FALSE(s.IsValidSocket());
  EXPECT_EQ(ErrorOf([&] { s.Close(); }), static_cast<unsigned>(EBADF));
  EXPECT_EQ(s.GetLastError(), EBADF);
  // The object can be used again.
  EXPECT_EQ(s.Create(SOCK_STREAM), 0);
  s.Close();
}

TEST(WinSock, DestructorLeavesTheSocketOpen) {
  SOCKET fd;
  {
    CSyncSock s;
    s.Create(SOCK_STREAM);
    fd = s.GetSocket();
  }
  // The descriptor outlived the object, so the test closes it itself.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  ::close(fd);
}

TEST(WinSock, BindFormsAndAddressText) {
  struct Case {
    const char* host;
    const char* expect;
  } cases[] = {{nullptr, "0.0.0.0"}, {"", "0.0.0.0"}, {"127.0.0.1", "127.0.0.1"}, {"localhost", "127.0.0.1"}};
  for (const auto& c : cases) {
    CSyncSock s;
    s.Create(SOCK_DGRAM);
    EXPECT_EQ(s.Bind(c.host, 0), 0);
    char text[32];
    // The text form of GetSockAddr returns the string length without the terminator.
    EXPECT_EQ(s.GetSockAddr(text, sizeof text), static_cast<int>(std::strlen(c.expect)));
    EXPECT_STREQ(text, c.expect);
    s.Close();
  }
  CSyncSock s;
  s.Create(SOCK_DGRAM);
  s.Bind(INADDR_LOOPBACK, 0);
  char text[4];
  // The 4-byte buffer takes three characters and the terminator.
  EXPECT_EQ(s.GetSockAddr(text, sizeof text), 3);  // cut to fit
  EXPECT_STREQ(text, "127");
  // A bind to a port in use fails with the system's code.
  sockaddr_in taken{};
  s.GetSockAddr(&taken);
  CSyncSock other;
  other.Create(SOCK_DGRAM);
  // other has no options set, so binding to the address and port that s already holds fails with
  // EADDRINUSE.
  EXPECT_EQ(ErrorOf([&] { other.Bind(&taken); }), static_cast<unsigned>(EADDRINUSE));
  EXPECT_EQ(other.GetLastError(), EADDRINUSE);
  other.Close();
  s.Close();
}

TEST(WinSock, AddressQueriesOnAnUnconnectedSocketReportNothing) {
  CSyncSock s;
  char text[32] = "junk";
  // Without any socket, the text form writes an empty string and returns 0 instead of throwing.
  EXPECT_EQ(s.GetPeerAddr(text, sizeof text), 0);  // no socket at all
  EXPECT_STREQ(text, "");
  s.Create(SOCK_STREAM);
  std::strcpy(text, "junk");
  EXPECT_EQ(s.GetPeerAddr(text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(s.GetPort(), 0);
  // The queries on the unconnected socket leave ENOTCONN as the last error without throwing.
  EXPECT_EQ(s.GetLastError(), ENOTCONN);
  EXPECT_EQ(s.GetPeerAddr(nullptr, 10), 0);
  s.Close();
}

TEST(WinSock, StartupCountsUsersAndInformationCopiesTheVersion) {
  CSyncSock s;
  EXPECT_EQ(s.Startup(), 0);
  WSADATA data;
  s.Information(&data);
  // wVersion is the value that CSyncSock passes to the CWinSock constructor.
  EXPECT_EQ(data.wVersion, 0x0101);
  s.Information(nullptr);
  EXPECT_EQ(s.Shutdown(), 0);
  // The count is back at 0, so a second Shutdown fails.
  EXPECT_EQ(ErrorOf([&] { s.Shutdown(); }), static_cast<unsigned>(EINVAL));
}

TEST(WinSock, SetSockoptPassesThroughAndReportsFailures) {
  CSyncSock s;
  s.Create(SOCK_STREAM);
  int on = 1;
  EXPECT_EQ(s.SetSockopt(SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on), 0);
  int got = 0;
  socklen_t len = sizeof got;
  ::getsockopt(s.GetSocket(), SOL_SOCKET, SO_REUSEADDR, &got, &len);
  // The option is read back straight from the descriptor, which shows SetSockopt passed it through
  // unchanged.
  EXPECT_EQ(got, 1);
  // An option number the system does not know fails with ENOPROTOOPT.
  EXPECT_EQ(ErrorOf([&] { s.SetSockopt(SOL_SOCKET, 99999, reinterpret_cast<const char*>(&on), sizeof on); }),
            static_cast<unsigned>(ENOPROTOOPT));
  s.Close();
}
