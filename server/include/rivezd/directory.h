// The day's directory: stock types (the stock type file and service 1035), the comma-separated
// directory files stk000/stk001/stk002, the code-change file, the parameter block, and the
// membership of every group a client can ask for (service 1030).
//
// Group numbers:
//   1-6        stock types: 1 C0 Shanghai indices, 2 C1 Shanghai A shares, 3 C7 STAR board,
//              4 D0 Shenzhen indices, 5 D1 Shenzhen A shares, 6 D3 ChiNext board
//   501-512    order-book rankings (kind 6 replies, see replies.h)
//   7001-7003  index families: Shanghai indices, Shenzhen indices, the 300 constituents
//   7101-7104  boards: Shanghai main, STAR, Shenzhen main, ChiNext
//   7201-7232  industries (Industries() order)
//   8001-8008  smart groups computed on request: top 50 gainers, losers, by amount, by volume,
//              by amplitude, limit-up, limit-down, by turnover
//   9801-9813  sectors built from industries, price levels, size and boards
//   0xFFFF     every security
// stk000.dat lists the 5xx, 7xxx and 98xx groups, stk001.dat the 8xxx groups, stk002.dat every
// stock ("six-digit code,name,code"). Each starts with a line holding the trade date alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rivezd/market.h"

namespace rivezd {

struct StockType {
  uint16_t groupId;
  const char* type;
  const char* exPos;
  const char* typeByExPos;
  const char* name;
};
const std::vector<StockType>& StockTypes();
// The stock type code of a security ("C0", "C1", "C7", "D0", "D1", "D3").
const char* TypeOf(const Security& s);
const char* TypeByExPosOf(const Security& s);

struct DirectoryEntry {
  uint16_t code;
  std::string name;
};
// The groups listed in stk000.dat and stk001.dat.
std::vector<DirectoryEntry> Stk000Entries();
std::vector<DirectoryEntry> Stk001Entries();

// File contents by download type (16 stock types, 20/22/23 stk000/001/002, 2000 code changes);
// false for a type the simulator does not serve.
bool DirectoryFile(const Market& market, uint32_t fileType, std::string& content);
// The sequence number of the stock type file (its first token) and the directory files' date.
uint32_t StockTypeSequence(const Market& market);

// Members of a group, in the group's order (ranked groups best first); empty for an unknown group.
std::vector<const SecurityState*> GroupMembers(const Market& market, uint16_t group);
bool IsKnownGroup(uint16_t group);

// The 632-byte parameter block of service 1018.
void EncodeParams(const Market& market, uint8_t* out);
inline constexpr uint32_t kSelfStockLimit = 500;
inline constexpr char kRtHostName[5] = "rvzd";

}  // namespace rivezd
