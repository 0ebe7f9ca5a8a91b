// Arbitrary request bytes through the request framing, every service handler, the gateway
// handler and the packet reader of the replay path.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <shared_mutex>

#include "rivez/rivez.h"
#include "rivezd/dispatcher.h"
#include "rivezd/feed.h"
#include "rivezd/market.h"

namespace {

using namespace rivezd;

// The request's service word is replaced by one of these 27 entries, picked by the selector's bits
// above the low three.
constexpr uint32_t kServices[] = {
    rivez::kAuthen, rivez::kTradeStatus, rivez::kRtStkQuo, rivez::kTickerTape, rivez::kUpDownStocks,
    rivez::kHistory, rivez::kFixTran, rivez::kNews, rivez::kLastIdxQuote, rivez::kParams, rivez::kDownload,
    rivez::kKeepAlive, rivez::kDapanLastInfo, rivez::kActionLog, rivez::kBackQuery, rivez::kComModifyInfo,
    rivez::kMatchDetail, rivez::kStockByGroup, rivez::kStktypeRec, rivez::kRegisterRtReport, rivez::kLastQuo,
    rivez::kIdxQuote, rivez::kOrderVolDetail, rivez::kRegisterReport, rivez::kLoginMis, rivez::kClose, 4242};

struct World {
  World() {
    Universe u;
    std::string error;
    ParseUniverse("[indices]\n000001K 上证指数 3000.00\n399106J 深证综指 1800.00\n[stocks]\n"
                  "600000K 浦发银行 8.50 银行\n000001J 平安银行 10.00 银行\n300750J 宁德时代 220.00 电力设备\n",
                  u, error);
    AddGeneratedStocks(u, 8, 3);
    universe = u;
    MarketOptions o;
    o.date = Date{2024, 6, 14};
    market = std::make_unique<Market>(universe, o);
    // Moves the market to 36000 seconds (10:00:00), inside continuous trading.
    market->CatchUp(10 * 3600);
    accounts.Parse("[accounts]\ndemo=demo\n");
    dispatcher = std::make_unique<Dispatcher>(MarketAccess{*market, mutex}, accounts, feeds);
  }
  Universe universe;
  std::unique_ptr<Market> market;
  std::shared_mutex mutex;
  Accounts accounts;
  FeedRegistry feeds;
  std::unique_ptr<Dispatcher> dispatcher;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and kept for every input, so the registry and accounts carry over between runs.
  static World world;
  if (size < 1 + rivez::kHeaderSize) return 0;
  const uint8_t selector = data[0];
  ++data, --size;
  // The selector's low three bits pick the path: 7 gateway, 6 packet replay, the rest a service
  // request; e.g. 0x0F gives 15 % 8 = 7.
  if (selector % 8 == 7) {
    // A gateway request record.
    std::vector<uint8_t> record(data, data + std::min<size_t>(size, 4096));
    Bytes out = world.dispatcher->HandleGateway(record, SessionContext{});
    // A gateway reply shorter than its header traps, which the fuzzer reports as a crash.
    if (out.size() < rivez::kGwyHeaderSize) __builtin_trap();
    return 0;
  }
  if (selector % 8 == 6) {
    FeedRecords records;
    // Only whole packets are read: with 100 bytes and 44-byte packets, two are unpacked and 12
    // bytes dropped.
    for (size_t i = 0; i + rivez::kRtPacketSize <= size; i += rivez::kRtPacketSize) UnpackPacket(data + i, records);
    std::vector<uint8_t> packed;
    // A null subscription packs every non-alert record.
    PackRecords(records, nullptr, packed);
    return 0;
  }
  uint8_t raw[rivez::kHeaderSize];
  std::memcpy(raw, data, sizeof raw);
  // E.g. selector 0xF0: 240 >> 3 = 30, 30 % 27 = 3, so kUpDownStocks.
  rivez::Store32(raw, kServices[(selector >> 3) % (sizeof kServices / sizeof kServices[0])]);
  Request request;
  request.header = rivez::DecodeSrvType(raw);
  const auto length = PayloadLength(request.header);
  // Nullopt means a length above the request limit, on which the server closes the connection.
  if (!length) return 0;
  const size_t available = size - rivez::kHeaderSize;
  request.payload.assign(data + rivez::kHeaderSize, data + rivez::kHeaderSize + std::min<size_t>(*length, available));
  request.payload.resize(*length, 0);  // the server reads exactly the announced length
  SessionContext session;
  // An odd selector runs the request as a logged-in session.
  session.loggedIn = selector & 1;
  Reply reply = world.dispatcher->Handle(request, session);
  // A 64-byte threshold sends more replies through compression.
  if (reply.send) EncodeReplyFrame(reply, 64);
  // Dropping the registration keeps the shared registry from growing across inputs.
  if (reply.feedId) world.feeds.Remove(reply.feedId);
  return 0;
}
