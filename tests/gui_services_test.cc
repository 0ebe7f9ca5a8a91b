// What the GUI asks of the simulator, through the client libraries: the web login and the
// credentials it hands out, the login notice that expels an earlier client, large-volume alerts
// above a registered threshold, the order queue and match details.
#include <curl/curl.h>

#include <map>
#include <mutex>

#include "rivez/login_notice.h"
#include "support/e2e_fixture.h"
#include "zel/frames.h"

namespace e2e {
namespace {

// Keeps copies of the records that messages 304 (alert) and 1280 (long text) point to.
class Capture {
 public:
  static void Notify(tagZELNOTIFYMSG* m) {
    Counts::Notify(m);
    if (!m) return;
    if (m->wMsgCode == zel::kMsgNews) {
      const intptr_t param = m->lParam;  // a copy: the record is packed
      std::lock_guard<std::mutex> lock(mutex_);
      news_.push_back(param);
    }
    if (!m->lParam || (m->wMsgCode != zel::kMsgAlert && m->wMsgCode != zel::kMsgLongText)) return;
    const auto* p = reinterpret_cast<const uint8_t*>(m->lParam);
    std::lock_guard<std::mutex> lock(mutex_);
    if (m->wMsgCode == zel::kMsgAlert) alerts_.emplace_back(p, p + zel::alert::kSize);
    if (m->wMsgCode == zel::kMsgLongText) {
      uint32_t length = 0;
      std::memcpy(&length, p + zel::longtext::kLength, 4);
      texts_.emplace_back(p, p + zel::longtext::kHeaderSize + length);
    }
  }
  static void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    alerts_.clear();
    texts_.clear();
    news_.clear();
  }
  static std::vector<intptr_t> News() {
    std::lock_guard<std::mutex> lock(mutex_);
    return news_;
  }
  static std::vector<std::vector<uint8_t>> Alerts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return alerts_;
  }
  static std::vector<std::vector<uint8_t>> Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  static inline std::mutex mutex_;
  static inline std::vector<std::vector<uint8_t>> alerts_, texts_;
  static inline std::vector<intptr_t> news_;  // parameters of message 776
};

size_t Append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The web login page as the GUI fetches it (libcurl); its key=value pairs.
std::map<std::string, std::string> WebLogin(uint16_t port, const std::string& user, const std::string& password) {
  const std::string url = "http://127.0.0.1:" + std::to_string(port) +
                          "/kavweb/GetLevel1LoginInfo?LoginType=A&IDNo=FENWA-" + user + "&Pwd=" + password +
                          "&AppType=5";
  std::map<std::string, std::string> pairs;
  std::string page;
  CURL* curl = curl_easy_init();
  if (!curl) return pairs;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) return pairs;
  while (!page.empty() && (page.back() == '\n' || page.back() == '\r')) page.pop_back();
  size_t at = 0;
  while (at < page.size()) {
    size_t end = page.find('&', at);
    if (end == std::string::npos) end = page.size();
    const std::string pair = page.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) pairs[pair.substr(0, eq)] = pair.substr(eq + 1);
    at = end + 1;
  }
  return pairs;
}

class GuiServicesTest : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    Capture::Clear();
  }
  // The GUI's order: web login, KovaSysLogin with the server account it got, the notifier, the
  // feed with the account and the source text.
  int EnterAsTheGui(const Simulator& sim, const std::string& user, const std::string& password) {
    const auto reply = WebLogin(sim.httpPort(), user, password);
    if (!reply.count("BSvrID")) return -1;
    int rc = KovaStartup();
    if (rc != 0) return rc;
    inFeed = true;
    rc = KovaSysLogin("127.0.0.1", sim.port(), 30, reply.at("BSvrID").c_str(), reply.at("BSvrPwd").c_str(), nullptr);
    if (rc != 0) return rc;
    KovaAttachZelNotifier(&Capture::Notify);
    tagRIVEZ_STKQUOHDR header;
    header.flags[0] = header.flags[1] = header.flags[2] = 1;
    return KovaEnterTrade("127.0.0.1", sim.port(), 30, 0, user.c_str(), "FENWA", &header, nullptr, 'A', 5, nullptr, 0);
  }
};

