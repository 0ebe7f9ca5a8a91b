// Service 1006 (real-time registration and full quotes), 1039 (one quote), 1016 (index summary).
#include <cstring>
#include <mutex>

#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivezd/dispatcher.h"

namespace rivezd {
namespace {

// The user and password of the registration form that carries them: a user of up to 12
// characters at byte 20 and the password's first 11 bytes at 32; a longer user runs on at 32.
void Credentials(const tagRIVEZ_SRVTYPE& h, std::string& user, std::string& password) {
  // Joins the two 12-byte header text fields into one 24-byte buffer, so a user that fills all of
  // text1 can continue into text2.
  uint8_t texts[24];
  std::memcpy(texts, h.text1, 12);
  std::memcpy(texts + 12, h.text2, 12);
  const size_t first = rivez::TextLength(texts, 12);
  // A full 12-byte first field means the user runs on and no password is taken. E.g. "abc" gives a
  // user of length 3 and a password from bytes 12..22, while a 15-character user takes 12 + 3
  // bytes and the password is left empty.
  if (first == 12) {
    user.assign(reinterpret_cast<const char*>(texts), 12 + rivez::TextLength(texts + 12, 11));
    password.clear();
  } else {
    user.assign(reinterpret_cast<const char*>(texts), first);
    password.assign(reinterpret_cast<const char*>(texts + 12), rivez::TextLength(texts + 12, 11));
  }
}

}  // namespace

// Validates the header and the length of the code array, then verifies credentials when a user is
// present; success marks the session logged in. Under one read lock it then builds the list of
// quoted securities and either re-points an existing feed or turns this connection into a new
// feed.
Reply Dispatcher::RegisterQuotes(const Request& r, SessionContext& s) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kStkQuoHdrSize) {
    reply.status = kBadRequest;
    return reply;
  }
  tagRIVEZ_STKQUOHDR hdr;
  rivez::DecodeStkQuoHdr(r.payload.data(), hdr);
  const size_t n = rivez::StkQuoCount(hdr);
  if (r.payload.size() < rivez::kStkQuoHdrSize + rivez::kStkFidIdSize * n) {
    reply.status = kBadRequest;
    return reply;
  }
  std::string user, password;
  Credentials(r.header, user, password);
  // An empty user skips verification, leaving the session's earlier login state as it was.
  if (!user.empty()) {
    switch (accounts_.Verify(user, password)) {
      case Accounts::Check::kOk: s.loggedIn = true, s.user = user; break;
      case Accounts::Check::kUnknownUser: reply.status = kUnknownUser; return reply;
      case Accounts::Check::kWrongPassword: reply.status = kWrongPassword; return reply;
    }
  }

  // The registration and the full quotes are taken under one read lock, so the feed carries
  // every change after the quotes the reply holds.
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  std::vector<const SecurityState*> listed;
  // One flag per security number plus one spare slot. Besides building the subscription, it drops
  // duplicate codes, so each stock appears once in the reply.
  std::vector<uint8_t> stocks(m.securities().size() + 1, 0);
  // No codes, or a word12 of 0xFFFF, means every security, index ones included.
  const bool all = n == 0 || hdr.word12 == 0xFFFF;
  if (all) {
    for (const auto& sec : m.securities()) listed.push_back(&sec);
  } else {
    for (size_t i = 0; i < n; ++i) {
      const std::string code = CodeField(r.payload.data() + rivez::kStkQuoHdrSize + rivez::kStkFidIdSize * i);
      const SecurityState* sec = m.Find(code);
      if (!sec || stocks[sec->no]) continue;
      stocks[sec->no] = 1;
      listed.push_back(sec);
    }
  }
  uint32_t id = hdr.netId;
  // A nonzero netId is first tried as an existing feed. If SetStocks returns false, a new feed is
  // created only for a logged-in session that is not yet a feed. Otherwise the reply carries
  // netId, or 0, with no change to any feed.
  if (id != 0 && feeds_.SetStocks(id, all, all ? std::vector<uint8_t>{} : stocks, m.generation())) {
    // Another connection's feed now carries this list.
  } else if (s.loggedIn && !s.isFeed) {
    Subscription sub;
    sub.all = all;
    // stocks is moved only on this branch, after its last use by SetStocks.
    if (!all) sub.stocks = std::move(stocks);
    id = feeds_.Create(std::move(sub), m.generation());
    reply.after = Reply::After::kBecomeFeed;
    s.isFeed = true;
    reply.feedId = id;
  }
  // Layout: the 32-bit feed id, the 32-bit record count, then one kStkQuoSize record per listed
  // security, in request order or in market order for all.
  reply.payload.resize(kQuoteReplyHeaderSize + rivez::kStkQuoSize * listed.size());
  rivez::Store32(reply.payload.data(), id);
  rivez::Store32(reply.payload.data() + 4, static_cast<uint32_t>(listed.size()));
  for (size_t i = 0; i < listed.size(); ++i)
    EncodeQuoteRecord(m, *listed[i], reply.payload.data() + kQuoteReplyHeaderSize + rivez::kStkQuoSize * i);
  return reply;
}

Reply Dispatcher::LastQuote(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const SecurityState* sec = market_.market.Find(CodeField(r.payload.data()));
  if (!sec) {
    reply.status = kUnknownStock;
    return reply;
  }
  reply.payload.resize(rivez::kStkQuoSize);
  EncodeQuoteRecord(market_.market, *sec, reply.payload.data());
  return reply;
}

Reply Dispatcher::IndexInfo(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kStkIdSize) {
    reply.status = kBadRequest;
    return reply;
  }
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const SecurityState* sec = market_.market.Find(CodeField(r.payload.data()));
  if (!sec) {
    reply.status = kUnknownStock;
    return reply;
  }
  reply.payload.resize(kIndexInfoSize);
  EncodeIndexInfo(*sec, reply.payload.data());
  return reply;
}

}  // namespace rivezd
