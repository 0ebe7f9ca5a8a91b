// Server-side screening (service 1030 kind 5): the stocks of an area that meet every condition
// of a query. A query carries up to five (condition ID, value) entries; entries with ID 0 are
// unused. The group ID names the area: its thousands digit 1 all stocks, 2 Shanghai, 3 Shenzhen.
// Today's close is the last price (yesterday's close before the first trade); history is the
// day series the history service sends (history_gen.h). "p" values are hundredths (12.5 % is
// 1250), "k" values plain integers, "N" a number of trading days (0 or less: the default).
//
//   2011 N [5]   closed higher than N days ago        2012 p  today's change >= p %
//   2021 N [5]   last above the N-day average         2022 N [5]  the N-day average rises today
//   2031 N [5]   last below the N-day average         2032 N [5]  the N-day average falls today
//   2041 N [3]   rose on each of the last N days      2042 N [3]  volume grew on each of the last N days
//   2043 N [20]  close at the N-day highest close     2044 p  turnover (volume / float shares) >= p %
//   2051 N [3]   fell on each of the last N days      2052 N [3]  volume shrank on each of the last N days
//   2053 N [20]  close at the N-day lowest close      2054 p  amplitude ((high - low) / yst) >= p %
//   2061 N [20]  today's high is a new N-day high     2066 N [20] today's low is a new N-day low
//   2071         opened above yesterday's high        2072        opened below yesterday's low
//   2073 k       at the limit: 1 up, 2 down, other either
//   2081 p       volume ratio (volume / the 5-day average at this minute) >= p / 100
//   2082 p       volume ratio <= p / 100
//   2091 p       outer (buyer-initiated) volume >= p % of the volume   2092 p  inner volume >= p %
//   2101 p       order ratio (bid - ask) / (bid + ask) totals >= p %  2102 p  order ratio <= -p %
//   2111 k       last >= k yuan                       2112 k  last <= k yuan    2113 k  volume >= k lots
//   2121 p       up at least p % from today's open    2122 p  down at least p % from today's open
//   2131 p       at least p % below today's high      2132 p  at least p % above today's low
//   2141 p       5-day change >= p %                  2142 p  20-day change >= p %
//   2151 k       rose on at least k of the last 10 days
//   2161 k       14-day RSI >= k
//   1011 k       float shares <= k x 10,000           1012 k  float shares >= k x 10,000
//   1021 k       amount today >= k x 10,000 yuan      1022 k  amount today <= k x 10,000 yuan
//   1051 k       board: 1 main, 2 ChiNext, 3 STAR
//   1061 k       industry number k (1-based, in the order of the directory's industry groups)
//   1071 k       turnover >= k %                      1072 k  today's change >= k %   1073 k  amplitude >= k %
//   1081 k       among the top k % by today's change  1082 k  ... by volume           1083 k  ... by amount
//
// An unknown ID is a condition no stock meets. With `reverse` the result is the other stocks of
// the area. The codes (16 bytes each) come in order of today's change, largest first, at most
// kMaxScreeningResults.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "rivezd/market.h"
#include "rivezd/replies.h"

namespace rivezd {

inline constexpr size_t kMaxScreeningResults = 5000;

struct Condition {
  uint16_t id = 0;
  int32_t value = 0;
};

// The day series the history conditions read (the last 252 trading days before the market's
// date, oldest first), generated once per security and date: generating history is slow.
// Thread-safe.
class DayHistoryCache {
 public:
  struct Days {
    std::vector<int32_t> close, high, low;
    std::vector<int64_t> vol;
  };
  std::shared_ptr<const Days> Get(const Market& m, const SecurityState& s);

 private:
  std::mutex mutex_;
  Date date_;
  std::unordered_map<uint16_t, std::shared_ptr<const Days>> days_;  // by stock number
};

void EncodeScreening(const Market& m, DayHistoryCache& history, uint16_t group, bool reverse,
                     const Condition conditions[5], Bytes& out);

}  // namespace rivezd
