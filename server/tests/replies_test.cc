// Each request's reply, decoded with the rivez helpers the client uses; reply compression;
// request framing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>

#include "rivez/rivez.h"
#include "rivezd/directory.h"
#include "rivezd/dispatcher.h"
#include "tessel/huffman.h"
#include "test_market.h"

using namespace rivezd;
using rivezd_test::TestMarket;

namespace {

// Fixture that answers each request through a dispatcher built over a test market run to 10:00:00,
// with one demo account and an empty feed registry. Every Ask in a test shares one session, so
// state a reply leaves in it, such as a login, carries into the next request unless the test
// resets it.
class Replies : public ::testing::Test {
 protected:
  // Members are built in declaration order, and t, mutex, accounts and feeds are all declared
  // before dispatcher. The references passed here therefore point at built objects; declaring
  // dispatcher earlier would hand it unbuilt ones.
  Replies() : dispatcher(MarketAccess{*t.market, mutex}, accounts, feeds) {
    accounts.Parse("[accounts]\ndemo=demo\n");
    // 10 * 3600 = 36000 seconds after midnight, which is 10:00:00. The trade status test reads
    // this back as 100000, and the per-minute test counts its minutes from 09:30 up to this
    // moment.
    t.RunTo(10 * 3600);
  }
  // Sends one request the way a client frames it and checks that the reply names the same service.
  Reply Ask(uint32_t service, const std::vector<uint8_t>& payload = {}, uint32_t subType = 0, const char* user = nullptr,
            const char* password = nullptr) {
    Request r;
    // MakeSrvType takes the payload size as the header's second word, the same word PayloadLength
    // reads when framing a request.
    r.header = rivez::MakeSrvType(service, static_cast<uint32_t>(payload.size()));
    r.header.subType = subType;
    // strncpy zero-pads names shorter than 12 bytes, so the fixed text fields carry no leftover
    // bytes.
    if (user) std::strncpy(r.header.text1, user, 12);
    if (password) std::strncpy(r.header.text2, password, 12);
    r.payload = payload;
    // The fixture's session is passed by reference, so login flags the dispatcher sets stay for
    // later calls in the same test.
    Reply reply = dispatcher.Handle(r, session);
    EXPECT_EQ(reply.service, service);
    return reply;
  }
  // Builds the 16-byte zero-filled code field used by the single-security requests. Codes up to 16
  // characters fit, and the rest of the field stays zero.
  static std::vector<uint8_t> Code(const char* code) {
    std::vector<uint8_t> p(16, 0);
    std::memcpy(p.data(), code, std::strlen(code));
    return p;
  }
  // Find's result is dereferenced without a check, so only codes that exist in the test market may
  // be passed.
  const SecurityState& Stock(const char* code) { return *t.market->Find(code); }

  TestMarket t{21, 40};
  std::shared_mutex mutex;
  Accounts accounts;
  FeedRegistry feeds;
  Dispatcher dispatcher;
  // Per-connection state the dispatcher reads and updates; the tests inspect loggedIn and swap in
  // a fresh context to act as another connection.
  SessionContext session;
};

// Decodes an n-byte text field through LoadText into a zeroed buffer. The calls here read at most
// 36 bytes, well inside the 64-byte buffer.
std::string Text(const uint8_t* p, size_t n) {
  char buf[64] = {};
  rivez::LoadText(p, n, buf);
  return buf;
}

}  // namespace

// Both services check the user and password. Only a successful action log marks the session as
// logged in, and neither reply carries a body.
TEST_F(Replies, AuthenticationAndActionLogCheckTheAccount) {
  struct Case {
    uint32_t service;
    const char* user;
    const char* password;
    uint32_t status;
  } cases[] = {
      {rivez::kAuthen, "demo", "demo", kOk},          {rivez::kAuthen, "demo", "wrong", kWrongPassword},
      {rivez::kAuthen, "nobody", "demo", kUnknownUser}, {rivez::kActionLog, "demo", "x", kWrongPassword},
      {rivez::kActionLog, "demo", "demo", kOk},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh session, so a login left by the case before cannot make the
    // loggedIn check pass.
    session = SessionContext{};
    Reply r = Ask(c.service, {}, 0, c.user, c.password);
    EXPECT_EQ(r.status, c.status) << c.service << " " << c.user << "/" << c.password;
    EXPECT_TRUE(r.payload.empty());  // these clients read the status word only
    // For example, kAuthen with demo/demo returns kOk but leaves loggedIn false. Only kActionLog
    // with kOk sets it.
    EXPECT_EQ(session.loggedIn, c.service == rivez::kActionLog && c.status == kOk);
  }
}

