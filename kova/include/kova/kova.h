// kova: the session API. The facade through which the GUI reaches the quote server.
//
// Process-wide state: one real-time connection (the feed) read by a reader thread, the security
// manager (access is granted once KovaSysLogin succeeded), the session manager (request
// connections opened with KovaOpenSession, kept alive every 500 ms), the connect settings used by
// the one-shot calls, and the last error text.
//
// Order of use: KovaStartup -> KovaSysLogin -> KovaAttachZelNotifier -> KovaEnterTrade(Ex) ->
// KovaOpenSession ... queries ... -> KovaDetachZelNotifier, KovaCloseSession, KovaExitTrade,
// KovaSysLogout -> KovaCleanup. KovaCleanup also leaves the feed (waiting for the reader thread)
// and closes every session.
//
// Results: 0 success; 1..0xFFFF a socket or system error number (258 time-out, 8 no memory,
// 87 a null pointer); (n | 0x1000) << 16 a protocol error n; 0x20010000 no access (no login yet),
// 0x20020000 the feed is already entered, 0x20030000 the feed is not entered; 2007 a required
// text or stock is missing; 2008 the handle is not an open session. A failed KovaSysLogin,
// KovaEnterTrade(Ex) or KovaOpenSession leaves a text for KovaGetErrMessage that says what happened
// (the server's reason for a refusal, nothing answering at host:port, no answer in time).
//
// Reply buffers (out pointers) belong to the caller and are freed with KovaFreeMem, except the
// response of KovaHttpSendRequest, which the library owns and reuses on the next call.
//
// The feed's resolver is the packet resolver of zel; its notifier messages arrive on the reader
// thread for real-time packets and on the calling thread for replies.
//
// Multicast membership joins on the interface named by the registry value
// "Software\Brantel\Kova\Net" / "MulticastInterface" (a dotted address; missing: any interface).
#pragma once
#include <cstdint>

#include "history/handles.h"
#include "kova/export.h"
#include "platform/hwnd.h"
#include "platform/variant.h"
#include "rivez/records.h"
#include "rivez/results.h"
#include "sentra/authenticator.h"

class CWendSock;

struct tagZELNOTIFYMSG;
typedef void (*KOVANOTIFIER)(tagZELNOTIFYMSG* message);
typedef void (*KOVADONEFN)();

inline constexpr int KOVA_ERR_NO_ACCESS = static_cast<int>(rivez::StateError(1));
inline constexpr int KOVA_ERR_IN_TRADE = static_cast<int>(rivez::StateError(2));
inline constexpr int KOVA_ERR_NOT_IN_TRADE = static_cast<int>(rivez::StateError(3));
inline constexpr int KOVA_ERR_MISSING = static_cast<int>(rivez::kErrMissing);
inline constexpr int KOVA_ERR_NO_SESSION = static_cast<int>(rivez::kErrNoSession);

// Horizontal alignment codes of kovaUpdateSheetRange.
inline constexpr short KOVA_ALIGN_GENERAL = 1;  // numbers right, text left
inline constexpr short KOVA_ALIGN_LEFT = -4131;
inline constexpr short KOVA_ALIGN_CENTER = -4108;
inline constexpr short KOVA_ALIGN_RIGHT = -4152;
inline constexpr short KOVA_ALIGN_JUSTIFY = -4130;
inline constexpr short KOVA_ALIGN_FILL = 5;  // the text repeated across the cell

