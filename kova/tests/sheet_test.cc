// The spreadsheet automation against a real headless LibreOffice: the feed is entered once for the
// program and the office started by the tests' own kovaOpenSheet calls. The reader thread runs the
// commands between two reads, so the tests push packets to make it pass: a command posted before
// two packets have been delivered one after the other has run. What the office holds is read back
// through a second helper attached to the same office.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kova_fixture.h"
#include "platform_testing/office.h"
#include "tessel/autowrap.h"

namespace kova_test {
namespace {
using platform::VARIANT;
using platform_testing::WaitFor;
using namespace std::chrono_literals;

constexpr uint16_t kUpStop = 259;
std::atomic<int> g_opened{0};
void Opened() { ++g_opened; }

class SheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    office_ = new platform_testing::HeadlessOffice();
    home_ = new platform_testing::TempHome();
    server_ = new kova_testing::QuoteServer();
    ASSERT_EQ(KovaStartup(), 0);
    ASSERT_EQ(KovaSysLogin("127.0.0.1", server_->port(), 5, "user", "pw", &Accept), 0);
    Notes::Attach();
    using namespace kova_testing;
    server_->Answer(rivez::kActionLog, 0, "");
    server_->Answer(rivez::kTradeStatus, 0, TradeStatus(2024, 3, 15, 0xBB, 240));
    server_->Answer(rivez::kParams, 0, Params("7"));
    server_->Answer(rivez::kStockByGroup, 0, StockTable(Universe()));
    server_->Answer(rivez::kDownload, 0, FilePayload(StockTypeFile("7")));
    server_->Answer(rivez::kRtStkQuo, 0, QuoteReply(0x00ABCDEF, Universe()));
    tagRIVEZ_STKQUOHDR header;
    header.count1 = 1;
    tagRIVEZ_STKFIDID field;
    std::strcpy(field.code, "600000K");
    field.selector = 0xFFFFFFFFu;
    ASSERT_EQ(KovaEnterTrade("127.0.0.1", server_->port(), 0, 7, "user", "pw", &header, &field, 0, 0, nullptr, 0), 0);
  }
  static void TearDownTestSuite() {
    KovaDetachZelNotifier();
    KovaExitTrade(nullptr, 0);  // closes a sheet left open
    KovaCleanup();
    KovaSysLogout();
    EXPECT_TRUE(WaitFor([] { return office_->Processes().empty(); }, 30s)) << "an office was left running";
    EXPECT_EQ(office_->Profiles(), 0);
    delete server_;
    delete home_;
    delete office_;  // kills what is left
  }

  // One pass of the reader loop: a packet pushed and delivered.
  static void Pass() {
    const size_t before = Notes::Count(kUpStop);
    ++seq_;
    ASSERT_TRUE(server_->Push(server_->ConnectionOf(rivez::kRtStkQuo),
                              kova_testing::LimitUpPacket(seq_, 101, 1100 + seq_ % 50)));
    ASSERT_TRUE(WaitFor([&] { return Notes::Count(kUpStop) > before; }, 60s));
  }
  // Every command posted before has run.
  static void Sync() {
    Pass();
    Pass();
  }

  // The open document, through a helper attached to the office.
  static std::shared_ptr<platform::IDispatch> Document(std::shared_ptr<platform::IDispatch>* root) {
    platform::AutomationOptions o;
    o.attachPipe = office_->Pipe();
    EXPECT_FALSE(o.attachPipe.empty());
    EXPECT_EQ(platform::StartAutomationServer(o, root), S_OK);
    VARIANT docs = Get(root->get(), "documents");
    EXPECT_EQ(docs.array.size(), 1u);
    return docs.array.empty() ? nullptr : docs.array[0].dispatch;
  }
  static VARIANT Get(platform::IDispatch* obj, const char* name, std::vector<VARIANT> args = {},
                     int kind = DISPATCH_METHOD | DISPATCH_PROPERTYGET) {
    VARIANT r;
    EXPECT_EQ(AutoWrap(kind, &r, obj, name, static_cast<int>(args.size()), args.data()), S_OK) << name;
    return r;
  }
  static std::shared_ptr<platform::IDispatch> Range(platform::IDispatch* doc, const char* sheet, const char* range) {
    VARIANT sheets = Get(doc, "getSheets");
    VARIANT s = Get(sheets.dispatch.get(), "getByName", {VARIANT::Text(sheet)});
    return Get(s.dispatch.get(), "getCellRangeByName", {VARIANT::Text(range)}).dispatch;
  }
  // The cells of a range as text rows; numbers as "#<value>".
  static std::vector<std::vector<std::string>> Cells(platform::IDispatch* doc, const char* sheet, const char* range) {
    std::vector<std::vector<std::string>> rows;
    VARIANT data = Get(Range(doc, sheet, range).get(), "getDataArray");
    for (const VARIANT& row : data.array) {
      rows.emplace_back();
      for (const VARIANT& c : row.array)
        rows.back().push_back(c.kind == VARIANT::kDouble ? "#" + std::to_string(c.real) : c.text);
    }
    return rows;
  }