TEST_F(Replies, TradeStatusAndParameters) {
  Reply ts = Ask(rivez::kTradeStatus);
  ASSERT_EQ(ts.payload.size(), rivez::kTradeStatusSize);
  const uint8_t* p = ts.payload.data();
  EXPECT_EQ(rivez::Load16(p + rivez::kTsYear), 2024);
  EXPECT_EQ(p[rivez::kTsMonth], 6);
  EXPECT_EQ(p[rivez::kTsDay], 14);
  // The three bytes are combined as HHMMSS: 10 * 10000 + 0 * 100 + 0 = 100000, the time the
  // fixture ran to.
  EXPECT_EQ(p[rivez::kTsHour] * 10000 + p[rivez::kTsMinute] * 100 + p[rivez::kTsSecond], 100000);
  EXPECT_EQ(p[rivez::kTsStatus], 0xBB);
  EXPECT_EQ(rivez::Load16(p + rivez::kTsMinutes), 240);
  EXPECT_EQ(rivez::Load16(p + rivez::kTsDayOff), 0);

  Reply prm = Ask(rivez::kParams);
  ASSERT_EQ(prm.payload.size(), rivez::kParamsSize);
  const uint8_t* q = prm.payload.data();
  EXPECT_EQ(rivez::Load32(q + rivez::kPrmSelfStockLimit), kSelfStockLimit);
  // Two market entries follow, each kPrmMarketSize bytes apart. Their first bytes hold 1 and 2.
  ASSERT_EQ(rivez::Load32(q + rivez::kPrmMarketCount), 2u);
  EXPECT_EQ(q[rivez::kPrmMarkets], 1);
  EXPECT_EQ(q[rivez::kPrmMarkets + rivez::kPrmMarketSize], 2);
  EXPECT_EQ(q[rivez::kPrmMarkets + 17], 1);  // open: the client sets the market status to 1
  EXPECT_EQ(Text(q + rivez::kPrmRtHost, 4), "rvzd");
  EXPECT_EQ(Text(q + rivez::kPrmStk000Date, 9), "20240614");
  EXPECT_EQ(Text(q + rivez::kPrmStk001Date, 9), "20240614");
  // The stock type file's first token is the sequence text of the block.
  Reply file = Ask(rivez::kDownload, {}, rivez::kFileStkType);
  ASSERT_EQ(file.status, kOk);
  std::string content(file.payload.begin() + 12, file.payload.end());
  EXPECT_EQ(content.substr(0, content.find(' ')), Text(q + rivez::kPrmStktypeSeq, 36));
}

// Group 0xFFFF with kind 4 returns one stock-table record for each security in the market.
TEST_F(Replies, StockTableHoldsEverySecurityOnce) {
  tagRIVEZ_TSDHDR h;
  h.groupId = 0xFFFF;
  h.kind = 4;
  std::vector<uint8_t> p(rivez::kTsdHdrSize);
  rivez::EncodeTsdHdr(h, p.data());
  Reply r = Ask(rivez::kStockByGroup, p);
  ASSERT_EQ(r.status, kOk);
  // The byte count must equal one record per security. Together with the distinct numbers checked
  // below, this means no security appears twice.
  ASSERT_EQ(r.payload.size(), rivez::kTsd04Size * t.market->securities().size());
  std::set<uint32_t> numbers;
  for (size_t i = 0; i < r.payload.size(); i += rivez::kTsd04Size) {
    const uint8_t* rec = r.payload.data() + i;
    const std::string code = Text(rec + rivez::kTsdId, 16);
    const SecurityState* s = t.market->Find(code);
    ASSERT_NE(s, nullptr) << code;
    EXPECT_EQ(Text(rec + rivez::kTsdName, 16), s->security->name);
    EXPECT_EQ(rivez::Load32(rec + rivez::kTsdNo), s->no);
    // The exchange position is the text "1" for Shanghai and "2" for any other exchange.
    EXPECT_EQ(Text(rec + rivez::kTsdExPosition, 4), s->security->exchange == Exchange::kShanghai ? "1" : "2");
    EXPECT_EQ(Text(rec + rivez::kTsdType, 4), TypeOf(*s->security));
    EXPECT_TRUE(numbers.insert(rivez::Load32(rec + rivez::kTsdNo)).second);
  }
}

// Each case gives a group id, a kind, the expected status and the record size the payload must
// divide into; unknown or unavailable groups still return whole records.
TEST_F(Replies, GroupQueriesByKind) {
  struct Case {
    uint16_t group;
    uint8_t kind;
    uint32_t status;
    size_t recordSize;
  } cases[] = {
      {2, 1, kOk, 16},       // a stock type: codes
      {7201, 0, kOk, 16},    // an industry
      {8001, 0, kOk, 16},    // a smart group, computed now
      {9813, 4, kOk, 84},    // a sector as stock-table records
      {501, 6, kOk, 68},     // a ranking
      {513, 6, kNotAvailable, 68},
      {12000, 5, kOk, 16},   // screening, Shanghai
      {4242, 0, kNotAvailable, 16},
  };
  for (const auto& c : cases) {
    tagRIVEZ_TSDHDR h;
    h.groupId = c.group;
    h.kind = c.kind;
    std::vector<uint8_t> p(rivez::kTsdHdrSize);
    rivez::EncodeTsdHdr(h, p.data());
    Reply r = Ask(rivez::kStockByGroup, p);
    EXPECT_EQ(r.status, c.status) << c.group;
    EXPECT_EQ(r.payload.size() % c.recordSize, 0u) << c.group;
    // Screening may return nothing at all when no Shanghai stock trades above its previous close,
    // so only the other kOk cases must be non-empty.
    if (c.status == kOk && c.group != 12000) { EXPECT_FALSE(r.payload.empty()) << c.group; }
    if (c.group == 12000)
      for (size_t i = 0; i < r.payload.size(); i += 16) {
        const SecurityState* s = t.market->Find(Text(r.payload.data() + i, 16));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->security->exchange, Exchange::kShanghai);
        EXPECT_GT(s->last, s->yst);  // no condition value: rising stocks
      }
    // Ranking records are 68 bytes. The 32-bit value at byte 52 must not increase from one record
    // to the next, and the text at bytes 20..51 must be set. prev starts at UINT32_MAX, so the
    // first record always passes.
    if (c.group == 501) {
      uint32_t prev = UINT32_MAX;
      for (size_t i = 0; i < r.payload.size(); i += 68) {
        const uint32_t v = rivez::Load32(r.payload.data() + i + 52);
        EXPECT_LE(v, prev);
        prev = v;
        EXPECT_FALSE(Text(r.payload.data() + i + 20, 32).empty());
      }
    }
  }
}