extern "C" {
// ---- lifecycle ----
KOVA_EXPORT int KovaStartup();
KOVA_EXPORT int KovaCleanup();
// When access is not granted yet asks the security manager (a null authenticator means the
// server's service login); then stores host, port and timeout as the connect settings.
KOVA_EXPORT int KovaSysLogin(const char* host, int port, int timeout, const char* user, const char* password,
                             SECUAUTHENFN authenticator);
KOVA_EXPORT int KovaSysLogout();
// Enters the feed over TCP: action log, trade status, parameters, stock table, stock type file,
// registration (flag at header byte 43, option as the service word), reader thread. A failure
// closes what it opened and leaves the feed not entered.
KOVA_EXPORT int KovaEnterTrade(const char* host, int port, int timeout, unsigned long action, const char* user,
                               const char* password, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields,
                               unsigned char flag, unsigned char option, platform::HWND window, unsigned message);
// multicast 0: KovaEnterTrade with flag and option 0. Otherwise logs in and registers on a
// temporary connection (with directoryFlag also loading the stock table and the stock type and
// code-change files) and then reads the feed from the group address and port.
KOVA_EXPORT int KovaEnterTradeEx(const char* host, int port, int timeout, unsigned long action, const char* user,
                                 const char* password, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields,
                                 int directoryFlag, platform::HWND window, unsigned message, int multicast,
                                 const char* groupAddress, int groupPort);
// Leaves the feed. noWait 0: waits until the reader thread has ended. noWait non-zero: returns at
// once and calls done (when given) once the feed has been left, also when it already was.
KOVA_EXPORT int KovaExitTrade(KOVADONEFN done, unsigned noWait);
KOVA_EXPORT void KovaSetTimeout(int seconds);
KOVA_EXPORT int KovaIsOnConnection();
KOVA_EXPORT int KovaGetRtNetID();
// The feed peer's dotted address; characters stored + 1, or 0 for a null text.
KOVA_EXPORT int KovaGetRtPeerAddr(char* text, int size);

// ---- sessions ----
KOVA_EXPORT int KovaOpenSession(const char* host, int port, int timeout, int keepAlive, platform::HWND window,
                                unsigned message, CWendSock** session);
KOVA_EXPORT int KovaCloseSession(CWendSock* session);
KOVA_EXPORT int KovaGetSessionPeerAddr(CWendSock* session, char* text, int size);
KOVA_EXPORT int KovaTryToConnect(const char* host, int port);

// ---- connect settings and the last error ----
// The host text holds up to 259 characters; KovaGetConnectHost needs a buffer of 260 bytes.
KOVA_EXPORT char* KovaGetConnectHost(char* text);
KOVA_EXPORT const char* KovaSetConnectHost(const char* host);
KOVA_EXPORT short KovaGetConnectPort();
KOVA_EXPORT short KovaSetConnectPort(int port);
KOVA_EXPORT int KovaGetConnectTimeout();
KOVA_EXPORT int KovaSetConnectTimeout(int seconds);
// Copies the last error text (cut to size, always terminated); bytes copied with the terminator.
KOVA_EXPORT int KovaGetErrMessage(char* text, unsigned size);

// ---- notifier and memory ----
KOVA_EXPORT void KovaAttachZelNotifier(KOVANOTIFIER notifier);
KOVA_EXPORT void KovaDetachZelNotifier();
KOVA_EXPORT void KovaFreeMem(void* block);

// ---- session calls: 2008 for a handle that is not an open session ----
KOVA_EXPORT int KovaDWLStk000FileEx(CWendSock* session, const char* path);
KOVA_EXPORT int KovaDWLStk001FileEx(CWendSock* session, const char* path);
KOVA_EXPORT int KovaDWLStk002FileEx(CWendSock* session, const char* path);
KOVA_EXPORT int KovaUpdateApFileEx(CWendSock* session, int fileType, const char* path);
KOVA_EXPORT short KovaGetServerAPVerEx(CWendSock* session, int index);
// Dates are "YYYYMMDD" texts (null: 0). The reply is appended to the history files in
// destination by kind (4, 8, 16, 32, 64, 128, 256).
KOVA_EXPORT int KovaGetHistoryEx(CWendSock* session, const char* code, int kind, int word, const char* startDate,
                                 const char* endDate, const char* destination);
// Writes the day's closing quotes as text to path (replaced only when complete): the record count
// on the first line, then per stock "CODE NAME YYYY/MM/DD open high low close change volume
// limit-up limit-down" with the name in a blank-padded field of exactly 16 bytes (so it may hold
// blanks), prices and the change in thousandths, lines ended by CR LF.
KOVA_EXPORT int KovaGetCloseQuoteFileEx(CWendSock* session, const char* date, const char* path);
KOVA_EXPORT int KovaStockTickerTapeEx(CWendSock* session, const char* code, int kind, int first, int count);
KOVA_EXPORT int KovaStockMatchDetailEx(CWendSock* session, const char* code, int first);
KOVA_EXPORT int KovaQueryOrderVolDetailEx(CWendSock* session, tagRIVEZ_STKID* id);
KOVA_EXPORT int KovaQueryStkGroupOrderTradeDetailEx(CWendSock* session, tagRIVEZ_STKID* id);
KOVA_EXPORT int KovaQueryUpDownStockCountEx(CWendSock* session, unsigned long selector, tagRIVEZ_STKID* ids,
                                            int count);
// Up to five condition entries are sent.
KOVA_EXPORT int KovaQueryStockByGroupIDEx(CWendSock* session, unsigned short group, unsigned char kind,
                                          unsigned char flag, int count, const tagRIVEZ_TSDCOND* entries,
                                          unsigned char** out, unsigned long* length);
// quote receives the 444-byte quote record in host order.
KOVA_EXPORT int KovaGetStkLastQuoEx(CWendSock* session, const char* code, char* quote);
KOVA_EXPORT int KovaGetStktypeRecEx(CWendSock* session, tagRIVEZ_GROUPID* groups, int count,
                                    tagRIVEZ_STKTYPE_REC** records, unsigned long* recordCount);
KOVA_EXPORT int KovaGetAnnouncementEx(CWendSock* session, unsigned char** out, unsigned long* length);
KOVA_EXPORT int KovaRegisterHugeVolMessageEx(CWendSock* session, unsigned long id, const uint32_t* values,
                                             int count);
KOVA_EXPORT int KovaRegisterSmartStockMessageEx(CWendSock* session, unsigned long id, const uint16_t* values,
                                                int count);
KOVA_EXPORT int KovaLoginMisEx(CWendSock* session, unsigned char first, const char* text1, const char* text2,
                               unsigned char second, unsigned char third);
KOVA_EXPORT int KovaRegisterSelfStockQuoFieldEx(CWendSock* session, int count, tagRIVEZ_STKFIDID* fields);
// Drops from the store every stock that is not among the header's first count fields, then
// registers the fields; the registration's result.
KOVA_EXPORT int KovaUpdateSelfStockEx(CWendSock* session, tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields);
// 0 for an unknown session or table; else the merge's result (hisCombineRtHistory).
KOVA_EXPORT int KovaCombineRtHistoryFileEx(CWendSock* session, HISTABLE table);

// ---- one-shot calls: a connection of their own for one request ----
KOVA_EXPORT int KovaRegisterRtReport(unsigned long id, unsigned char byte1, unsigned char byte2,
                                     unsigned char byte3, const char* text1, const char* text2, const char* text3,
                                     const char* text4, int count, tagRIVEZ_BROKERUSER* entries);
KOVA_EXPORT int KovaGetTradeStatus(const char* host, int port, int timeout, tagRIVEZ_TRADESTATUS* status);
KOVA_EXPORT int KovaHistory(const char* host, int port, int timeout, tagRIVEZ_HISQUOTEPARAM* parameters);
KOVA_EXPORT int KovaDownLoadForeHistoryFile(const char* host, int port, const char* name, int number);
KOVA_EXPORT int KovaQueryForeStockByGroupID(const char* host, int port, unsigned short group, unsigned char** out,
                                            unsigned long* length);
KOVA_EXPORT int kovaQueryGWYNews(const char* host, int port, int timeout, const char* request,
                                 unsigned long requestLength, const char* path);
KOVA_EXPORT int kovaRequestGWYData(const char* host, int port, int timeout, const char* request,
                                   unsigned long requestLength, unsigned long* recordSize,
                                   unsigned long* totalSize, void** data);
// An HTTP request (agent "KOVA", every time-out timeout seconds, 0 none). Returns the status
// (200 with *data / *dataLength set to the library's response buffer, valid until the next
// call) or an internet error number: 12002 time-out, 12007 name not resolved, 12029 cannot
// connect, 12157 secure channel error, 12152 any other failure of the exchange.
KOVA_EXPORT int KovaHttpSendRequest(const char* host, int port, int timeout, const char* verb, int secure,
                                    const char* object, const char* headers, const void* optional,
                                    unsigned long optionalLength, const char** data, unsigned long* dataLength);

// ---- spreadsheet automation ----
// A LibreOffice spreadsheet driven from the feed's reader thread: each export posts its command
// (message 3025) to the reader thread, or runs it at once when called on that thread. Commands
// run between two reads of the feed, in the order posted. Without a reader thread (the feed not
// entered) nothing happens. Failures inside the office end a command silently. Ranges are texts
// such as "A1" or "B2:D9"; texts are UTF-8; colours are 0x00BBGGRR (red in the low byte).
// Each pass of the reader loop checks the link: once the user has quit the office or closed the
// document, the sheet counts as closed (at once when the office ended, else within a second).
// The office runs visibly when a display exists (DISPLAY or WAYLAND_DISPLAY) and the installed
// LibreOffice can show windows (libreoffice-calc, not libreoffice-calc-nogui), else headless; it
// needs python3-uno and LibreOffice Calc (see platform/dispatch.h).

// Starts the office with a new spreadsheet document and calls opened (on the reader thread) once
// it is there. Returns 1 when the command was posted or run; 0 without a reader thread or when a
// sheet is open already.
KOVA_EXPORT int kovaOpenSheet(KOVADONEFN opened);
// Marks the document unmodified (no save prompt) and quits the office. 1 posted or run, 0 without
// a reader thread.
KOVA_EXPORT int kovaCloseSheet();
// Sets every cell of the range to value (empty, integer, double or text; text stays text, never a
// formula) and the range's alignment to a KOVA_ALIGN_ code (another code leaves it as it is).
KOVA_EXPORT void kovaUpdateSheetRange(const char* range, platform::VARIANT value, short alignment);
KOVA_EXPORT void kovaSetSheetRangeTextColor(const char* range, int colour);
KOVA_EXPORT void kovaSetSheetRangeBkColor(const char* range, int colour);
// Adds a sheet of that name after the last one and makes it the current sheet; a name the office
// refuses (empty, already taken) leaves the current sheet.
KOVA_EXPORT void kovaAddWorkSheet(const char* name);
// Writes rows × columns cells of 80 bytes each (row by row; a cell's text ends at its first NUL)
// into the range of the current sheet. The cells are copied before the call returns. The range
// decides what is written: cells it has beyond the array are emptied, cells of the array beyond it
// are left out. A plain decimal number becomes a number ("000001" stays text). Returns 1 when
// posted or run; 0 without a reader thread, for a null range or cells, a count below 1 or more than
// 1,048,576 cells.
KOVA_EXPORT int kovaFillWorkSheet(const char* range, int rows, int columns, const char* cells);
// 1 while a sheet is open (the reader thread's flag), else 0.
KOVA_EXPORT int kovaIsSheetOpen();
}