TEST_F(GuiServicesTest, ASecondLoginReachesTheEarlierClientAsTheLoginNotice) {
  Simulator sim(simDir, {"--start", "09:29:50", "--speed", "4"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_NE(sim.httpPort(), 0);
  ASSERT_EQ(EnterAsTheGui(sim, "demo", "demo"), 0);

  const auto second = WebLogin(sim.httpPort(), "demo", "demo");
  ASSERT_TRUE(second.count("Code"));
  std::optional<rivez::LoginNotice> notice;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& block : Capture::Texts()) {
          if (block[zel::longtext::kLetter] != rivez::login_notice::kLetter ||
              std::memcmp(block.data(), rivez::login_notice::kCode, rivez::login_notice::kCodeSize) != 0)
            continue;
          rivez::LoginNotice n;
          if (rivez::DecodeLoginNoticeText(block.data() + zel::longtext::kHeaderSize,
                                           block.size() - zel::longtext::kHeaderSize, n))
            notice = n;
        }
        return notice.has_value();
      },
      60s));
  EXPECT_EQ(notice->number, std::stoi(second.at("Code")));
  EXPECT_EQ(notice->account, "demo");
  EXPECT_EQ(notice->source, "FENWA");
  EXPECT_EQ(notice->loginType, 'A');
  EXPECT_EQ(notice->level, '5');
}