// Each directory file comes after a 12-byte header holding its type and its body length. The body
// begins with a line holding only the date, followed by entries that each start with digits and a
// comma.
TEST_F(Replies, DirectoryFilesAsTheClientReadsThem) {
  for (uint32_t type : {rivez::kFileStk000, rivez::kFileStk001, rivez::kFileStk002, rivez::kFileStkVar}) {
    Reply r = Ask(rivez::kDownload, {}, type);
    ASSERT_EQ(r.status, kOk) << type;
    ASSERT_GE(r.payload.size(), 12u);
    // A 12-byte header (type, length, date) the client skips, then the file.
    EXPECT_EQ(rivez::Load32(r.payload.data()), type);
    EXPECT_EQ(rivez::Load32(r.payload.data() + 4), r.payload.size() - 12);
    std::istringstream in(std::string(r.payload.begin() + 12, r.payload.end()));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "20240614") << type;  // the date alone: its first token equals the block's date
    size_t entries = 0;
    std::set<std::string> rankings;
    while (std::getline(in, line)) {
      ++entries;
      const std::string first = line.substr(0, line.find(','));
      EXPECT_FALSE(first.empty());
      // npos here means every character before the comma is a digit.
      EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << line;
      EXPECT_NE(line.find(','), std::string::npos) << line;
      // Distinct three-digit ids starting with '5', such as the ranking 501, are collected; stk000
      // must list twelve of them.
      if (type == rivez::kFileStk000 && first.size() == 3 && first[0] == '5') rankings.insert(first);
    }
    if (type == rivez::kFileStk000) {
      EXPECT_EQ(rankings.size(), 12u);
      // The search looks for "\n7201," so it only matches an entry at the start of a line. The end
      // pointer + 6 covers the six characters and leaves out the terminating NUL.
      EXPECT_NE(r.payload.end(), std::search(r.payload.begin(), r.payload.end(), "\n7201,", "\n7201," + 6));
      EXPECT_NE(r.payload.end(), std::search(r.payload.begin(), r.payload.end(), "\n9801,", "\n9801," + 6));
    }
    // Each line after the date line counts as one entry, so stk002 holds exactly one entry per
    // stock.
    if (type == rivez::kFileStk002) { EXPECT_EQ(entries, t.universe.StockCount()); }
  }
  // The stock type file: a header line whose first token is the sequence, then nine tokens a line.
  Reply types = Ask(rivez::kDownload, {}, rivez::kFileStkType);
  std::istringstream in(std::string(types.payload.begin() + 12, types.payload.end()));
  std::string line;
  // Skips the header line; only the records after it are checked.
  std::getline(in, line);
  size_t records = 0;
  while (std::getline(in, line)) {
    std::istringstream tokens(line);
    std::vector<std::string> tok;
    for (std::string x; tokens >> x;) tok.push_back(x);
    ASSERT_EQ(tok.size(), 9u) << line;
    // Records must come in StockTypes() order, because the index of a record picks the group id it
    // is compared with.
    EXPECT_EQ(std::to_string(StockTypes()[records].groupId), tok[0]);
    ++records;
  }
  EXPECT_EQ(records, StockTypes().size());
  EXPECT_EQ(Ask(rivez::kDownload, {}, 4001).status, kNotAvailable);
}

