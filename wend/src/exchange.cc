/*
 * These are the shared steps of one exchange. SendFrame writes the encoded header and then the
 * payload. ReadReply reads and decodes the fixed-size reply header. AcceptReply applies a method's
 * rules to that header to decide whether the payload is read. ReceivePayload then reads the
 * payload and Huffman-decodes it when the header says so. Buffer owns malloc'd memory and passes
 * it on through Release and Adopt, so every early return frees whatever was allocated. MakeReport
 * and ProgressCode supply the code and block of the progress reports posted while a payload
 * arrives.
 */
#include "exchange.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "rivez/coding.h"
#include "rivez/services.h"
#include "tessel/huffman.h"

namespace wend_detail {

void Buffer::Allocate(size_t size) {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  // At least one byte is requested, so a zero size still yields a non-null pointer and a null
  // result always means memory ran out; size_ stays 0 in that case.
  void* p = std::calloc(size ? size : 1, 1);
  if (!p) throw CWinSockException(rivez::kErrOutOfMemory);
  data_ = static_cast<uint8_t*>(p);
  size_ = size;
}

// The old contents are freed first; Adopt(nullptr, 0) simply empties the buffer.
void Buffer::Adopt(uint8_t* data, size_t size) {
  std::free(data_);
  data_ = data;
  size_ = size;
}

void SendFrame(CWendSock& s, const tagRIVEZ_SRVTYPE& header, const void* payload, size_t length) {
  uint8_t wire[rivez::kHeaderSize];
  rivez::EncodeSrvType(header, wire);
  int timeout = s.GetTimeout();
  s.Write(reinterpret_cast<const char*>(wire), sizeof wire, timeout, nullptr, nullptr);
  // The header is always written; the payload is written only when it is non-null and non-empty.
  if (payload && length > 0)
    s.Write(static_cast<const char*>(payload), static_cast<int>(length), timeout, nullptr, nullptr);
}

rivez::ReplyHeader ReadReply(CWendSock& s) {
  uint8_t wire[rivez::kReplySize];
  s.Read(reinterpret_cast<char*>(wire), sizeof wire, s.GetTimeout(), nullptr, nullptr);
  return rivez::DecodeReply(wire);
}

uint32_t ReceivePayload(CWendSock& s, const rivez::ReplyHeader& r, tagREPORTMSG* report, Buffer& out,
                        bool& cancelled) {
  cancelled = false;
  out.Adopt(nullptr, 0);
  // An empty wire payload leaves out empty and succeeds, whatever decodedLength announces.
  if (r.wireLength == 0) return 0;
  // Both lengths are checked before anything is allocated, so a header cannot force a large
  // allocation.
  if (r.wireLength > rivez::kMaxPayload || r.decodedLength > rivez::kMaxPayload)
    throw CWinSockException(rivez::kErrOutOfMemory);
  Buffer wire;
  wire.Allocate(r.wireLength);
  int got = s.Read(reinterpret_cast<char*>(wire.data()), static_cast<int>(r.wireLength), s.GetTimeout(), report,
                   nullptr);
  // A closing peer throws, so a short count can only come from the report's cancel bit stopping
  // the read.
  if (got < static_cast<int>(r.wireLength)) {
    cancelled = true;
    return 0;
  }
  // The wire buffer is handed to out without a copy.
  if (r.compression != rivez::kHuffman) {
    out.Adopt(wire.Release(), r.wireLength);
    return 0;
  }
  // Every decoded byte costs at least one bit of input: a longer announcement cannot be met.
  if (r.wireLength < 2 || r.decodedLength > uint64_t{r.wireLength} * 8) return rivez::kErrDecode;
  Buffer decoded;
  decoded.Allocate(r.decodedLength);
  int n = Huffman_Read(reinterpret_cast<char*>(decoded.data()), r.decodedLength, wire.data(),
                       static_cast<int>(r.wireLength));
  // Only an exact match is accepted; the destructors free both buffers on this return.
  if (n < 0 || static_cast<uint32_t>(n) != r.decodedLength) return rivez::kErrDecode;
  out.Adopt(decoded.Release(), r.decodedLength);
  return 0;
}

tagREPORTMSG MakeReport(uint32_t code, uint64_t total, const char* text, size_t textLength, uint32_t lengthWord) {
  tagREPORTMSG m;
  m.code = code;
  m.total = static_cast<uintptr_t>(total);
  size_t n = 0;
  if (text) {
    while (n < textLength && n < sizeof m.text - 1 && text[n] != '\0') ++n;
    std::memcpy(m.text, text, n);
  }
  m.text[n] = '\0';
  // A non-zero lengthWord overrides the text's length; empty text with no lengthWord gives 0.
  m.length = lengthWord ? lengthWord : (n ? static_cast<uint32_t>(n + 1) : 0);
  return m;
}

uint32_t ProgressCode(uint32_t service, uint32_t subType, bool& textFromPayload) {
  textFromPayload = false;
  switch (service) {
    case rivez::kTickerTape: textFromPayload = true; return rivez::kRptTickerTape;
    case rivez::kUpDownStocks: return rivez::kRptUpDown;
    case rivez::kHistory: textFromPayload = true; return rivez::kRptHistory;
    case rivez::kNews: return rivez::kRptNews;
    case rivez::kMatchDetail: textFromPayload = true; return rivez::kRptMatchDetail;
    case rivez::kStockByGroup: return rivez::kRptStockByGroup;
    case rivez::kIdxQuote: return rivez::kRptIdxQuote;
    case rivez::kOrderVolDetail: return rivez::kRptOrderVolDetail;
    case rivez::kDownload:
      switch (subType) {
        case rivez::kFileStkType: return rivez::kRptFile16;
        case rivez::kFileStk000: return rivez::kRptFile20;
        case rivez::kFileStk001: return rivez::kRptFile22;
        case rivez::kFileStk002: return rivez::kRptFile23;
        case rivez::kFileAp4001: return rivez::kRptFile4001;
        default:
          // The sub-types in this range map onto consecutive report codes: kFileAp4002 + 2 gives
          // kRptFile4002 + 2.
          if (subType >= rivez::kFileAp4002 && subType <= rivez::kFileAp4006)
            return rivez::kRptFile4002 + (subType - rivez::kFileAp4002);
          return 0;
      }
    default: return 0;
  }
}

bool AcceptReply(const rivez::ReplyHeader& r, uint32_t service, unsigned rules, int& rc) {
  auto statusResult = [&] { return (rules & kStatusShifted) ? Shifted(r.status) : static_cast<int>(r.status); };
  // With kStatusFirst, a reply with a non-zero status and another service type reports its status
  // rather than the wrong-service code.
  if ((rules & kStatusFirst) && r.status != 0) {
    rc = statusResult();
    return false;
  }
  if ((rules & kTypeChecked) && r.service != service) {
    rc = static_cast<int>(rivez::kErrWrongService);
    return false;
  }
  // A rule set with neither status flag lets a non-zero status through to the payload read.
  if ((rules & (kStatusRaw | kStatusShifted)) && r.status != 0) {
    rc = statusResult();
    return false;
  }
  // Compression words 0 and 1 pass, while 2 gives kErrBadCompression; the check runs only under
  // this flag.
  if ((rules & kRejectCompression) && r.compression > rivez::kHuffman) {
    rc = static_cast<int>(rivez::kErrBadCompression);
    return false;
  }
  rc = 0;
  return true;
}

void SetText(char (&field)[12], const char* text, size_t size) {
  rivez::StoreText(reinterpret_cast<uint8_t*>(field), size, text);
}

}  // namespace wend_detail
