// The command line: defaults, every option, and the errors a user can make.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kovamon/options.h"

namespace kovamon {
namespace {

// Holds the return code, the parsed options and the error text of one run of ParseOptions.
struct Parsed {
  int rc;
  Options options;
  std::string err;
};

// The program name goes first, as in a real argv. The strings in args stay alive while argv points
// into them.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "kovamon");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.rc = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
  p.err = err.str();
  return p;
}

// -1 means the command line was accepted and the monitor would run.
TEST(OptionsTest, DefaultsAreTheDemoAccountOnTheLocalServer) {
  Parsed p = Parse({});
  ASSERT_EQ(p.rc, -1);
  EXPECT_EQ(p.options.host, "127.0.0.1");
  EXPECT_EQ(p.options.port, 7400);
  EXPECT_EQ(p.options.user, "demo");
  EXPECT_EQ(p.options.password, "demo");
  EXPECT_FALSE(p.options.multicast);
  EXPECT_TRUE(p.options.codes.empty());
  EXPECT_FALSE(p.options.once);
  EXPECT_EQ(p.options.format, Format::kTable);
}

// --format json sets once by itself, so the once result here would be true even without --once.
TEST(OptionsTest, EveryOptionIsTaken) {
  Parsed p = Parse({"--host", "127.0.0.2", "--port", "7411", "--user", "u1", "--password", "p1", "--multicast",
                    "239.1.2.3:7500", "--codes", "600000K,000001K", "--once", "--format", "json"});
  ASSERT_EQ(p.rc, -1) << p.err;
  EXPECT_EQ(p.options.host, "127.0.0.2");
  EXPECT_EQ(p.options.port, 7411);
  EXPECT_EQ(p.options.user, "u1");
  EXPECT_EQ(p.options.password, "p1");
  EXPECT_TRUE(p.options.multicast);
  EXPECT_EQ(p.options.group, "239.1.2.3");
  EXPECT_EQ(p.options.groupPort, 7500);
  EXPECT_EQ(p.options.codes, (std::vector<std::string>{"600000K", "000001K"}));
  EXPECT_TRUE(p.options.once);
  EXPECT_EQ(p.options.format, Format::kJson);
}

// A machine format implies --once, while --once alone keeps the table format.
TEST(OptionsTest, MachineFormatsPrintOneSnapshot) {
  Parsed p = Parse({"--format", "csv"});
  ASSERT_EQ(p.rc, -1);
  EXPECT_EQ(p.options.format, Format::kCsv);
  EXPECT_TRUE(p.options.once);
  p = Parse({"--once"});
  ASSERT_EQ(p.rc, -1);
  EXPECT_TRUE(p.options.once);
  EXPECT_EQ(p.options.format, Format::kTable);
}

TEST(OptionsTest, MistakesAreUsageErrors) {
  // Port and format mistakes are caught by CLI11's range check and transformer. Multicast, codes
  // and host are rejected by the hand checks in ParseOptions, and a code list fails on an empty
  // piece between or after commas.
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "0"},
      {"--port", "70000"},
      {"--port", "x"},
      {"--format", "xml"},
      {"--multicast", "239.1.2.3"},         // no port
      {"--multicast", "10.0.0.1:7500"},     // not a multicast group
      {"--multicast", "239.1.2.3:0"},
      {"--multicast", "239.1.2.3:99999"},
      {"--multicast", "239.1.2:7500"},
      {"--codes", "600000K,,000001K"},     // an empty code
      {"--codes", "600000K,"},
      {"--codes", "1234567890123456"},     // longer than a code can be
      {"--host", ""},
      {"--unknown"},
  };
  // Each mistake, whichever check catches it, must return 2 and write a message to err.
  for (const auto& args : cases) {
    Parsed p = Parse(args);
    EXPECT_EQ(p.rc, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(p.err.empty());
  }
}

// Help is printed to out and returns 0, unlike the usage errors.
TEST(OptionsTest, HelpEndsWithSuccess) {
  std::ostringstream out, err;
  Options o;
  const char* argv[] = {"kovamon", "--help"};
  EXPECT_EQ(ParseOptions(2, argv, o, out, err), 0);
  EXPECT_NE(out.str().find("--codes"), std::string::npos);
}

}  // namespace
}  // namespace kovamon