// Registers a quote feed for two codes, one real and one unknown. A wrong password is refused;
// with the right one the reply carries full quotes and creates the feed.
TEST_F(Replies, RegistrationRepliesWithFullQuotesAndMakesAFeed) {
  tagRIVEZ_STKQUOHDR h;
  h.count1 = 2;
  std::vector<uint8_t> p(rivez::kStkQuoHdrSize + 2 * rivez::kStkFidIdSize);
  rivez::EncodeStkQuoHdr(h, p.data());
  // The two codes are written at byte offsets 20 and 40 of the request.
  std::memcpy(p.data() + 20, "600519K", 7);
  std::memcpy(p.data() + 40, "NOSUCH1", 7);
  Reply bad = Ask(rivez::kRtStkQuo, p, 0, "demo", "nope");
  EXPECT_EQ(bad.status, kWrongPassword);

  Reply r = Ask(rivez::kRtStkQuo, p, 0, "demo", "demo");
  ASSERT_EQ(r.status, kOk);
  ASSERT_EQ(r.after, Reply::After::kBecomeFeed);
  // Only one quote follows the reply header, because the unknown code produces no record and the
  // count word at byte 4 reads 1.
  ASSERT_EQ(r.payload.size(), kQuoteReplyHeaderSize + rivez::kStkQuoSize);  // the unknown code is left out
  const uint32_t id = rivez::Load32(r.payload.data());
  EXPECT_EQ(id, r.feedId);
  EXPECT_EQ(rivez::Load32(r.payload.data() + 4), 1u);
  const uint8_t* q = r.payload.data() + kQuoteReplyHeaderSize;
  const SecurityState& s = Stock("600519K");
  EXPECT_EQ(Text(q, 16), "600519K");
  EXPECT_EQ(rivez::Load32(q + 92), static_cast<uint32_t>(s.last));
  EXPECT_EQ(rivez::Load32(q + 96), s.vol);
  EXPECT_EQ(rivez::Load32(q + 104), s.amountThousands());
  EXPECT_EQ(rivez::Load32(q + 132), static_cast<uint32_t>(s.open));
  EXPECT_EQ(rivez::Load32(q + 144), static_cast<uint32_t>(s.up));
  EXPECT_EQ(rivez::Load32(q + 148), static_cast<uint32_t>(s.dn));
  EXPECT_EQ(rivez::Load32(q + 152), static_cast<uint32_t>(s.yst));
  EXPECT_EQ(rivez::Load32(q + 420), 20240614u);
  EXPECT_EQ(q[424], 2);
  EXPECT_EQ(q[425] * 60 + q[426], 570);  // opens 09:30
  EXPECT_EQ(q[427] * 60 + q[428], 900);  // closes 15:00
  EXPECT_EQ(rivez::Load32LE(q + 316), 0u);
  const BookLevels b = t.market->Book(s);
  EXPECT_EQ(rivez::Load32(q + 84), static_cast<uint32_t>(b.bid[0]));
  EXPECT_EQ(rivez::Load32(q + 244 + 8), static_cast<uint32_t>(b.ask[2]));
  // The new subscription covers only the listed code: it passes 600519K's number and rejects
  // 600000K's.
  auto sub = feeds.Get(id);
  ASSERT_TRUE(sub);
  EXPECT_FALSE(sub->all);
  EXPECT_TRUE(sub->Passes(s.no));
  EXPECT_FALSE(sub->Passes(Stock("600000K").no));

  // Another connection passes the id back to change the list: no new feed there.
  SessionContext other;
  // Swapping in an empty session stands for a second connection. It sends netId = id with no codes
  // and word12 = 0xFFFF, so the existing feed is widened to every security and no new feed is
  // made.
  std::swap(session, other);
  h.netId = id;
  h.count1 = 0;
  h.word12 = 0xFFFF;
  std::vector<uint8_t> everything(rivez::kStkQuoHdrSize);
  rivez::EncodeStkQuoHdr(h, everything.data());
  Reply again = Ask(rivez::kRtStkQuo, everything);
  EXPECT_EQ(again.after, Reply::After::kNothing);
  EXPECT_EQ(rivez::Load32(again.payload.data()), id);
  EXPECT_EQ(rivez::Load32(again.payload.data() + 4), t.market->securities().size());
  EXPECT_TRUE(feeds.Get(id)->all);
}

// A last quote comes back as one full quote record, and an unknown code gives kUnknownStock. The
// index summary holds the index's last price at byte 52, and the two market-wide requests return
// their fixed sizes.
TEST_F(Replies, LastQuoteAndIndexSummary) {
  Reply q = Ask(rivez::kLastQuo, Code("000001J"));
  ASSERT_EQ(q.payload.size(), rivez::kStkQuoSize);
  EXPECT_EQ(rivez::Load32(q.payload.data() + 92), static_cast<uint32_t>(Stock("000001J").last));
  EXPECT_EQ(Ask(rivez::kLastQuo, Code("999999K")).status, kUnknownStock);
  Reply x = Ask(rivez::kLastIdxQuote, Code("000001K"));
  ASSERT_EQ(x.payload.size(), kIndexInfoSize);
  EXPECT_EQ(rivez::Load32(x.payload.data() + 36 + 16), static_cast<uint32_t>(Stock("000001K").last));
  EXPECT_EQ(Ask(rivez::kDapanLastInfo).payload.size(), rivez::kDapanLastInfoSize);
  EXPECT_EQ(Ask(rivez::kFixTran).payload.size(), rivez::kFixTranSize);
}

