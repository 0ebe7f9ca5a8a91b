// The state dump (SIGUSR1 with --dump FILE, or Server::Dump): a JSON object
//   {"date": 20240614, "time": "10:23:45", "second": 37425, "status": 187, "paused": false,
//    "multicast_sequence": 812,
//    "feeds": [{"id": 1001, "sequence": 5120, "peer": "127.0.0.1:40112"}],
//    "stocks": [{"code": "600000K", "no": 5, "name": "浦发银行", "yst": 850, "open": 851,
//                "high": 860, "low": 845, "last": 857, "bid": 856, "ask": 857,
//                "volume": 10234, "amount": 8765, "trades": 311, "time": 102340}, ...]}
// Prices are integers in 0.01, volumes in lots, amounts in thousands. "sequence" is the last
// sequence number queued to that feed: once a client has read it, its store holds the values
// listed. The file is replaced atomically.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rivezd/market.h"

namespace rivezd {

struct SnapshotFeeds {
  struct Feed {
    uint32_t id;
    uint32_t sequence;
    std::string peer;
  };
  std::vector<Feed> feeds;
  uint32_t multicastSequence = 0;
};

std::string SnapshotJson(const Market& market, const SnapshotFeeds& feeds, bool paused);
bool WriteSnapshot(const std::string& path, const Market& market, const SnapshotFeeds& feeds, bool paused,
                   std::string& error);

}  // namespace rivezd
