// The server parameter block (service 1018) and its readers, and the stock type records (1035).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "exchange.h"
#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using namespace rivez;
using namespace wend_detail;

namespace {
// Fetches the parameter block: its status (0 on success) or a client result code.
int FetchParams(CWendSock& s, tagRIVEZ_PARAMS& params) {
  // The lock is reached through WendAccess, since this is not a member. Socket failures are not
  // caught here, so GetRivEzParam and the text checks can throw.
  platform::CSingleLock lock(WendAccess::RequestLock(s));
  SendFrame(s, MakeSrvType(kParams), nullptr, 0);
  ReplyHeader r = ReadReply(s);
  int rc = 0;
  if (!AcceptReply(r, kParams, kTypeChecked | kStatusRaw, rc)) return rc;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(s, r, nullptr, data, cancelled);
  if (got != 0) return static_cast<int>(got);
  // A short reply is zero-padded up to kParamsSize. A longer one is cut to it.
  size_t n = std::min(data.size(), kParamsSize);
  if (n) std::memcpy(params.bytes, data.data(), n);
  std::memset(params.bytes + n, 0, kParamsSize - n);
  return 0;
}

// 1 when text equals the text field of the parameter block, else 0 (also on any failure).
int SameText(CWendSock& s, const char* text, size_t offset, size_t size) {
  // Each call fetches the parameter block afresh, so every check is a full exchange. A match needs
  // the same length, as measured by TextLength within the field, and the same bytes.
  if (!text) return 0;
  tagRIVEZ_PARAMS params;
  if (FetchParams(s, params) != 0) return 0;
  size_t n = TextLength(params.bytes + offset, size);
  return std::strlen(text) == n && std::memcmp(text, params.bytes + offset, n) == 0 ? 1 : 0;
}
}  // namespace

int CWendSock::GetRivEzParam(tagRIVEZ_PARAMS* params) {
  if (!params) return kErrBadArgument;
  return FetchParams(*this, *params);
}

int CWendSock::CheckStknameFile(const char* text) {
  return SameText(*this, text, kPrmStknameSeq, kPrmStknameSeqSize);
}

int CWendSock::CheckStktypeFile(const char* text) {
  return SameText(*this, text, kPrmStktypeSeq, kPrmStktypeSeqSize);
}

// Index is 1-based: index 1 reads the first 16-bit word at kPrmApVersions. Out-of-range indexes
// and failures both return 0, so a version of 0 cannot be told from a failure.
uint16_t CWendSock::GetServerAPVer(int index) {
  if (index < 1 || index > static_cast<int>(kPrmApVersionCount)) return 0;
  try {
    tagRIVEZ_PARAMS params;
    if (FetchParams(*this, params) != 0) return 0;
    return Load16(params.bytes + kPrmApVersions + 2 * (index - 1));
  } catch (const CWinSockException&) {
    return 0;
  }
}

// Returns 1 on success and 0 on any failure, not a result code. Records are allocated with calloc,
// so the caller releases them with free.
int CWendSock::GetStktypeRec(tagRIVEZ_GROUPID* groups, int count, tagRIVEZ_STKTYPE_REC** records,
                             unsigned long* recordCount) {
  if (records) *records = nullptr;
  if (recordCount) *recordCount = 0;
  if (count < 0 || (count > 0 && !groups) || !records || !recordCount) return 0;
  try {
    Buffer body;
    body.Allocate(kGroupIdSize * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) EncodeGroupId(groups[i], body.data() + kGroupIdSize * i);
    tagRIVEZ_SRVTYPE h = MakeSrvType(kStktypeRec);
    h.length = static_cast<uint32_t>(kGroupIdSize * count);  // word 3 stays 0

    platform::CSingleLock lock(requestLock_);
    SendFrame(*this, h, body.data(), body.size());
    ReplyHeader r = ReadReply(*this);
    int rc = 0;
    // A rejected reply returns 0; the code placed in rc is dropped.
    if (!AcceptReply(r, kStktypeRec, kTypeChecked | kStatusRaw, rc)) return 0;
    tagREPORTMSG report = MakeReport(kRptStktypeRec, r.wireLength, nullptr, 0, sizeof(tagREPORTMSG));
    Buffer data;
    bool cancelled = false;
    if (ReceivePayload(*this, r, &report, data, cancelled) != 0 || cancelled) return 0;
    // Trailing bytes short of a whole record are dropped. For example, 2.5 records' worth of data
    // gives 2.
    const size_t n = data.size() / kStktypeRecSize;
    // At least one element is allocated, so success with no records still returns a non-null
    // pointer with a count of 0.
    auto* out = static_cast<tagRIVEZ_STKTYPE_REC*>(std::calloc(n ? n : 1, sizeof(tagRIVEZ_STKTYPE_REC)));
    if (!out) return 0;
    for (size_t i = 0; i < n; ++i) {
      uint8_t* rec = out[i].bytes;
      std::memcpy(rec, data.data() + i * kStktypeRecSize, kStktypeRecSize);
      // Three fields of each record are converted from network order in place; the other bytes are
      // copied unchanged.
      NetToHost16(rec + kStrWord0);
      NetToHost16(rec + kStrWord29);
      NetToHost32(rec + kStrWord68);
    }
    *records = out;
    *recordCount = n;
    return 1;
  } catch (const CWinSockException&) {
    return 0;
  }
}