// Each tape kind has its own record size and volume offset. Every kind returns one record per
// tick, and the volumes rise step by step to the day's total, which shows they are cumulative.
TEST_F(Replies, TickerTapeKindsAndCumulativeValues) {
  const SecurityState& s = Stock("600000K");
  struct Kind {
    uint8_t kind;
    size_t size;
    size_t volAt;
  } kinds[] = {{1, 24, 16}, {2, 16, 8}, {3, 12, 8}, {9, 20, 16}};
  for (const auto& k : kinds) {
    std::vector<uint8_t> p(rivez::kTickerTapeSize, 0);
    std::memcpy(p.data(), "600000K", 7);
    p[rivez::kTtOne] = 1;
    p[rivez::kTtKind] = k.kind;
    Reply r = Ask(rivez::kTickerTape, p);
    ASSERT_EQ(r.status, kOk);
    ASSERT_EQ(r.payload.size(), k.size * s.ticks.size()) << int(k.kind);
    uint32_t prev = 0;
    for (size_t i = 0; i < s.ticks.size(); ++i) {
      const uint8_t* rec = r.payload.data() + k.size * i;
      // The 16-bit minute is stored one above minutes since midnight: a tick at 09:30:15 (34215 s)
      // gives 570 + 1 = 571, with 15 in the next byte.
      EXPECT_EQ(rivez::Load16(rec), s.ticks[i].sec / 60 + 1);  // minutes after midnight + 1
      EXPECT_EQ(rec[2], s.ticks[i].sec % 60);
      EXPECT_EQ(rec[3], s.ticks[i].type);
      const uint32_t vol = rivez::Load32(rec + k.volAt);
      EXPECT_GE(vol, prev);
      prev = vol;
    }
    EXPECT_EQ(prev, s.vol);
  }
  // A window of the tape.
  std::vector<uint8_t> p(rivez::kTickerTapeSize, 0);
  std::memcpy(p.data(), "600000K", 7);
  rivez::Store16(p.data() + rivez::kTtFirst, 2);
  rivez::Store16(p.data() + rivez::kTtCount, 3);
  p[rivez::kTtKind] = 3;
  Reply window = Ask(rivez::kTickerTape, p);
  ASSERT_EQ(window.payload.size(), 3 * 12u);
  EXPECT_EQ(rivez::Load32(window.payload.data() + 4), static_cast<uint32_t>(s.ticks[2].price));
  p[rivez::kTtKind] = 4;
  EXPECT_EQ(Ask(rivez::kTickerTape, p).status, kNotAvailable);
}

// Mode 16 returns every match of the day as 16-byte records numbered from 1, and their volumes add
// up to the day's volume. Mode 17 returns the matches of a single tick.
TEST_F(Replies, MatchAndOrderDetail) {
  const SecurityState& s = Stock("600519K");
  std::vector<uint8_t> p(rivez::kMatchDetailSize, 0);
  std::memcpy(p.data(), "600519K", 7);
  p[rivez::kMdMode] = 16;
  Reply day = Ask(rivez::kMatchDetail, p);
  ASSERT_EQ(day.payload.size(), 16u * s.matchCount);
  uint64_t vol = 0;
  for (size_t i = 0; i < day.payload.size(); i += 16) {
    EXPECT_EQ(rivez::Load32(day.payload.data() + i + 4), i / 16 + 1);  // match numbers
    vol += rivez::Load32(day.payload.data() + i + 12);
  }
  EXPECT_EQ(vol, s.vol);
  // Here first = 3 selects ticks[2], so this first counts from one, unlike the tape window's.
  rivez::Store32(p.data() + rivez::kMdFirst, 3);
  p[rivez::kMdMode] = 17;
  Reply one = Ask(rivez::kMatchDetail, p);
  ASSERT_EQ(one.payload.size(), 16u * s.ticks[2].matches);
  EXPECT_EQ(rivez::Load32(one.payload.data() + 8), static_cast<uint32_t>(s.ticks[2].price));

  // The order detail starts with a count of at most 50 bid orders. Their 32-bit volumes, starting
  // at byte 8, must add up to the best bid level's volume.
  Reply od = Ask(rivez::kOrderVolDetail, Code("600519K"));
  ASSERT_EQ(od.payload.size(), kOrderDetailSize);
  const uint32_t bids = rivez::Load32(od.payload.data());
  ASSERT_LE(bids, 50u);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < bids; ++i) sum += rivez::Load32(od.payload.data() + 8 + 4 * i);
  EXPECT_EQ(sum, t.market->Book(s).bidVol[0]);
}

TEST_F(Replies, PerMinuteGroupDetailAndBreadth) {
  std::vector<uint8_t> ids = Code("600000K");
  const auto index = Code("000001K");
  ids.insert(ids.end(), index.begin(), index.end());
  Reply r = Ask(rivez::kIdxQuote, ids);
  // At 10:00 the slots run 09:30..10:00, as the existing comment says; each record has a 36-byte
  // head and then one 32-byte entry per minute.
  const int minutes = MinuteSlot(t.market->now()) + 1;  // 09:30 .. 10:00
  ASSERT_EQ(r.payload.size(), 2 * (36 + 32u * minutes));
  for (int rec = 0; rec < 2; ++rec) {
    const uint8_t* h = r.payload.data() + rec * (36 + 32 * minutes);
    const SecurityState& s = Stock(rec == 0 ? "600000K" : "000001K");
    EXPECT_EQ(rivez::Load16(h + 32), s.no);
    ASSERT_EQ(rivez::Load16(h + 34), minutes);
    uint32_t prevVol = 0;
    for (int i = 0; i < minutes; ++i) {
      const uint8_t* e = h + 36 + 32 * i;
      const int minute = 570 + i;
      // Each minute is stored as HHMMSS: i = 0 gives minute 570, so 9 * 10000 + 30 * 100 = 93000;
      // i = 30 gives 100000.
      EXPECT_EQ(rivez::Load32(e), static_cast<uint32_t>((minute / 60) * 10000 + (minute % 60) * 100));
      EXPECT_GE(rivez::Load32(e + 12), prevVol);
      prevVol = rivez::Load32(e + 12);
    }
    EXPECT_EQ(prevVol, s.vol);
  }

  // Subtype 0 returns one 12-byte breadth entry. Its four 16-bit counts at bytes 0, 2, 4 and 8 add
  // up to the index's constituents. Subtype 1 returns a per-minute series, and a plain stock gets
  // an empty one.
  Reply now = Ask(rivez::kUpDownStocks, Code("000001K"), 0);
  ASSERT_EQ(now.payload.size(), 36 + 12u);
  const uint8_t* e = now.payload.data() + 36;
  const SecurityState& x = Stock("000001K");
  EXPECT_EQ(rivez::Load16(e) + rivez::Load16(e + 2) + rivez::Load16(e + 4) + rivez::Load16(e + 8), x.constituents.size());
  Reply series = Ask(rivez::kUpDownStocks, Code("000001K"), 1);
  EXPECT_EQ(rivez::Load16(series.payload.data() + 34), minutes);
  Reply stock = Ask(rivez::kUpDownStocks, Code("600000K"), 1);
  EXPECT_EQ(rivez::Load16(stock.payload.data() + 34), 0);
}

