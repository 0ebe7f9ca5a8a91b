// Requests on an open session (the ...Ex exports). Each looks the handle up first: 2008 for a
// handle that is not an open session.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "history/history.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "platform/reply_block.h"
#include "quarry/quarry.h"
#include "replies.h"
#include "rivez/rivez.h"
#include "state.h"

namespace kova {
namespace {
using Reply = platform::ReplyBlock;

// Looks the handle up and returns `unknown` when it is not found, so the lambda runs only with a
// session. A CWinSockException thrown inside the call becomes its error number as the return
// value, so the exports return codes and never throw.
template <class F>
int OnSession(CWendSock* handle, F call, int unknown = KOVA_ERR_NO_SESSION) {
  auto session = FindSession(handle);
  if (!session) return unknown;
  try {
    return call(*session);
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

// The handle is checked before the path, so an unknown handle reports the no-session code even
// when the path is null as well.
int Download(CWendSock* handle, unsigned long fileType, const char* path) {
  return OnSession(handle, [&](CWendSock& s) {
    if (!path) return KOVA_ERR_MISSING;
    return s.DownLoadFile(fileType, path, nullptr);
  });
}

// A stock code field of 16 bytes as a terminated text.
std::string CodeOf(const tagRIVEZ_STKID* id) {
  // The buffer is one byte longer than the field, so a code that fills all 16 bytes still ends in
  // a terminator.
  char code[rivez::kStkIdSize + 1];
  rivez::LoadText(reinterpret_cast<const uint8_t*>(id->code), rivez::kStkIdSize, code);
  return code;
}

// Maps the kind value of a history request to its converter; for example, kind 16 goes to
// hisDayHisToDS. Any other kind returns 0, which means an unrecognised kind reports success and
// writes nothing.
int HistoryToFiles(int kind, const char* code, const void* data, uint32_t length, const char* dir) {
  switch (kind) {
    case 4: return hisHboHisToDS(code, data, length, dir);
    case 8: return hisTwfHisToDS(code, data, length, dir);
    case 16: return hisDayHisToDS(code, data, length, dir);
    case 32: return hisMinHisToDS(code, data, length, dir);
    case 64: return hisDayV2HisToDS(code, data, length, dir);
    case 128: return his1MinV2HisToDS(code, data, length, dir);
    case 256: return hisDayV3HisToDS(code, data, length, dir);
    default: return 0;
  }
}

// The quote header of a registration on behalf of the feed: the feed's net ID and flags.
tagRIVEZ_STKQUOHDR FeedHeader(uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3, uint16_t count) {
  // The header is built field by field; netId always comes from the feed (S().rt), whatever
  // session carries the registration.
  tagRIVEZ_STKQUOHDR h;
  h.netId = S().rt.GetNetID();
  h.flags[0] = f0;
  h.flags[1] = f1;
  h.flags[2] = f2;
  h.flags[3] = f3;
  h.count1 = count;
  return h;
}
}  // namespace
}  // namespace kova

using kova::OnSession;
using kova::Reply;

extern "C" {

int KovaDWLStk000FileEx(CWendSock* session, const char* path) {
  return kova::Download(session, rivez::kFileStk000, path);
}
int KovaDWLStk001FileEx(CWendSock* session, const char* path) {
  return kova::Download(session, rivez::kFileStk001, path);
}
int KovaDWLStk002FileEx(CWendSock* session, const char* path) {
  return kova::Download(session, rivez::kFileStk002, path);
}
int KovaUpdateApFileEx(CWendSock* session, int fileType, const char* path) {
  return kova::Download(session, static_cast<unsigned long>(fileType), path);
}

short KovaGetServerAPVerEx(CWendSock* session, int index) {
  // The version, or an error number from OnSession, is narrowed to short for the export.
  return static_cast<short>(OnSession(session, [&](CWendSock& s) { return static_cast<int>(s.GetServerAPVer(index)); }));
}

int KovaGetHistoryEx(CWendSock* session, const char* code, int kind, int word, const char* startDate,
                     const char* endDate, const char* destination) {
  return OnSession(session, [&](CWendSock& s) {
    // Code, kind, word and both dates are packed into the request: kind and word are narrowed to
    // 16 bits, and the code is cut to the size of its field.
    tagRIVEZ_HISQUOTEPARAM p;
    rivez::StoreText(reinterpret_cast<uint8_t*>(p.code), sizeof p.code, code);
    p.kind = static_cast<uint16_t>(kind);
    p.word = static_cast<uint16_t>(word);
    kova::ParseDate(startDate, p.startYear, p.startMonth, p.startDay);
    kova::ParseDate(endDate, p.endYear, p.endMonth, p.endDay);
    Reply r;
    void* data = nullptr;
    int rc = s.Histroy(&p, &r.length, &data);
    r.data = static_cast<unsigned char*>(data);
    // Files are written only for a successful reply that carries data; an empty reply returns rc
    // unchanged.
    if (rc == 0 && r.data && r.length > 0) {
      char name[sizeof p.code + 1];
      // The name is read back from p.code rather than taken from `code`, so the files get exactly
      // the (possibly cut) code that was sent.
      rivez::LoadText(reinterpret_cast<const uint8_t*>(p.code), sizeof p.code, name);
      // A block the history files refuse (another format in the file, a bad code, no directory)
      // is a failed download, not a silent success.
      rc = kova::HistoryToFiles(kind, name, r.data, static_cast<uint32_t>(r.length), destination);
    }
    return rc;
  });
}

int KovaGetCloseQuoteFileEx(CWendSock* session, const char* date, const char* path) {
  return OnSession(session, [&](CWendSock& s) {
    // Both arguments are checked inside the call, so an unknown handle is reported before a
    // missing date or path.
    if (!date || !path) return KOVA_ERR_MISSING;
    tagRIVEZ_HISQUOTEPARAM p;
    // Kind 2 with only the start date filled in requests the close quotes of one day.
    p.kind = 2;
    kova::ParseDate(date, p.startYear, p.startMonth, p.startDay);
    Reply r;
    void* data = nullptr;
    int rc = s.Histroy(&p, &r.length, &data);
    r.data = static_cast<unsigned char*>(data);
    if (rc != 0) return rc;
    std::string text = kova::FormatCloseQuotes(r.data, r.length);
    // errno is cleared first, so a write failure that sets no errno is reported as EIO rather than
    // as a leftover value.
    errno = 0;
    // Written beside the target and renamed over it: a failure never leaves half a file there.
    if (!platform::WriteFileAtomic(path, text)) return errno ? errno : EIO;
    return 0;
  });
}

int KovaStockTickerTapeEx(CWendSock* session, const char* code, int kind, int first, int count) {
  return OnSession(session, [&](CWendSock& s) {
    kova::State& st = kova::S();
    // Ticker-tape requests never overlap (they share the error lock).
    platform::CSingleLock lock(st.errorLock);
    // An unknown stock code returns the same code as an unknown handle. The lock stays held
    // through the request and the merge.
    if (!code || RdmGetStockCtxByID(code) == -1) return KOVA_ERR_NO_SESSION;
    Reply r;
    int rc = s.TickerTape(code, static_cast<unsigned char>(kind), static_cast<uint16_t>(first),
                          static_cast<uint16_t>(count), &r.data, &r.length);
    // The reply is merged into the local stock only on success and when data came back.
    if (rc == 0 && r.data) RdmMergeToStockTickerTape(code, static_cast<unsigned long>(kind), r.data, r.length);
    return rc;
  });
}

int KovaStockMatchDetailEx(CWendSock* session, const char* code, int first) {
  return OnSession(session, [&](CWendSock& s) {
    // As in the ticker tape, a stock the local store does not know is rejected before any request
    // is made; `first` is narrowed to 16 bits for the request but passed whole to the merge.
    if (!code || RdmGetStockCtxByID(code) == -1) return KOVA_ERR_NO_SESSION;
    Reply r;
    int rc = s.queryExecMatchDetail(code, static_cast<uint16_t>(first), 0, &r.data, &r.length);
    if (rc == 0 && r.data) RdmMergeToStockExecMatchDetail(code, first, r.data, r.length);
    return rc;
  });
}

int KovaQueryOrderVolDetailEx(CWendSock* session, tagRIVEZ_STKID* id) {
  return OnSession(session, [&](CWendSock& s) {
    if (!id) return static_cast<int>(nyx::kErrBadArgument);
    // The 16-byte code is made into text to find the stock's context; an unknown stock gives
    // KOVA_ERR_MISSING, unlike the ticker tape and match detail.
    int stock = RdmGetStockCtxByID(kova::CodeOf(id).c_str());
    if (stock == -1) return KOVA_ERR_MISSING;
    Reply r;
    int rc = s.QueryOrderVolDetail(id, &r.data, &r.length);
    if (rc == 0) {
      // Each decoded bid and ask volume is written into the stock's context at its index in the
      // reply.
      kova::OrderVolDetail d = kova::DecodeOrderVolDetail(r.data, r.length);
      for (size_t i = 0; i < d.bid.size(); ++i) RdmSetBidVolDetailAtIndex(stock, static_cast<int>(i), d.bid[i]);
      for (size_t i = 0; i < d.ask.size(); ++i) RdmSetAskedVolDetailAtIndex(stock, static_cast<int>(i), d.ask[i]);
    }
    return rc;
  });
}

int KovaQueryStkGroupOrderTradeDetailEx(CWendSock* session, tagRIVEZ_STKID* id) {
  return OnSession(session, [&](CWendSock& s) { return s.IdxQuote(rivez::kIdxQuote, id, 1); });
}

int KovaQueryUpDownStockCountEx(CWendSock* session, unsigned long selector, tagRIVEZ_STKID* ids, int count) {
  return OnSession(session, [&](CWendSock& s) {
    // The count is checked before it is narrowed to 16 bits: 70000, for example, is rejected
    // instead of becoming 4464.
    if (count < 0 || count > 0xFFFF) return static_cast<int>(nyx::kErrBadArgument);
    return s.QueryUpDownStocks(selector, ids, static_cast<uint16_t>(count));
  });
}

int KovaQueryStockByGroupIDEx(CWendSock* session, unsigned short group, unsigned char kind, unsigned char flag,
                              int count, const tagRIVEZ_TSDCOND* entries, unsigned char** out,
                              unsigned long* length) {
  return OnSession(session, [&](CWendSock& s) {
    tagRIVEZ_TSDHDR h;
    h.groupId = group;
    h.kind = kind;
    h.flag = flag;
    // At most five conditions are copied. A null `entries` or a count of zero or less copies none,
    // and conditions past the fifth are ignored.
    for (int i = 0; entries && i < count && i < 5; ++i) h.cond[i] = entries[i];
    return s.QuerySpecializedStock(&h, out, length);
  });
}

int KovaGetStkLastQuoEx(CWendSock* session, const char* code, char* quote) {
  return OnSession(session, [&](CWendSock& s) {
    // `quote` must have room for whatever LastQuo writes. On success RdmntohStkQuo converts the
    // record in place.
    if (!code || !quote) return static_cast<int>(nyx::kErrBadArgument);
    tagRIVEZ_STKLASTQUOV2HDR h;
    rivez::StoreText(reinterpret_cast<uint8_t*>(h.code), sizeof h.code, code);
    h.flag = 1;
    int rc = s.LastQuo(&h, reinterpret_cast<unsigned char*>(quote));
    if (rc == 0) RdmntohStkQuo(quote);
    return rc;
  });
}

int KovaGetStktypeRecEx(CWendSock* session, tagRIVEZ_GROUPID* groups, int count, tagRIVEZ_STKTYPE_REC** records,
                        unsigned long* recordCount) {
  return OnSession(session, [&](CWendSock& s) { return s.GetStktypeRec(groups, count, records, recordCount); });
}

int KovaGetAnnouncementEx(CWendSock* session, unsigned char** out, unsigned long* length) {
  return OnSession(session, [&](CWendSock& s) {
    // The outputs are cleared first, so the early return of 0 for an absent or empty announcement
    // leaves a null pointer and a zero length.
    if (out) *out = nullptr;
    if (length) *length = 0;
    char text[kova::kTextSize] = {};
    if (RdmGetAnnouncement(text, sizeof text) == 0 || text[0] == '\0') return 0;
    tagRIVEZ_NEWSPARAM p;
    p.kind = 4;
    // The first byte of the data is set to '4', and the two parts of the text are split into
    // fixed-size slots after it.
    p.data[0] = '4';
    // The two words go to +4 (12 bytes) and +16 (8 bytes) of the block; data starts at +1.
    kova::SplitAnnouncement(text, p.data + 3, 12, p.data + 15, 8);
    return s.AnnouncementInfo(&p, out, length);
  });
}

int KovaRegisterHugeVolMessageEx(CWendSock* session, unsigned long id, const uint32_t* values, int count) {
  return OnSession(session, [&](CWendSock& s) { return s.registerHugeVolReport(id, values, count); });
}

int KovaRegisterSmartStockMessageEx(CWendSock* session, unsigned long id, const uint16_t* values, int count) {
  return OnSession(session, [&](CWendSock& s) { return s.registerSmartStockReport(id, values, count); });
}

int KovaLoginMisEx(CWendSock* session, unsigned char first, const char* text1, const char* text2,
                   unsigned char second, unsigned char third) {
  return OnSession(session, [&](CWendSock& s) {
    tagRIVEZ_LOGMIS r;
    r.first = first;
    rivez::StoreText(reinterpret_cast<uint8_t*>(r.text1), sizeof r.text1, text1);
    rivez::StoreText(reinterpret_cast<uint8_t*>(r.text2), sizeof r.text2, text2);
    r.second = second;
    // The host name is filled in from RdmGetRTHostName; the caller does not supply it.
    RdmGetRTHostName(r.host, sizeof r.host);
    r.third = third;
    return s.loginMis(&r);
  });
}

int KovaRegisterSelfStockQuoFieldEx(CWendSock* session, int count, tagRIVEZ_STKFIDID* fields) {
  return OnSession(session, [&](CWendSock& s) {
    // A null `fields` is accepted only with a count of zero, and the count must fit the 16-bit
    // count1.
    if (count < 0 || count > 0xFFFF || (count > 0 && !fields)) return static_cast<int>(nyx::kErrBadArgument);
    tagRIVEZ_STKQUOHDR h = kova::FeedHeader(1, 0, 0, 1, static_cast<uint16_t>(count));
    // Registers with the header flags 1,0,0,1 and a last argument of 0; the update and combine
    // calls pass 1.
    return s.RtStkQuo(&h, fields, 0);
  });
}

int KovaUpdateSelfStockEx(CWendSock* session, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields) {
  return OnSession(session, [&](CWendSock& s) {
    // A null header returns 0 and sends nothing, not even the deletion pass below.
    if (!header) return 0;
    if (header->count1 > 0 && !fields) return static_cast<int>(nyx::kErrBadArgument);
    std::vector<std::string> keep;
    // Collects the codes of the new list as text, so they can be compared with the local store's
    // stock IDs.
    for (unsigned i = 0; i < header->count1; ++i) {
      char code[sizeof fields[i].code + 1];
      rivez::LoadText(reinterpret_cast<const uint8_t*>(fields[i].code), sizeof fields[i].code, code);
      keep.emplace_back(code);
    }
    // Deleting moves the later stocks down: stay at the same row after a delete.
    for (int row = 0; row < static_cast<int>(RdmGetStockCount());) {
      char code[32] = {};
      unsigned long size = sizeof code;
      // A stock whose ID cannot be read is stepped over and kept.
      if (!RdmGetStockID(RdmGetStockCtxByIter(row), code, &size)) {
        ++row;
        continue;
      }
      bool wanted = false;
      for (const auto& k : keep) wanted = wanted || k == code;
      if (wanted)
        ++row;
      else
        RdmDelStockContext(code);
    }
    // The netId of the caller's header is overwritten with the feed's before sending, so the
    // caller sees the change.
    header->netId = kova::S().rt.GetNetID();
    return s.RtStkQuo(header, fields, 1);
  });
}

int KovaCombineRtHistoryFileEx(CWendSock* session, HISTABLE table) {
  // The unknown-handle result here is 0, not the no-session code, so a closed session looks like a
  // table with nothing to combine.
  return OnSession(
      session,
      [&](CWendSock& s) {
        char code[64] = {};
        uint32_t size = sizeof code;
        // A table without a name returns 0 and combines nothing.
        if (hisGetTableName(table, code, &size) == 0 || code[0] == '\0') return 0;
        if (RdmGetStockCtxByID(code) == -1) {
          // Register the stocks of the store plus this one, so its quote arrives.
          unsigned long count = RdmGetStockCount();
          // The cap keeps count + 1 inside the 16-bit count1. With 70000 local stocks, the first
          // 65534 are sent plus this one, 65535 in all.
          if (count >= 0xFFFF) count = 0xFFFE;
          std::vector<tagRIVEZ_STKFIDID> fields(count + 1);
          for (unsigned long i = 0; i < count; ++i) {
            char id[32] = {};
            unsigned long len = sizeof id;
            RdmGetStockID(RdmGetStockCtxByIter(static_cast<int>(i)), id, &len);
            rivez::StoreText(reinterpret_cast<uint8_t*>(fields[i].code), sizeof fields[i].code, id);
            // Every entry, the new one included, is sent with the same selector 0xFFFFFFFF.
            fields[i].selector = 0xFFFFFFFFu;
          }
          rivez::StoreText(reinterpret_cast<uint8_t*>(fields[count].code), sizeof fields[count].code, code);
          fields[count].selector = 0xFFFFFFFFu;
          tagRIVEZ_STKQUOHDR h = kova::FeedHeader(1, 0, 0, 3, static_cast<uint16_t>(count + 1));
          int rc = s.RtStkQuo(&h, fields.data(), 1);
          // When the registration fails, its code is returned and the history is not combined.
          if (rc != 0) return rc;
        }
        return hisCombineRtHistory(table);
      },
      0);
}

}  // extern "C"
