// AutoWrap against a real headless LibreOffice, started once for the program (again only after a
// test has killed it).
#include "tessel/autowrap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform_testing/office.h"
#include "platform_testing/temp_home.h"

namespace {
using platform::VARIANT;
using platform_testing::WaitFor;

// SetUp creates the office before the first test and TearDown deletes it after the last. g_root
// holds the automation server that Root() last started.
platform_testing::HeadlessOffice* g_office = nullptr;
std::shared_ptr<platform::IDispatch> g_root;

class OfficeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { g_office = new platform_testing::HeadlessOffice(); }
  void TearDown() override {
    g_root.reset();  // quits the office and removes its profile
    // Releasing the root lets the office processes exit. All of them must be gone within 30
    // seconds, and no profile may remain.
    EXPECT_TRUE(WaitFor([] { return g_office->Processes().empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(g_office->Profiles(), 0);
    delete g_office;
  }
};
// Registering during static initialization hands the environment to gtest, which runs its SetUp
// before any test. The pointer is kept only so that the call runs.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

// Starts a new server when none is held or the held one no longer answers, as after
// AnOfficeThatDiesIsSeenAndLaterCallsFail kills the office. A failed start is recorded as a test
// failure.
platform::IDispatch* Root() {
  if (!g_root || !g_root->ServerAlive()) {
    g_root.reset();
    EXPECT_EQ(platform::StartAutomationServer(platform::AutomationOptions(), &g_root), S_OK);
  }
  return g_root.get();
}

// obj.name(args...) through AutoWrap, expecting success.
VARIANT Call(platform::IDispatch* obj, const char* name, std::vector<VARIANT> args = {},
             int kind = DISPATCH_METHOD) {
  // On failure the test is marked failed and the member's name is added to the message, but r is
  // still returned.
  VARIANT r;
  EXPECT_EQ(AutoWrap(kind, &r, obj, name, static_cast<int>(args.size()), args.data()), S_OK) << name;
  return r;
}

std::shared_ptr<platform::IDispatch> NewRange(const char* range) {
  // Each step goes through Call, so a failing step names its member. The range belongs to the
  // first sheet of a new spreadsheet document.
  VARIANT doc = Call(Root(), "newDocument", {VARIANT::Text("scalc")});
  VARIANT sheets = Call(doc.dispatch.get(), "Sheets", {}, DISPATCH_PROPERTYGET);
  VARIANT sheet = Call(sheets.dispatch.get(), "getByIndex", {VARIANT::Integer(0)});
  VARIANT cells = Call(sheet.dispatch.get(), "getCellRangeByName", {VARIANT::Text(range)});
  EXPECT_EQ(cells.kind, VARIANT::kDispatch);
  Call(doc.dispatch.get(), "setModified", {VARIANT::Integer(0)});
  return cells.dispatch;
}

TEST(AutoWrapTest, CallsMethodsAndReadsAndWritesProperties) {
  auto range = NewRange("A1:C2");
  ASSERT_TRUE(range);
  // Two rows of three cells: integers, non-ASCII text, a double, a string that looks like a
  // formula, an empty string and a negative number. The empty cell is not checked afterwards.
  VARIANT rows = VARIANT::Array({VARIANT::Array({VARIANT::Integer(1), VARIANT::Text("行情"), VARIANT::Double(2.5)}),
                                 VARIANT::Array({VARIANT::Text("=1+1"), VARIANT::Text(""), VARIANT::Integer(-7)})});
  Call(range.get(), "setDataArray", {rows});
  VARIANT back = Call(range.get(), "getDataArray");
  ASSERT_EQ(back.kind, VARIANT::kArray);
  ASSERT_EQ(back.array.size(), 2u);
  ASSERT_EQ(back.array[0].array.size(), 3u);
  EXPECT_EQ(back.array[0].array[0].real, 1.0);  // the office keeps numbers as doubles
  EXPECT_EQ(back.array[0].array[1].text, "行情");
  EXPECT_EQ(back.array[0].array[2].real, 2.5);
  EXPECT_EQ(back.array[1].array[0].text, "=1+1") << "text stays text, never a formula";
  EXPECT_EQ(back.array[1].array[2].real, -7.0);

  // A colour written as an integer must read back as the same integer.
  Call(range.get(), "CharColor", {VARIANT::Integer(0x123456)}, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(Call(range.get(), "CharColor", {}, DISPATCH_PROPERTYGET).integer, 0x123456);
  // An integer given for an enumeration is taken as its value; it reads back by name.
  Call(range.get(), "HoriJustify", {VARIANT::Integer(3)}, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(Call(range.get(), "HoriJustify", {}, DISPATCH_PROPERTYGET).text, "RIGHT");
}

TEST(AutoWrapTest, Failures) {
  auto range = NewRange("A1");
  ASSERT_TRUE(range);
  const VARIANT one = VARIANT::Integer(1);
  const VARIANT two[] = {VARIANT::Integer(1), VARIANT::Integer(2)};
  struct Case {
    const char* what;
    int kind;
    platform::IDispatch* object;
    const char* name;
    int count;
    const VARIANT* args;
    HRESULT expected;
  } cases[] = {
      {"no object", DISPATCH_METHOD, nullptr, "getDataArray", 0, nullptr, E_POINTER},
      {"no name", DISPATCH_METHOD, range.get(), nullptr, 0, nullptr, DISP_E_UNKNOWNNAME},
      {"empty name", DISPATCH_METHOD, range.get(), "", 0, nullptr, DISP_E_UNKNOWNNAME},
      {"unknown member", DISPATCH_PROPERTYGET, range.get(), "NoSuchMember", 0, nullptr, DISP_E_UNKNOWNNAME},
      {"negative count", DISPATCH_METHOD, range.get(), "getDataArray", -1, nullptr, E_INVALIDARG},
      {"arguments missing", DISPATCH_METHOD, range.get(), "getCellByPosition", 2, nullptr, E_INVALIDARG},
      {"put without a value", DISPATCH_PROPERTYPUT, range.get(), "CharColor", 0, nullptr, DISP_E_BADPARAMCOUNT},
      {"put with two values", DISPATCH_PROPERTYPUT, range.get(), "CharColor", 2, two, DISP_E_BADPARAMCOUNT},
      {"the office refuses", DISPATCH_METHOD, range.get(), "getCellByPosition", 2, two, DISP_E_EXCEPTION},
      {"a result with no value form", DISPATCH_METHOD, range.get(), "getRangeAddress", 0, nullptr,
       DISP_E_TYPEMISMATCH},
      {"a property given arguments", DISPATCH_PROPERTYGET, range.get(), "CharColor", 1, &one, DISP_E_BADPARAMCOUNT},
  };
  // r starts out as text, so the check that it comes back with kind kEmpty shows that AutoWrap
  // clears the result on every failure, including argument errors found before any call.
  for (const Case& c : cases) {
    VARIANT r = VARIANT::Text("stale");
    EXPECT_EQ(AutoWrap(c.kind, &r, c.object, c.name, c.count, c.args), c.expected) << c.what;
    EXPECT_EQ(r.kind, VARIANT::kEmpty) << c.what;
  }
}

// Kills the office under a live range and waits until the range sees its server gone. Calls after
// that must fail as disconnected, and the next Root() starts a new office.
TEST(AutoWrapTest, AnOfficeThatDiesIsSeenAndLaterCallsFail) {
  auto range = NewRange("A1");
  ASSERT_TRUE(range);
  ASSERT_GT(g_office->KillAll(), 0);
  ASSERT_TRUE(WaitFor([&] { return !range->ServerAlive(); }));
  VARIANT r;
  EXPECT_EQ(AutoWrap(DISPATCH_METHOD, &r, range.get(), "getDataArray", 0, nullptr), RPC_E_DISCONNECTED);
  range.reset();
  // Once the last references are dropped, the profile count must fall to zero even though the
  // office never quit.
  g_root.reset();
  EXPECT_EQ(g_office->Profiles(), 0) << "the helper removes the profile of an office that died";
}
}  // namespace