// For each history kind, the reply is a 32-bit record count followed by that many records of a
// fixed size. Starting from 1 May, the records must end on 13 June, the day before the session
// date.
TEST_F(Replies, HistoryBlocksByKind) {
  struct Case {
    uint16_t kind;
    size_t size;
  } cases[] = {{256, 88}, {64, 72}, {16, 64}, {128, 72}, {32, 64}, {4, 68}, {8, 40}};
  for (const auto& c : cases) {
    tagRIVEZ_HISQUOTEPARAM hp;
    std::strcpy(hp.code, "600000K");
    hp.kind = c.kind;
    hp.startYear = 2024;
    hp.startMonth = 5;
    hp.startDay = 1;
    std::vector<uint8_t> p(rivez::kHisQuoteParamSize);
    rivez::EncodeHisQuoteParam(hp, p.data());
    Reply r = Ask(rivez::kHistory, p);
    ASSERT_EQ(r.status, kOk) << c.kind;
    const uint32_t count = rivez::Load32(r.payload.data());
    ASSERT_GT(count, 0u) << c.kind;
    ASSERT_EQ(r.payload.size(), 4 + c.size * count) << c.kind;
    const uint8_t* first = r.payload.data() + 4;
    // Kinds 4 and 8 keep the date at byte 16 and every other kind at byte 18. The date is a 16-bit
    // year, then a month byte and a day byte.
    const size_t dateAt = (c.kind == 4 || c.kind == 8) ? 16 : 18;
    EXPECT_EQ(Text(first, 16), "600000K");
    EXPECT_GE(rivez::Load16(first + dateAt) * 10000 + first[dateAt + 2] * 100 + first[dateAt + 3], 20240501);
    const uint8_t* last = first + c.size * (count - 1);
    EXPECT_EQ(rivez::Load16(last + dateAt) * 10000 + last[dateAt + 2] * 100 + last[dateAt + 3], 20240613);
    // The last daily record's close at byte 36 must equal the security's previous close.
    if (c.kind == 256) { EXPECT_EQ(rivez::Load32(last + 36), static_cast<uint32_t>(Stock("600000K").yst)); }
  }
  // Kind 2 with the session date returns one 68-byte closing record for every stock, and no code
  // is needed.
  tagRIVEZ_HISQUOTEPARAM hp;
  hp.kind = 2;
  hp.startYear = 2024;
  hp.startMonth = 6;
  hp.startDay = 14;
  std::vector<uint8_t> p(rivez::kHisQuoteParamSize);
  rivez::EncodeHisQuoteParam(hp, p.data());
  Reply closes = Ask(rivez::kHistory, p);
  ASSERT_EQ(rivez::Load32(closes.payload.data()), t.universe.StockCount());
  ASSERT_EQ(closes.payload.size(), 4 + 68 * t.universe.StockCount());
  const uint8_t* rec = closes.payload.data() + 4;
  const SecurityState& first = Stock(Text(rec, 16).c_str());
  EXPECT_EQ(Text(rec + 16, 16), first.security->name);
  // Prices and the change in thousandths; the limits follow from the previous close.
  const auto value = [&](int k) { return static_cast<int32_t>(rivez::Load32(rec + 36 + 4 * k)); };
  EXPECT_EQ(value(3), first.last * 10);
  EXPECT_EQ(value(4), (first.last - first.yst) * 10);
  EXPECT_EQ(static_cast<uint32_t>(value(5)), first.vol);
  EXPECT_EQ(value(6), first.up * 10);
  EXPECT_EQ(value(7), first.dn * 10);
  // An unknown kind gives kNotAvailable, while a valid kind with an unknown code gives
  // kUnknownStock.
  hp.kind = 99;
  std::strcpy(hp.code, "600000K");
  rivez::EncodeHisQuoteParam(hp, p.data());
  EXPECT_EQ(Ask(rivez::kHistory, p).status, kNotAvailable);
  std::strcpy(hp.code, "123456K");
  hp.kind = 256;
  rivez::EncodeHisQuoteParam(hp, p.data());
  EXPECT_EQ(Ask(rivez::kHistory, p).status, kUnknownStock);
}

