/*
 * Checks the web login helpers by their outputs: splitting a reply into fields, the code read from
 * bad or partial replies, the percent-encoded login URL with its password-masked log form, and
 * masking of server credentials in a reply.
 */
#include "shell/core/web_login.h"

#include <gtest/gtest.h>

namespace pelicart {
namespace {
TEST(WebLogin, ParsesReplyPairs) {
  // The trailing CRLF does not reach the last value, so grade reads "2".
  WebLoginReply r = ParseWebLoginReply(
      "Code=12&name=张三&EndDate=20271231&BSvrID=sid&BSvrPwd=spw&Exchange=SH;SZ&News=1&Src=FENWA&PClass=P2&Grade=2\r\n");
  EXPECT_TRUE(r.beginsWithCode);
  EXPECT_EQ(r.code, 12);
  EXPECT_EQ(r.name, "张三");
  EXPECT_EQ(r.endDate, "20271231");
  EXPECT_EQ(r.bServerId, "sid");
  EXPECT_EQ(r.bServerPassword, "spw");
  EXPECT_EQ(r.exchange, "SH;SZ");
  EXPECT_EQ(r.news, "1");
  EXPECT_EQ(r.src, "FENWA");
  EXPECT_EQ(r.productClass, "P2");
  EXPECT_EQ(r.grade, "2");
}

// Keys match without case ("CODE"); a code that is not a whole number reads as 0 yet still counts
// as leading.
TEST(WebLogin, BadRepliesGiveCodeZero) {
  struct Case {
    const char* what;
    std::string body;
    int code;
    bool beginsWithCode;
  };
  const Case cases[] = {
      {"empty", "", 0, false},
      {"html error page", "<html>502</html>", 0, false},
      {"code not a number", "Code=abc&Name=x", 0, true},
      {"code with trailing junk", "Code=5x", 0, true},
      {"negative code", "CODE=-4", -4, true},
      {"code later in the reply", "Name=x&Code=3", 3, false},
      {"key without value", "Code", 0, true},
      // Only the first 999 bytes count: a code after them is not read.
      {"code beyond 999 bytes", "Name=" + std::string(995, 'n') + "&Code=9", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WebLoginReply r = ParseWebLoginReply(c.body);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.beginsWithCode, c.beginsWithCode);
  }
}

TEST(WebLogin, UrlEncodesValuesAndLogHidesPassword) {
  WebLoginRequest req;
  req.target = {"http", "127.0.0.1", 8080};
  req.level = "5";
  req.source = "FENWA";
  req.account = "ann&Pwd=x";
  req.password = "p&w d";
  // IDNo joins source and account with '-'; '&', '=' and blanks are percent-encoded, so a value
  // cannot add parameters.
  EXPECT_EQ(WebLoginUrl(req),
            "http://127.0.0.1:8080/kavweb/GetLevel1LoginInfo?LoginType=A&IDNo=FENWA-ann%26Pwd%3Dx&Pwd=p%26w%20d&AppType=5");
  const std::string logged = WebLoginUrlForLog(req);
  EXPECT_EQ(logged.find("p%26w"), std::string::npos);
  EXPECT_NE(logged.find("Pwd=******"), std::string::npos);
  EXPECT_EQ(WebLoginPage("FENWA", "1"), "GetLoginInfo");
  EXPECT_EQ(WebLoginPage("KTRB", "5"), "GetLoginInfo");
}

TEST(WebLogin, MaskedReplyHidesServerCredentials) {
  // Masked keys come back in their canonical spelling whatever case they had.
  EXPECT_EQ(MaskWebLoginReply("Code=1&BSvrID=sid&bsvrpwd=spw&Name=x\r\n"),
            "Code=1&BSvrID=xxxxxx&BSvrPwd=xxxxxx&Name=x");
}
}  // namespace
}  // namespace pelicart
