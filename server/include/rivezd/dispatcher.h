// Requests in, replies out, without sockets. The server reads a 44-byte header, asks
// PayloadLength how many bytes follow, reads them and calls Dispatcher::Handle on a worker
// thread; it writes the encoded reply and acts on Reply::after.
//
// Server statuses (reply header word 1): 0 success, then the values of Status below. Requests
// that only carry a status (1001, 1021, 1025, 1038, 1042, 1043) get replies without payload.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "rivez/frame.h"
#include "rivezd/accounts.h"
#include "rivezd/feed_registry.h"
#include "rivezd/market.h"
#include "rivezd/replies.h"
#include "rivez/results.h"
#include "rivezd/questions.h"
#include "rivezd/screening.h"

namespace rivezd {

enum Status : uint32_t {
  kOk = 0,
  kUnknownService = rivez::kStatusUnknownService,
  kBadRequest = rivez::kStatusBadRequest,
  kUnknownStock = rivez::kStatusUnknownStock,
  kUnknownUser = rivez::kStatusUnknownUser,
  kWrongPassword = rivez::kStatusWrongPassword,
  kNotAvailable = rivez::kStatusNotAvailable,
};

// Requests carry at most this much payload; a header announcing more ends the connection.
inline constexpr uint32_t kMaxRequestPayload = 1u << 20;
// Replies with more payload than this are Huffman-compressed when that makes them smaller.
inline constexpr size_t kDefaultCompressAbove = 1024;

struct Request {
  tagRIVEZ_SRVTYPE header;
  std::vector<uint8_t> payload;
};

struct Reply {
  enum class After { kNothing, kBecomeFeed, kClose };
  bool send = true;  // false: nothing is written (the close frame)
  uint32_t service = 0;
  uint32_t status = kOk;
  Bytes payload;
  After after = After::kNothing;
  uint32_t feedId = 0;  // kBecomeFeed: the registration the connection now carries
};

// What a connection remembers between its requests.
struct SessionContext {
  bool loggedIn = false;  // a 1025 with a valid account: a 1006 then makes this connection a feed
  bool isFeed = false;
  std::string user;
};

// Payload bytes that follow a request header; nullopt when the header announces more than
// kMaxRequestPayload (the connection is then closed). Services 1007 and 1039 always carry 24
// bytes, 1019 none (its length word holds a file parameter), the others as word 2 says.
std::optional<uint32_t> PayloadLength(const tagRIVEZ_SRVTYPE& header);

// The 20-byte reply header followed by the payload, compressed when above the threshold.
Bytes EncodeReplyFrame(const Reply& reply, size_t compressAbove = kDefaultCompressAbove);

// The market and the lock that guards it: the stepping thread writes under the unique lock,
// handlers read under the shared lock.
struct MarketAccess {
  Market& market;
  std::shared_mutex& mutex;
};

class Dispatcher {
 public:
  Dispatcher(MarketAccess market, Accounts& accounts, FeedRegistry& feeds)
      : market_(market), accounts_(accounts), feeds_(feeds) {}
  Reply Handle(const Request& request, SessionContext& session);
  // Generates the screening's day series of every stock ahead of the first query (minutes of
  // work for thousands of stocks), a stock at a time under the market's read lock, until `stop`.
  void WarmUp(const std::atomic<bool>& stop);
  // Gateway (GWY) requests: a 65-byte text header and its payload; returns the whole reply.
  Bytes HandleGateway(const std::vector<uint8_t>& record, const SessionContext& session);

 private:
  Reply Authenticate(const Request& r, SessionContext& s, bool actionLog);
  Reply RegisterQuotes(const Request& r, SessionContext& s);
  Reply LastQuote(const Request& r);
  Reply IndexInfo(const Request& r);
  Reply StockList(const Request& r);
  Reply Download(const Request& r);
  Reply StockTypes(const Request& r);
  Reply TickerTape(const Request& r);
  Reply MatchDetail(const Request& r);
  Reply OrderDetail(const Request& r);
  Reply GroupDetail(const Request& r);
  Reply UpDown(const Request& r);
  Reply History(const Request& r);
  Reply News(const Request& r);
  Reply RegisterReport(const Request& r);
  Bytes Selection(const Market& m, const std::string& scheme);
  Bytes AskQuestion(const Market& m, const std::string& account, const std::vector<uint8_t>& record);

  MarketAccess market_;
  DayHistoryCache dayHistory_;  // the screening's day series
  QuestionBoard questions_;
  Accounts& accounts_;
  FeedRegistry& feeds_;
};

// A code field of a request: at most 16 bytes, cut at the first NUL, trailing blanks removed.
std::string CodeField(const uint8_t* p, size_t size = 16);

}  // namespace rivezd