// News kind 4 returns the announcement text, and kind 3 returns the list of news items.
TEST_F(Replies, NewsAnnouncementStockTypesAndAlerts) {
  std::vector<uint8_t> p(rivez::kNewsParamSize, 0);
  p[0] = 4;
  Reply ann = Ask(rivez::kNews, p);
  const std::string text(ann.payload.begin(), ann.payload.end());
  EXPECT_EQ(text.substr(0, 12), "ANN20240614.");
  EXPECT_NE(text.find("\r\n06/14/2024  09:00:00\r\n"), std::string::npos);
  p[0] = 3;
  Reply list = Ask(rivez::kNews, p);
  size_t items = 0;
  // Each item is a 12-byte head, whose 32-bit word at byte 8 gives the body length, followed by
  // the body. The walk stops once fewer than 12 bytes remain.
  for (size_t at = 0; at + 12 <= list.payload.size(); ++items) at += 12 + rivez::Load32(list.payload.data() + at + 8);
  EXPECT_EQ(items, t.market->news().size());
  EXPECT_GT(items, 0u);

  // Requests two stock types, with 16-bit group ids 3 and 6 at bytes 0 and 4. The first record
  // echoes id 3, its name and, at byte 68, its member count.
  std::vector<uint8_t> groups(8);
  rivez::Store16(groups.data(), 3);
  rivez::Store16(groups.data() + 4, 6);
  Reply types = Ask(rivez::kStktypeRec, groups);
  ASSERT_EQ(types.payload.size(), 2 * rivez::kStktypeRecSize);
  EXPECT_EQ(rivez::Load16(types.payload.data()), 3);
  EXPECT_EQ(Text(types.payload.data() + 2, 8), "C7");
  EXPECT_EQ(rivez::Load32(types.payload.data() + 68), GroupMembers(*t.market, 3).size());

  // A report registration sets the alert threshold on an existing feed, and an id that is not a
  // registered feed gets kNotAvailable.
  const uint32_t id = feeds.Create(Subscription{}, 0);
  std::vector<uint8_t> reg(rivez::kReportRegSize, 0);
  rivez::Store32(reg.data(), id);
  rivez::Store32(reg.data() + 8, 1500);
  EXPECT_EQ(Ask(rivez::kRegisterReport, reg).status, kOk);
  EXPECT_EQ(feeds.Get(id)->alertThreshold, 1500u);
  rivez::Store32(reg.data(), 77);
  EXPECT_EQ(Ask(rivez::kRegisterReport, reg).status, kNotAvailable);
}

// An unknown service and payloads too short for their request are rejected. Keep-alive succeeds,
// and close sends no reply and asks the connection to close.
TEST_F(Replies, UnknownServicesAndShortPayloads) {
  EXPECT_EQ(Ask(4242).status, kUnknownService);
  EXPECT_EQ(Ask(rivez::kRtStkQuo, {1, 2, 3}).status, kBadRequest);
  EXPECT_EQ(Ask(rivez::kHistory, {1, 2}).status, kBadRequest);
  EXPECT_EQ(Ask(rivez::kStockByGroup, std::vector<uint8_t>(10)).status, kBadRequest);
  EXPECT_EQ(Ask(rivez::kKeepAlive, {}, 1).status, kOk);
  Reply close = Ask(rivez::kClose);
  EXPECT_FALSE(close.send);
  EXPECT_EQ(close.after, Reply::After::kClose);
}

// PayloadLength reads the header's second word as the payload length, except for the listed
// exceptions. A length above kMaxRequestPayload gives nullopt, and the caller has to reject that
// frame.
TEST(Framing, PayloadLengthPerService) {
  struct Case {
    uint32_t service;
    uint32_t word2;
    std::optional<uint32_t> length;
  } cases[] = {
      {rivez::kTickerTape, 4, 24u},          // length words say 4, 24 bytes follow
      {rivez::kLastQuo, 0x18000000, 24u},    // length words in little-endian order
      {rivez::kDownload, 20240614, 0u},      // word 2 carries a file parameter
      {rivez::kHistory, 28, 28u},
      {rivez::kStktypeRec, 8, 8u},
      {4242, 12, 12u},
      {rivez::kRtStkQuo, kMaxRequestPayload + 1, std::nullopt},
      {rivez::kClose, 0, 0u},
  };
  for (const auto& c : cases) {
    tagRIVEZ_SRVTYPE h = rivez::MakeSrvType(c.service, c.word2);
    EXPECT_EQ(PayloadLength(h), c.length) << c.service;
  }
}

