// CWendSock: the client end of one RIVEZ connection.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "nyx/nyx.h"
#include "platform/critical_section.h"
#include "platform/hwnd.h"
#include "rivez/frame.h"
#include "rivez/records.h"
#include "wend/export.h"
#include "wend/report.h"

// The resolver callback: code is a service type (with the decoded reply), 0x10000000 (one 44-byte
// real-time packet) or 0x10000001 (connection lost: null, 0). The data belongs to the connection
// and is valid only during the call. The result is passed on only where a method says so.
typedef int (*TRANPKTRESOLVER)(unsigned long code, void* data, unsigned long length, void* context);
typedef void (*REPORTFN)(tagREPORTMSG* report);
// Files the news items of a gateway reply for the importing form of queryGWYData: data, length,
// item size, directory (empty: the market data store), last (save and close the open file).
// Returns 0 or an error number.
typedef int (*NEWSIMPORTFN)(const void* data, uint32_t length, uint32_t itemSize, const char* dir, int last);

class WEND_EXPORT CWendSock : public CSyncSock {
 public:
  CWendSock();
  ~CWendSock() override;  // does not close the socket

  // ---- settings (the setters take the request lock) ----
  void SetTimeout(int seconds);
  int GetTimeout();
  void SetKeepAlive(int seconds);
  int GetKeepAlive();
  void SetDestWindow(platform::HWND window);
  void SetDestMessage(unsigned message);
  void SetMultiCast(int on) { multiCast_.store(on); }
  int isMultiCast() const { return multiCast_.load(); }
  uint32_t GetNetID();
  void initLastTime();
  // The last activity time in seconds of a monotonic clock (set before every chunk transferred).
  int64_t GetLastTime() const { return lastTime_.load(); }
  void SetLastTime(int64_t seconds) { lastTime_.store(seconds); }
  void LinkToTranPktResolver(TRANPKTRESOLVER resolver);

  // ---- transfer primitives ----
  using CSyncSock::Read;
  using CSyncSock::Write;
  // Chunks of at most 4096 bytes. Before each chunk: when report has the cancel bit, calls the
  // function with it and returns the count so far. Write calls progress(report) after each chunk
  // (when both are given); Read posts a copy of report to the destination window (when one is set
  // and report is given). A peer that closes throws.
  int Write(const char* data, int length, int timeout, tagREPORTMSG* report, REPORTFN progress);
  int Read(char* buffer, int length, int timeout, tagREPORTMSG* report, REPORTFN cancelled);

  // Sends the close frame (service 0xFFFFFFFF, all other bytes 0); reads nothing. Throws on failure.
  int CloseSrv();
  // Service 1021 through the generic exchange; its result.
  int sendKeepAlive();
  // Sends a keep-alive when the interval is set and has passed since the last activity.
  void checkAlive();
  // Calls the resolver with 0x10000001 (null, 0, null).
  void SendDisConnectMsg();

  // ---- real-time stream ----
  // TCP: reads what the socket has into a buffer and delivers every complete 44-byte packet to
  // the resolver (0x10000000, packet, 44, null), its leading word turned to host order; a packet
  // split across reads is delivered once its last byte arrives. UDP: one datagram; exactly 44
  // bytes are delivered the same way, shorter ones ignored, longer ones fail. A failure sets the
  // net ID to 0 (UDP also reports 0x10000001 at once) and is thrown on.
  void ReadRtPacket();
  void ReadUdpRtPacket();

