// Services 1012 (history) and 1015 (news and the announcement).
#include <mutex>

#include "rivez/records.h"
#include "rivezd/dispatcher.h"
#include "rivezd/history_gen.h"

namespace rivezd {
namespace {
// History kind that returns one day's closing quotes across the market instead of a per-stock
// series.
constexpr uint16_t kCloseQuotes = 2;
// A zero year yields a default Date, which the range checks treat as having no bound. Otherwise
// the month is clamped to 1..12 and the day raised to at least 1.
Date DateOf(uint16_t year, uint8_t month, uint8_t day) {
  if (year == 0) return Date{};
  Date d{year, month, day};
  // An impossible date (day 31 of a short month) is taken as the last day of the month.
  if (d.month < 1) d.month = 1;
  if (d.month > 12) d.month = 12;
  if (d.day < 1) d.day = 1;
  while (d.day > 28 && !(CivilFromDays(DaysFromCivil(d)) == d)) --d.day;
  return d;
}
}  // namespace

Reply Dispatcher::History(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kHisQuoteParamSize) {
    reply.status = kBadRequest;
    return reply;
  }
  tagRIVEZ_HISQUOTEPARAM p;
  rivez::DecodeHisQuoteParam(r.payload.data(), p);
  const std::string code = CodeField(r.payload.data());
  const Date from = DateOf(p.startYear, p.startMonth, p.startDay);
  const Date to = DateOf(p.endYear, p.endMonth, p.endDay);
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  // An empty code means no stock. Only kCloseQuotes accepts that, and it then covers every
  // non-index security.
  const SecurityState* s = code.empty() ? nullptr : m.Find(code);
  if (p.kind == kCloseQuotes) {
    if (!code.empty() && !s) {
      reply.status = kUnknownStock;
      return reply;
    }
    // With no start date, the market's current date is used.
    EncodeCloseQuotes(m, from.year ? from : m.date(), s, reply.payload);
    return reply;
  }
  if (!s) {
    reply.status = kUnknownStock;
    return reply;
  }
  if (!EncodeHistory(m, *s, p.kind, from, to, reply.payload)) reply.status = kNotAvailable;
  return reply;
}

Reply Dispatcher::News(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kNewsParamSize) {
    reply.status = kBadRequest;
    return reply;
  }
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  EncodeNews(market_.market, r.payload[0], reply.payload);
  return reply;
}

}  // namespace rivezd