// A 5000-byte payload drawn from a few symbols shrinks under Huffman coding, so the 1024-byte
// threshold switches compression on. The frame header records both lengths, and decoding gives
// back the exact bytes.
TEST(Framing, LargeRepliesAreCompressedAndDecodeExactly) {
  Reply r;
  r.service = rivez::kHistory;
  // i / 700 runs from 0 to 7, shifting the 16-character cycle up by as much as 7. For example, i =
  // 700 stores '1' where i = 0 stored '0'.
  for (int i = 0; i < 5000; ++i) r.payload.push_back(static_cast<uint8_t>("0123456789ABCDEF"[i % 16] + (i / 700)));
  Bytes frame = EncodeReplyFrame(r, 1024);
  rivez::ReplyHeader h = rivez::DecodeReply(frame.data());
  EXPECT_EQ(h.service, rivez::kHistory);
  EXPECT_EQ(h.compression, rivez::kHuffman);
  EXPECT_EQ(h.decodedLength, r.payload.size());
  ASSERT_EQ(h.wireLength, frame.size() - rivez::kReplySize);
  EXPECT_LT(h.wireLength, h.decodedLength);
  std::vector<char> decoded(h.decodedLength);
  const int n = Huffman_Read(decoded.data(), h.decodedLength, frame.data() + rivez::kReplySize, static_cast<int>(h.wireLength));
  ASSERT_EQ(static_cast<uint32_t>(n), h.decodedLength);
  EXPECT_EQ(0, std::memcmp(decoded.data(), r.payload.data(), r.payload.size()));

  // At or below the threshold, and when compression would not help, the payload goes plain.
  Bytes small = EncodeReplyFrame(r, r.payload.size());
  EXPECT_EQ(rivez::DecodeReply(small.data()).compression, rivez::kPlain);
  EXPECT_EQ(small.size(), rivez::kReplySize + r.payload.size());
  Reply noise;
  // An xorshift generator gives near-uniform bytes that Huffman cannot shrink, so even with a
  // 16-byte threshold the payload is sent plain and unchanged.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 3000; ++i) x ^= x << 13, x ^= x >> 7, x ^= x << 17, noise.payload.push_back(static_cast<uint8_t>(x));
  Bytes plain = EncodeReplyFrame(noise, 16);
  EXPECT_EQ(rivez::DecodeReply(plain.data()).compression, rivez::kPlain);
  EXPECT_EQ(0, std::memcmp(plain.data() + rivez::kReplySize, noise.payload.data(), noise.payload.size()));
}

// Builds a 65-byte gateway request filled with spaces: kind at 0, a two-character function at 1,
// identity at 4, password at 36, and the payload length in decimal at 57, followed by the payload.
// The reply header is parsed, and the data starts 17 bytes in.
TEST_F(Replies, GatewayAnnouncementsPasswordChangeAndNews) {
  auto gateway = [&](char kind, const char* function, const std::string& identity, const std::string& password,
                     const std::string& payload) {
    std::vector<uint8_t> r(65, ' ');
    r[0] = static_cast<uint8_t>(kind);
    std::memcpy(r.data() + 1, function, 2);
    r[3] = 'A';
    std::memcpy(r.data() + 4, identity.data(), identity.size());
    std::memcpy(r.data() + 36, password.data(), password.size());
    r[56] = '1';
    const std::string len = std::to_string(payload.size());
    std::memcpy(r.data() + 57, len.data(), len.size());
    r.insert(r.end(), payload.begin(), payload.end());
    Bytes out = dispatcher.HandleGateway(r, session);
    rivez::GwyHeader h;
    EXPECT_TRUE(rivez::ParseGwyHeader(out.data(), h));
    return std::make_pair(h, std::string(out.begin() + 17, out.end()));
  };
  // Function 73 returns announcements as records of 764 bytes each, and the last one starts with
  // the session date.
  auto [ann, annData] = gateway('0', "73", "SIM-demo", "********", "");
  EXPECT_EQ(ann.status, 0);
  EXPECT_EQ(ann.size, 764);
  EXPECT_EQ(annData.size(), 764u * ann.count);
  ASSERT_GE(ann.count, 1);
  EXPECT_EQ(annData.substr(764u * (ann.count - 1), 8), "20240614") << "the newest, today's, comes last";

  // The new password is padded to 20 characters with spaces. Afterwards Verify accepts the
  // unpadded word, while a wrong current password gets status 1.
  std::string fresh = "secret";
  fresh.resize(20, ' ');
  EXPECT_EQ(gateway('0', "02", "SIM-demo", "wrong", fresh).first.status, 1);
  EXPECT_EQ(gateway('0', "02", "SIM-demo", "demo", fresh).first.status, 0);
  EXPECT_EQ(accounts.Verify("demo", "secret"), Accounts::Check::kOk);

  ASSERT_FALSE(t.market->news().empty());
  const NewsItem& item = t.market->news().front();
  auto [news, text] = gateway('G', "10", "SIM-demo", "********", "S" + item.key);
  EXPECT_EQ(std::string(news.code), "G10");
  EXPECT_EQ(text, item.text);
  // Adjacent literals join into "20240614202406140", which is then followed by the item's code.
  // The reply's first chunk must start with the item's key.
  auto [titles, chunks] = gateway('G', "12", "SIM-demo", "********", "2024061420240614" "0" + item.code);
  EXPECT_EQ(std::string(titles.code), "G12");
  EXPECT_EQ(titles.size, -1);
  rivez::GwyChunkHeader ch;
  ASSERT_TRUE(rivez::ParseGwyChunkHeader(reinterpret_cast<const uint8_t*>(chunks.data()), ch));
  EXPECT_EQ(chunks.substr(12, static_cast<size_t>(ch.length)).substr(0, item.key.size()), item.key);
  EXPECT_EQ(gateway('G', "99", "SIM-demo", "********", "").first.status, 9);
}