  static inline platform_testing::HeadlessOffice* office_ = nullptr;
  static inline platform_testing::TempHome* home_ = nullptr;
  static inline kova_testing::QuoteServer* server_ = nullptr;
  static inline uint32_t seq_ = 0;
};

// Runs first: the office it kills is the first one, so the next test's open also shows that a
// later open starts a new office.
TEST_F(SheetTest, AnOfficeThatEndsClearsTheFlagOnTheNextPass) {
  ASSERT_EQ(kovaOpenSheet(nullptr), 1);
  Sync();
  ASSERT_EQ(kovaIsSheetOpen(), 1);
  ASSERT_GT(office_->KillAll(), 0);
  EXPECT_TRUE(WaitFor(
      [&] {
        Pass();
        return kovaIsSheetOpen() == 0;
      },
      60s));
  EXPECT_TRUE(WaitFor([] { return office_->Profiles() == 0; }, 30s)) << "the profile goes with the office";
}

// The user closes the document window: the office still runs, and the link check's probe finds
// the sheet gone within a second; the office is then quit.
TEST_F(SheetTest, ADocumentClosedByHandClearsTheFlag) {
  ASSERT_EQ(kovaOpenSheet(nullptr), 1);
  Sync();
  ASSERT_EQ(kovaIsSheetOpen(), 1);
  {
    std::shared_ptr<platform::IDispatch> root;
    auto doc = Document(&root);
    ASSERT_TRUE(doc);
    Get(doc.get(), "close", {VARIANT::Integer(1)}, DISPATCH_METHOD);
  }
  EXPECT_EQ(office_->Processes().size(), 1u);
  EXPECT_TRUE(WaitFor(
      [&] {
        Pass();
        return kovaIsSheetOpen() == 0;
      },
      60s));
  EXPECT_TRUE(WaitFor([] { return office_->Processes().empty(); }, 30s));
  EXPECT_TRUE(WaitFor([] { return office_->Profiles() == 0; }, 30s));
}

