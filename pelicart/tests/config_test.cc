/*
 * Checks settings read from Config.ini, the value names used to remember an account, the file mode
 * of the remembered password, and language text lookup. WriteConfig creates the config folder and
 * writes each file atomically. Each test that writes sets up a TempHome first, so its files stay
 * inside the test home. Lookups run after the writes, and the language test shows a file edited
 * after a lookup is read again.
 */
#include "shell/core/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/home.h"
#include "platform/profile.h"
#include "platform_testing/temp_home.h"
#include "shell/core/language.h"

namespace pelicart {
namespace {
void WriteConfig(const std::string& name, const std::string& text) {
  platform::MakeDirs(config::ConfigDir());
  platform::WriteFileAtomic(config::ConfigDir() + name, text);
}

// An empty file gives the basic level "5" with its _L1 server section and defaults: port 443,
// 60-second timeout, TCP, UDP port 4000, no server names.
TEST(Config, EmptyConfigGivesBasicLevelDefaults) {
  platform_testing::TempHome home;
  WriteConfig("Config.ini", "");
  EXPECT_EQ(config::Level(), "5");
  EXPECT_EQ(config::Source(), "FENWA");
  EXPECT_EQ(config::GuestName(), "L1GST");
  EXPECT_EQ(config::ServerSection(config::Level()), "SERVER_CONNECT_L1");
  config::ServerSettings s = config::Server(config::Level(), 0);
  EXPECT_EQ(s.timeoutSeconds, 60);
  EXPECT_EQ(s.port, 443);
  EXPECT_EQ(s.tcpOrUdp, 0);
  EXPECT_EQ(s.udpPort, 4000);
  EXPECT_EQ(config::LoginTimeoutSeconds(), 15);
  EXPECT_EQ(config::GatewayTimeoutSeconds(), 60);
  EXPECT_TRUE(config::ServerNames("5").empty());
  EXPECT_EQ(config::VersionGet("caption"), "Nimbo");
}

TEST(Config, FullLevelReadsItsOwnSection) {
  platform_testing::TempHome home;
  // TYPE=1 selects level "1", which reads [SERVER_CONNECT]; the TCPPORT1=1 in the _L1 section must
  // not be used.
  WriteConfig("Config.ini",
              "[USER_INFO]\nTYPE=1\n"
              "[SERVER_CONNECT]\nTCPHOST1=主站\nTCPADDR1=127.0.0.2\nTCPPORT1=7400\nTIMEOUTSECOND=9\nTCPHOST2=备站\n"
              "[SERVER_CONNECT_L1]\nTCPPORT1=1\n"
              "[GATEWAY_CONNECT]\nLOGIN_A=https;example.test:99\nCONNECT_A=127.0.0.3;7401\nLOGIN_TIMEOUT=x5\n");
  ASSERT_EQ(config::Level(), "1");
  config::ServerSettings s = config::Server("1", 0);
  EXPECT_EQ(s.name, "主站");
  EXPECT_EQ(s.address, "127.0.0.2");
  EXPECT_EQ(s.port, 7400);
  EXPECT_EQ(s.timeoutSeconds, 9);
  // Names are listed in the order of TCPHOST1, TCPHOST2.
  EXPECT_EQ(config::ServerNames("1"), (std::vector<std::string>{"主站", "备站"}));
  // LOGIN_A splits at ';' into scheme and host:port, while CONNECT_A splits at ';' into address
  // and port.
  config::WebLoginTarget w = config::WebLoginAddress("A");
  EXPECT_EQ(w.scheme, "https");
  EXPECT_EQ(w.host, "example.test");
  EXPECT_EQ(w.port, 99);
  EXPECT_EQ(config::GatewayAddress("A").port, 7401);
  // "x5" is not a decimal number, so the default of 15 is kept.
  EXPECT_EQ(config::LoginTimeoutSeconds(), 15);  // not a decimal number: the default
}

TEST(Config, RememberNamesByBrandAndLevel) {
  struct Case {
    const char* level;
    const char* source;
    const char* flag;
    const char* account;
    const char* password;
  };
  // The rows fix each name exactly. Level 5 adds L1 to the FENWA names, and other sources are
  // prefixed with their name. The KTRB row keeps _L1 on the flag at level 1 while its value names
  // carry no level.
  const Case cases[] = {
      {"1", "FENWA", "REMAIN", "Account", "Password"},
      {"5", "FENWA", "REMAIN_L1", "AccountL1", "PasswordL1"},
      {"1", "KTRB", "KTRB_REMAIN_L1", "KTRBAccount", "KTRBPassword"},
      {"5", "PLOVR", "PLOVR_REMAIN_L1", "PLOVRAccountL1", "PLOVRPasswordL1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(config::RememberKey(c.level, c.source), c.flag);
    EXPECT_EQ(config::AccountValueName(c.level, c.source), c.account);
    EXPECT_EQ(config::PasswordValueName(c.level, c.source), c.password);
  }
}

TEST(Config, RememberedPasswordIsPrivate) {
  platform_testing::TempHome home;
  ASSERT_TRUE(config::SetRemembered("5", "FENWA", "ann", "s3cret"));
  std::string account, password;
  EXPECT_TRUE(config::RememberedAccount("5", "FENWA", account));
  EXPECT_TRUE(config::RememberedPassword("5", "FENWA", password));
  EXPECT_EQ(account, "ann");
  EXPECT_EQ(password, "s3cret");
  struct stat st {};
  ASSERT_EQ(::stat((home / "registry.ini").c_str(), &st), 0);
  // Only the owner may read or write the file holding the remembered password (mode 0600).
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Language, LookupFallsBackPerKeyAndFollowsTheChoice) {
  platform_testing::TempHome home;
  // With no language file the given default is returned.
  EXPECT_EQ(LangText("SYSTEM", "IDOK", "确定"), "确定");  // no file at all
  WriteConfig("Language.ini", "[SYSTEM]\nIDOK=好\nEMPTY=\nMULTI=a\\nb\n");
  WriteConfig("Language.en.ini", "[SYSTEM]\nIDOK=OK\n");
  EXPECT_EQ(LangText("SYSTEM", "IDOK", "确定"), "好");
  EXPECT_EQ(LangText("SYSTEM", "IDCANCEL", "取消"), "取消");
  // A key with an empty value falls back to the default as well.
  EXPECT_EQ(LangText("SYSTEM", "EMPTY", "空"), "空");
  // Section and key match in any case, and a written \n becomes a newline.
  EXPECT_EQ(LangText("system", "multi", ""), "a\nb");
  ASSERT_TRUE(SetLanguage(Language::English));
  EXPECT_EQ(CurrentLanguage(), Language::English);
  EXPECT_EQ(LangText("SYSTEM", "IDOK", "确定"), "OK");
  // A key the English file lacks falls back to the given default.
  EXPECT_EQ(LangText("SYSTEM", "IDCANCEL", "取消"), "取消");
  // An edited file is read again.
  WriteConfig("Language.en.ini", "[SYSTEM]\nIDOK=Okay, then\n");
  EXPECT_EQ(LangText("SYSTEM", "IDOK", "确定"), "Okay, then");
}
}  // namespace
}  // namespace pelicart

namespace pelicart {
namespace {
// Every key in the Chinese file needs a non-empty value in the English one; the loop runs over the
// Chinese keys only.
TEST(Language, ShippedFilesCoverTheSameKeys) {
  platform::CIniFile zh, en;
  ASSERT_TRUE(zh.Load(std::string(PELICART_SHARE_DIR) + "/Config/Language.ini"));
  ASSERT_TRUE(en.Load(std::string(PELICART_SHARE_DIR) + "/Config/Language.en.ini"));
  for (const std::string& section : zh.Sections()) {
    for (const std::string& key : zh.Keys(section)) {
      std::string value;
      EXPECT_TRUE(en.Get(section, key, value) && !value.empty()) << section << "/" << key;
    }
  }
  std::string text;
  ASSERT_TRUE(en.Get("DOWNLOAD_TREAD", "CONNECT_ERR", text));
  // The text ends in a blank so the step name appended to it stays apart.
  EXPECT_EQ(text.back(), ' ');  // the step name follows after a blank
}
}  // namespace
}  // namespace pelicart