  // ---- request catalogue: see wend.h for the kinds and result codes ----
  int AuthenSrv(const char* user, const char* password);                           // 1001
  int GetTradeStatus(tagRIVEZ_TRADESTATUS* status);                                // 1002
  int GetTradeStatus();                                                            // 1002
  int RtStkQuo(tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields, int notify); // 1006
  int RtStkQuo(unsigned char flag, unsigned char option, const char* user, const char* password,
               tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields);              // 1006
  int TickerTape(const char* code, unsigned char kind, uint16_t first, uint16_t count,
                 unsigned char** out, unsigned long* length);                      // 1007
  int QueryUpDownStocks(unsigned long selector, tagRIVEZ_STKID* ids, uint16_t count); // 1010
  int Histroy(tagRIVEZ_HISQUOTEPARAM* parameters);                                 // 1012 (S)
  int Histroy(tagRIVEZ_HISQUOTEPARAM* parameters, unsigned long* length, void** data); // 1012 (W)
  int FixTran();                                                                   // 1013
  int NewsInfo(tagRIVEZ_NEWSPARAM* parameters);                                    // 1015 (S)
  int AnnouncementInfo(tagRIVEZ_NEWSPARAM* parameters, unsigned char** out,
                       unsigned long* length);                                     // 1015 (W)
  int GetLastIdxQuote(tagRIVEZ_STKID* id, tagRIVEZ_IDXLASTINFO* out);              // 1016
  int GetRivEzParam(tagRIVEZ_PARAMS* params);                                      // 1018
  int CheckStknameFile(const char* text);                                          // 1018
  int CheckStktypeFile(const char* text);                                          // 1018
  uint16_t GetServerAPVer(int index);                                              // 1018
  int DownLoadFile(unsigned long fileType, const char* path, const char* parameter); // 1019
  int DapanLastInfo();                                                             // 1024
  int ActionLog(unsigned long action, const char* text1, const char* text2);       // 1025
  int BackQuery(const char* text0, unsigned long number, const char* text1, const char* text2,
                const char* text3, unsigned char byte, uint16_t word, int count,
                tagRIVEZ_BROKERUSER* entries, void** out, unsigned long* length);   // 1026
  int QueryComModifyInfo();                                                        // 1027
  int queryExecMatchDetail(const char* code, uint16_t first, uint16_t second,
                           unsigned char** out, unsigned long* length);            // 1029
  int QueryStockByGroupID(uint16_t group, unsigned char kind, unsigned char** out,
                          unsigned long* length);                                  // 1030
  int QuerySpecializedStock(tagRIVEZ_TSDHDR* header, unsigned char** out,
                            unsigned long* length);                                // 1030
  int GetStktypeRec(tagRIVEZ_GROUPID* groups, int count, tagRIVEZ_STKTYPE_REC** records,
                    unsigned long* recordCount);                                   // 1035
  int RegisterRtReport(unsigned long id, unsigned char byte1, unsigned char byte2,
                       unsigned char byte3, const char* text1, const char* text2,
                       const char* text3, const char* text4, int count,
                       tagRIVEZ_BROKERUSER* entries);                              // 1038
  int LastQuo(tagRIVEZ_STKLASTQUOV2HDR* header, unsigned char* out);               // 1039
  int IdxQuote(unsigned long service, tagRIVEZ_STKID* ids, uint16_t count);        // 1040
  int QueryOrderVolDetail(tagRIVEZ_STKID* id, unsigned char** out, unsigned long* length); // 1041
  int registerHugeVolReport(unsigned long id, const uint32_t* values, int count);  // 1042
  int registerSmartStockReport(unsigned long id, const uint16_t* values, int count); // 1042
  int loginMis(tagRIVEZ_LOGMIS* record);                                           // 1043
  // The gateway exchange, returning form: the reply code (4 bytes), record size, total size and
  // the data (malloc'd, the caller frees it).
  int queryGWYData(const char* request, unsigned long requestLength, char* replyCode,
                   unsigned long* recordSize, unsigned long* totalSize, void** data);
  // The gateway exchange, importing form: hands the reply's news items to the news importer
  // (WENDSetNewsImporter), which files them into the news files of the stocks they name in `dir`,
  // or into the market data store's news directory when dir is null or empty; with no importer
  // installed the reply is read and each import fails with 87. G10, G11 and G13 are one item; G30 and G12 items of the
  // record size; a chunked G12 (record size -1) imports each chunk as it arrives until the one
  // flagged last. Results: 0; the gateway's status; 1 for another reply code or a record size of
  // -1 outside G12; 2 for a header that is short or not text (the connection is then out of step);
  // 8 for a reply above 64 MiB; 87 for a missing request; or the import's error (errno) when a
  // news file cannot be written, after the rest of the reply has been read. A peer that closes
  // mid-reply throws, after what arrived whole has been filed.
  int queryGWYData(const char* request, unsigned long requestLength, const char* dir);

 private:
  friend struct WendAccess;
  int WRProtocol(tagRIVEZ_SRVTYPE* header, unsigned char* payload, unsigned long payloadLength,
                 unsigned char** out, unsigned long* outLength);
  void rptSessionErr(uintptr_t identity, CWinSockException* error);
  void PostReport(const tagREPORTMSG& block);
  int CallResolver(unsigned long code, void* data, unsigned long length, void* context);
  void FailRt();

  platform::CCriticalSection requestLock_;
  platform::CCriticalSection netIdLock_;
  std::atomic<TRANPKTRESOLVER> resolver_{nullptr};
  int timeout_ = 0;
  uint32_t netId_ = 0;
  std::atomic<int> multiCast_{0};
  std::atomic<int> keepAlive_{0};
  std::atomic<int64_t> lastTime_{0};
  platform::HWND destWindow_ = nullptr;
  unsigned destMessage_ = 0;
  // Real-time read buffer: bytes [rtBegin_, rtEnd_) are received and not yet delivered.
  std::unique_ptr<uint8_t[]> rtBuffer_;
  size_t rtBegin_ = 0;
  size_t rtEnd_ = 0;
};

// Connects to host:port with the timeout, runs AuthenSrv(user, password), closes, and returns
// the status (or the error number of a socket failure). The authenticator of the security manager.
extern "C" WEND_EXPORT int WENDAuthenSrv(const char* host, int port, int timeout, const char* user,
                                         const char* password);
// WENDAuthenSrv that also says where a non-zero result came from: *fromServer (when given) becomes
// 1 when it is the status the server answered (it refused the login), 0 when it is the client's
// own (a socket failure, a missing argument).
// Installs the news importer of queryGWYData's importing form for the whole process (the session
// API installs the history library's news import); null removes it.
extern "C" WEND_EXPORT void WENDSetNewsImporter(NEWSIMPORTFN importer);

extern "C" WEND_EXPORT int WENDAuthenSrvEx(const char* host, int port, int timeout, const char* user,
                                           const char* password, int* fromServer);
