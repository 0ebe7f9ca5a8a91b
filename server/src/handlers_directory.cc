// Service 1030 (stock lists by group), 1019 (directory file downloads), 1035 (stock types).
#include <cstring>
#include <mutex>

#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/services.h"
#include "rivezd/directory.h"
#include "rivezd/dispatcher.h"
#include "rivezd/screening.h"

namespace rivezd {
namespace {
// Bytes written ahead of the file content in a Download reply: three 32-bit fields.
inline constexpr size_t kDownloadHeaderSize = 12;
// Values of the header's kind field that StockList treats specially; any other kind gets the plain
// list of codes.
constexpr uint8_t kKindTable = 4, kKindScreening = 5, kKindRanking = 6;
// True when the thousands part of the group id is 11–13 or 31–33; e.g. 12005 / 1000 = 12
// qualifies, while 14000 gives 14 and does not.
bool IsScreeningGroup(uint16_t g) {
  const unsigned family = g / 1000;
  return (family >= 11 && family <= 13) || (family >= 31 && family <= 33);
}
}  // namespace

// The checks run in a fixed order: the ranking kind first, with no group check, then screening for
// qualifying groups, then IsKnownGroup for the rest. A screening request on a non-screening group
// falls through to the member list.
Reply Dispatcher::StockList(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kTsdHdrSize) {
    reply.status = kBadRequest;
    return reply;
  }
  tagRIVEZ_TSDHDR h;
  rivez::DecodeTsdHdr(r.payload.data(), h);
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  if (h.kind == kKindRanking) {
    if (!EncodeRanking(m, h.groupId, reply.payload)) reply.status = kNotAvailable;
    return reply;
  }
  if (h.kind == kKindScreening && IsScreeningGroup(h.groupId)) {
    Condition conditions[5];
    // The five condition slots are copied from the header, with the value narrowed to signed 32
    // bits.
    for (int i = 0; i < 5; ++i) conditions[i] = {h.cond[i].first, static_cast<int32_t>(h.cond[i].value)};
    EncodeScreening(m, dayHistory_, h.groupId, h.flag != 0, conditions, reply.payload);
    return reply;
  }
  if (!IsKnownGroup(h.groupId)) {
    reply.status = kNotAvailable;
    return reply;
  }
  const auto members = GroupMembers(m, h.groupId);
  // The table kind returns one kTsd04Size record per member; any other kind returns one kStkIdSize
  // code field per member, both in GroupMembers order.
  if (h.kind == kKindTable) {
    reply.payload.resize(rivez::kTsd04Size * members.size());
    for (size_t i = 0; i < members.size(); ++i) EncodeTsd04(*members[i], reply.payload.data() + rivez::kTsd04Size * i);
  } else {
    reply.payload.resize(rivez::kStkIdSize * members.size());
    for (size_t i = 0; i < members.size(); ++i)
      rivez::StoreText(reply.payload.data() + rivez::kStkIdSize * i, rivez::kStkIdSize, members[i]->security->code.c_str());
  }
  return reply;
}

// Takes and releases the read lock once per security, so writers are not held off for the whole
// pass. The list is re-read each step, so a changed size moves the end point. Returns when stop is
// set or after dayHistory_ has been asked for every non-index security.
void Dispatcher::WarmUp(const std::atomic<bool>& stop) {
  for (size_t i = 0; !stop.load(); ++i) {
    std::shared_lock<std::shared_mutex> lock(market_.mutex);
    const auto& all = market_.market.securities();
    if (i >= all.size()) return;
    if (!all[i].isIndex()) dayHistory_.Get(market_.market, all[i]);
  }
}

Reply Dispatcher::Download(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  std::string content;
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  if (!DirectoryFile(m, r.header.subType, content)) {
    reply.status = kNotAvailable;
    return reply;
  }
  // A 12-byte header (file type, content length, date), then the file.
  reply.payload.resize(kDownloadHeaderSize);
  // E.g. a 300-byte file for subType 2 gives the fields 2, 300 and the market date as yyyymmdd,
  // then the 300 bytes, 312 in all.
  rivez::Store32(reply.payload.data(), r.header.subType);
  rivez::Store32(reply.payload.data() + 4, static_cast<uint32_t>(content.size()));
  rivez::Store32(reply.payload.data() + 8, Yyyymmdd(m.date()));
  reply.payload.insert(reply.payload.end(), content.begin(), content.end());
  return reply;
}

Reply Dispatcher::StockTypes(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  std::vector<uint16_t> groups;
  // Group ids are read as 16-bit values; a payload shorter than one id means every type listed by
  // StockTypes().
  for (size_t i = 0; i + rivez::kGroupIdSize <= r.payload.size(); i += rivez::kGroupIdSize)
    groups.push_back(rivez::Load16(r.payload.data() + i));
  if (groups.empty())
    for (const auto& t : rivezd::StockTypes()) groups.push_back(t.groupId);
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  for (uint16_t g : groups) {
    // Ids are 1-based positions in StockTypes(). Zero or anything past its size is skipped without
    // an error, so the reply can be empty.
    if (g < 1 || g > rivezd::StockTypes().size()) continue;
    const size_t at = reply.payload.size();
    reply.payload.resize(at + rivez::kStktypeRecSize);
    EncodeStockTypeRecord(market_.market, g, reply.payload.data() + at);
  }
  return reply;
}

}  // namespace rivezd