TEST_F(GuiServicesTest, LargeVolumeAlertsOrderQueueAndMatchDetails) {
  Simulator sim(simDir, {"--start", "09:29:55", "--speed", "10"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterAsTheGui(sim, "demo", "demo"), 0);
  ASSERT_EQ(KovaOpenSession("127.0.0.1", sim.port(), 30, 50, nullptr, 0, &session), 0);
  constexpr uint32_t kThreshold = 1000;
  const uint32_t values[3] = {0, kThreshold, 0};
  ASSERT_EQ(KovaRegisterHugeVolMessageEx(session, static_cast<unsigned long>(KovaGetRtNetID()), values, 3), 0);

  ASSERT_TRUE(WaitFor([] { return Capture::Alerts().size() >= 3; }, 120s));
  for (const auto& a : Capture::Alerts()) {
    uint32_t stockNo = 0, price = 0, volume = 0;
    std::memcpy(&stockNo, a.data() + zel::alert::kStockNo, 4);
    std::memcpy(&price, a.data() + zel::alert::kValue1, 4);
    std::memcpy(&volume, a.data() + zel::alert::kValue2, 4);
    EXPECT_GE(volume, kThreshold);
    const int h = RdmGetStockCtxByNo(static_cast<unsigned short>(stockNo));
    ASSERT_NE(h, -1) << stockNo;
    EXPECT_GT(price, 0u);
    const int time = a[zel::alert::kHour] * 10000 + a[zel::alert::kMinute] * 100 + a[zel::alert::kSecond];
    EXPECT_GE(time, 93000);
    EXPECT_EQ(a[zel::alert::kFlagLow], 2) << "two decimals";
  }

  // A threshold of 0 cancels the registration.
  const uint32_t off[3] = {0, 0, 0};
  EXPECT_EQ(KovaRegisterHugeVolMessageEx(session, static_cast<unsigned long>(KovaGetRtNetID()), off, 3), 0);

  // The order queue at the best prices reaches the store from the feed.
  const int h = RdmGetStockCtxByID("600000K");
  ASSERT_NE(h, -1);
  EXPECT_TRUE(WaitFor([h] { return RdmGetBidVolDetailCount(h) > 0 && RdmGetAskedVolDetailCount(h) > 0; }, 60s));
  // The tape and the match details of its last tick on request: the matches make up the tick.
  ASSERT_EQ(KovaStockTickerTapeEx(session, "600000K", 1, 0, 0), 0);
  const long ticks = static_cast<long>(RdmGetStockTickerTapeCount(h));
  ASSERT_GT(ticks, 0);
  ASSERT_EQ(KovaStockMatchDetailEx(session, "600000K", static_cast<int>(ticks)), 0);
  EXPECT_NE(RdmIsStockMatchDetailOKAtTickTape(h, ticks), 0);  // ticks count from 1
  const unsigned long matches = RdmGetStockMatchDetailCountAtTickTape(h, ticks);
  ASSERT_GT(matches, 0u);
  long volume = 0;
  for (unsigned long i = 0; i < matches; ++i) {
    volume += RdmGetStockMatchDetailVolAtIterAtTickTape(h, ticks, static_cast<int>(i));
    EXPECT_EQ(RdmGetStockMatchDetailLastAtIterAtTickTape(h, ticks, static_cast<int>(i)),
              RdmGetStockTickerTapeLastAtIter(h, static_cast<int>(ticks - 1)));
  }
  EXPECT_EQ(volume, RdmGetStockTickerTapeSingleVolAtIter(h, static_cast<int>(ticks - 1)));
  // The tape also gives the price distribution panel its rows.
  EXPECT_GT(RdmGetStockPriVsVolCount(h), 0u);

  // The order queue and the per-minute order statistics on request.
  tagRIVEZ_STKID id;
  std::strncpy(id.code, "600000K", sizeof id.code - 1);
  EXPECT_EQ(KovaQueryOrderVolDetailEx(session, &id), 0);
  EXPECT_GT(RdmGetBidVolDetailCount(h), 0u);
  EXPECT_EQ(KovaQueryStkGroupOrderTradeDetailEx(session, &id), 0);
  EXPECT_GT(RdmGetGroupInfoCount(h), 0u);
}

// A gateway request record as the information views build it (kind, function, identity, no password).
std::vector<char> GatewayRecord(char kind, const char* function, const std::string& payload) {
  std::vector<char> r(65, ' ');
  r[0] = kind;
  std::memcpy(r.data() + 1, function, 2);
  r[3] = 'A';
  std::memcpy(r.data() + 4, "FENWA-demo", 10);
  std::memcpy(r.data() + 36, "********", 8);
  r[56] = '5';
  const std::string length = std::to_string(payload.size());
  std::memcpy(r.data() + 57, length.data(), length.size());
  r.insert(r.end(), payload.begin(), payload.end());
  return r;
}

TEST_F(GuiServicesTest, ScreeningRankingsAnnouncementsAndLiveNews) {
  // An expert notice comes at 09:35, news every ten simulated minutes of trading from 09:40.
  Simulator sim(simDir, {"--start", "09:34:55", "--speed", "20"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterAsTheGui(sim, "demo", "demo"), 0);
  ASSERT_EQ(KovaOpenSession("127.0.0.1", sim.port(), 30, 50, nullptr, 0, &session), 0);

  // Screening: the rising Shanghai stocks, each of them rising in the store too.
  tagRIVEZ_TSDCOND conditions[5] = {};
  conditions[0].first = 2012;
  conditions[0].value = 1;
  unsigned char* out = nullptr;
  unsigned long length = 80000;
  ASSERT_EQ(KovaQueryStockByGroupIDEx(session, 12001, 5, 0, 8, conditions, &out, &length), 0);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length % 16, 0u);
  for (unsigned long at = 0; at < length; at += 16) {
    const std::string code(reinterpret_cast<const char*>(out + at), strnlen(reinterpret_cast<const char*>(out + at), 16));
    EXPECT_EQ(code.back(), 'K') << code;
    EXPECT_NE(RdmGetStockCtxByID(code.c_str()), -1) << code;
  }
  KovaFreeMem(out);

  // A ranking: 68-byte records, largest first.
  out = nullptr;
  length = 0;
  ASSERT_EQ(KovaQueryStockByGroupIDEx(session, 501, 6, 0, 0, nullptr, &out, &length), 0);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length % 68, 0u);
  KovaFreeMem(out);

  // Announcements through the gateway call of the information views.
  const auto record = GatewayRecord('0', "73", "");
  unsigned long recordSize = 0, total = 0;
  void* data = nullptr;
  ASSERT_EQ(kovaRequestGWYData("127.0.0.1", sim.port(), 30, record.data(), record.size(), &recordSize, &total, &data), 0);
  EXPECT_EQ(recordSize, 764u);
  EXPECT_GT(total, 0u);
  EXPECT_EQ(total % 764, 0u);
  KovaFreeMem(data);

  // The expert notice: message 776 with type 'Z' and row 0, its title and member level in the store.
  ASSERT_TRUE(WaitFor(
      [] {
        for (intptr_t p : Capture::News())
          if (p == 'Z') return true;
        return false;
      },
      120s));
  char level[512] = {}, title[512] = {};
  RdmGetFenwaNewsMemberLevel(level, sizeof level);
  RdmGetFenwaLastNewsTitle(title, sizeof title);
  EXPECT_EQ(std::string(level), "1");
  EXPECT_EQ(std::string(title).rfind("专家观点：", 0), 0u) << title;

  // The day's first news item arrives on the feed with its HTML body; its content also comes
  // through the news request into the store.
  ASSERT_TRUE(WaitFor([] { return RdmGetNewsCount() > 0; }, 120s));
  std::vector<char> body(65536);
  ASSERT_GT(RdmGetNewsContentAtRow(0, body.data(), body.size()), 0u);
  EXPECT_NE(std::string(body.data()).find("<html>"), std::string::npos);
  char key[16] = {};
  ASSERT_GT(RdmGetNewsKeyAtRow(0, key, sizeof key), 0u);
  const auto news = GatewayRecord('G', "10", "S" + std::string(key));
  EXPECT_EQ(kovaQueryGWYNews("127.0.0.1", sim.port(), 30, news.data(), news.size(), ""), 0);
}

}  // namespace
}  // namespace e2e
