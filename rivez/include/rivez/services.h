// Service numbers of the RIVEZ protocol, the client's result codes, the codes of the report
// blocks and of the resolver callback.
#pragma once
#include <cstdint>

#include "rivez/results.h"

namespace rivez {

// Service types (word 0 of the request header, echoed in word 0 of the reply header).
enum Service : uint32_t {
  kAuthen = 1001,            // AuthenSrv: user and password check
  kTradeStatus = 1002,       // GetTradeStatus: 12-byte trade status
  kRtStkQuo = 1006,          // RtStkQuo: real-time quote registration
  kTickerTape = 1007,        // TickerTape: minute price and volume
  kUpDownStocks = 1010,      // QueryUpDownStocks: up/down counts
  kHistory = 1012,           // Histroy: history blocks
  kFixTran = 1013,           // FixTran: fixed transaction record (56 bytes)
  kNews = 1015,              // NewsInfo, AnnouncementInfo
  kLastIdxQuote = 1016,      // GetLastIdxQuote
  kParams = 1018,            // GetRivEzParam and its readers: the 632-byte parameter block
  kDownload = 1019,          // DownLoadFile: a file by file type
  kKeepAlive = 1021,         // sendKeepAlive (sub-type 1)
  kDapanLastInfo = 1024,     // DapanLastInfo: 128-byte market summary
  kActionLog = 1025,         // ActionLog: user action log (also the feed's login)
  kBackQuery = 1026,         // BackQuery
  kComModifyInfo = 1027,     // QueryComModifyInfo
  kMatchDetail = 1029,       // queryExecMatchDetail
  kStockByGroup = 1030,      // QueryStockByGroupID, QuerySpecializedStock
  kStktypeRec = 1035,        // GetStktypeRec: 83-byte stock type records
  kRegisterRtReport = 1038,  // RegisterRtReport
  kLastQuo = 1039,           // LastQuo: one 444-byte quote record
  kIdxQuote = 1040,          // IdxQuote: group order/trade detail
  kOrderVolDetail = 1041,    // QueryOrderVolDetail
  kRegisterReport = 1042,    // registerHugeVolReport, registerSmartStockReport
  kLoginMis = 1043,          // loginMis
  kClose = 0xFFFFFFFFu,      // CloseSrv: the close frame; nothing is read back
};

// Sub-type (word 1) of the keep-alive request.
inline constexpr uint32_t kKeepAliveSubType = 1;

// File types of service 1019 (word 1 of the request).
enum FileType : uint32_t {
  kFileStkType = 16,  // stock type file (stktype.dat)
  kFileStk000 = 20,
  kFileStk001 = 22,
  kFileStk002 = 23,
  kFileStkVar = 2000,  // code-change file
  kFileAp4001 = 4001,
  kFileAp4002 = 4002,
  kFileAp4003 = 4003,
  kFileAp4004 = 4004,
  kFileAp4005 = 4005,
  kFileAp4006 = 4006,
};

// Result codes of the exchange methods besides socket error numbers (1 to 0xFFFF; results.h).
inline constexpr uint32_t kErrDecode = RivezError(1);               // 0x10010000
inline constexpr uint32_t kErrWrongService = RivezError(2001);      // 0x17D10000
inline constexpr uint32_t kErrBadCompression = RivezError(2009);    // 0x17D90000
inline constexpr uint32_t kErrNoUser = 2003;                        // service 1001 without a user
inline constexpr uint32_t kErrNoPassword = 2004;                    // service 1001 without a password
inline constexpr uint32_t kErrBackQueryLength = 2009;               // BackQuery: decoded length mismatch

// Compression word of the reply header.
inline constexpr uint32_t kPlain = 0;
inline constexpr uint32_t kHuffman = 1;

// Largest wire or decoded payload the client accepts (a larger header is refused with 8).
inline constexpr uint32_t kMaxPayload = 64u << 20;

// Codes of the report blocks posted to a destination window.
enum ReportCode : uint32_t {
  kRptFile16 = 0x10002,
  kRptStkQuo = 0x10004,
  kRptTickerTape = 0x10005,
  kRptHistory = 0x10006,
  kRptNews = 0x10007,
  kRptMatchDetail = 0x10009,
  kRptStockByGroup = 0x1000A,
  kRptFile20 = 0x1000B,
  kRptFile22 = 0x1000C,
  kRptFile23 = 0x1000D,
  kRptFile4001 = 0x1000F,
  kRptFile4002 = 0x10020,  // 4003 to 4006 follow: 0x10021 to 0x10024
  kRptStktypeRec = 0x10025,
  kRptIdxQuote = 0x10026,
  kRptUpDown = 0x10027,
  kRptOrderVolDetail = 0x10028,
  kRptSessionError = 0x30001,
};

// Codes the protocol client passes to the resolver callback besides service types.
inline constexpr unsigned long kCodeRtPacket = 0x10000000;  // one 44-byte real-time packet
inline constexpr unsigned long kCodeDisconnect = 0x10000001;  // the connection was lost

}  // namespace rivez