TEST_F(SheetTest, OpenFillUpdateColourAddSheetAndClose) {
  g_opened = 0;
  ASSERT_EQ(kovaIsSheetOpen(), 0);
  ASSERT_EQ(kovaOpenSheet(&Opened), 1);
  Sync();
  ASSERT_EQ(g_opened.load(), 1);
  ASSERT_EQ(kovaIsSheetOpen(), 1);
  EXPECT_EQ(kovaOpenSheet(&Opened), 0) << "already open";
  EXPECT_EQ(office_->Processes().size(), 1u);

  // 2 × 3 cells of 80 bytes: 480 bytes. The last one fills its 80 bytes without a NUL.
  std::vector<char> cells(2 * 3 * 80, '\0');
  const char* texts[] = {"600000K", "浦发银行", "12.50", "000001", "=1+1", nullptr};
  for (int i = 0; i < 5; ++i) std::memcpy(&cells[i * 80], texts[i], std::strlen(texts[i]));
  std::memset(&cells[5 * 80], 'x', 80);
  EXPECT_EQ(kovaFillWorkSheet("A1:C2", 2, 3, cells.data()), 1);
  // The range decides: a 2 × 2 range from a 1 × 3 array keeps two cells and empties the rest.
  EXPECT_EQ(kovaFillWorkSheet("A4:B5", 1, 3, cells.data()), 1);
  kovaUpdateSheetRange("D1:E1", VARIANT::Integer(42), KOVA_ALIGN_CENTER);
  kovaUpdateSheetRange("D2", VARIANT::Text("文本"), KOVA_ALIGN_RIGHT);
  kovaUpdateSheetRange("D3", VARIANT::Double(0.25), 12345);  // an unknown code: alignment untouched
  kovaSetSheetRangeTextColor("A1:C1", 0x0000FF);             // red
  kovaSetSheetRangeBkColor("A2", 0x123456);
  Sync();

  {
    std::shared_ptr<platform::IDispatch> root;
    auto doc = Document(&root);
    ASSERT_TRUE(doc);
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Cells(doc.get(), "Sheet1", "A1:C2"),
              (Rows{{"600000K", "浦发银行", "#12.500000"}, {"000001", "=1+1", std::string(80, 'x')}}));
    EXPECT_EQ(Cells(doc.get(), "Sheet1", "A4:B5"), (Rows{{"600000K", "浦发银行"}, {"", ""}}));
    EXPECT_EQ(Cells(doc.get(), "Sheet1", "D1:E3"),
              (Rows{{"#42.000000", "#42.000000"}, {"文本", ""}, {"#0.250000", ""}}));
    EXPECT_EQ(Get(Range(doc.get(), "Sheet1", "D1:E1").get(), "HoriJustify").text, "CENTER");
    EXPECT_EQ(Get(Range(doc.get(), "Sheet1", "D2").get(), "HoriJustify").text, "RIGHT");
    EXPECT_EQ(Get(Range(doc.get(), "Sheet1", "D3").get(), "HoriJustify").text, "STANDARD");
    EXPECT_EQ(Get(Range(doc.get(), "Sheet1", "A1:C1").get(), "CharColor").integer, 0xFF0000);
    EXPECT_EQ(Get(Range(doc.get(), "Sheet1", "A2").get(), "CellBackColor").integer, 0x563412);
  }

  // A new sheet becomes the current one; a name that is taken or empty leaves it current.
  kovaAddWorkSheet("行情");
  kovaUpdateSheetRange("A1", VARIANT::Integer(1), KOVA_ALIGN_GENERAL);
  kovaAddWorkSheet("行情");
  kovaAddWorkSheet("");
  kovaUpdateSheetRange("A2", VARIANT::Integer(2), KOVA_ALIGN_GENERAL);
  Sync();
  {
    std::shared_ptr<platform::IDispatch> root;
    auto doc = Document(&root);
    ASSERT_TRUE(doc);
    VARIANT names = Get(Get(doc.get(), "getSheets").dispatch.get(), "getElementNames");
    ASSERT_EQ(names.array.size(), 2u);
    EXPECT_EQ(names.array[0].text, "Sheet1");
    EXPECT_EQ(names.array[1].text, "行情");
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Cells(doc.get(), "行情", "A1:A2"), (Rows{{"#1.000000"}, {"#2.000000"}}));
    EXPECT_EQ(Cells(doc.get(), "Sheet1", "A3"), (Rows{{""}}));
  }

  EXPECT_EQ(kovaCloseSheet(), 1);
  Sync();
  EXPECT_EQ(kovaIsSheetOpen(), 0);
  EXPECT_TRUE(WaitFor([] { return office_->Processes().empty(); }, 30s)) << "the office quits";
  EXPECT_TRUE(WaitFor([] { return office_->Profiles() == 0; }, 30s)) << "its profile is removed";
  // Commands without an open sheet are dropped.
  kovaUpdateSheetRange("A1", VARIANT::Integer(1), KOVA_ALIGN_GENERAL);
  EXPECT_EQ(kovaFillWorkSheet("A1", 1, 1, cells.data()), 1);
  Sync();
  EXPECT_EQ(kovaIsSheetOpen(), 0);
  EXPECT_TRUE(office_->Processes().empty());
}
}  // namespace
}  // namespace kova_test
