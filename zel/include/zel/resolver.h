// CZelResolver: turns what the quote server sends into changes of the market data store (quarry)
// and into messages for the one attached notifier (zel/notify.h). All members are static over one
// process-wide state: the notifier, the last accepted real-time sequence number, the pending text
// being assembled from several records or frames, and the order-volume detail being assembled.
//
// ZelResolver is the protocol client's resolver callback: it picks the handler by service type
//   1002 trade status         1006 full quote reply        1007 ticker tape (converted in place)
//   1010 rise/fall counts     1013 after-trade record      1015 news reply
//   1019 file download        1027 modify info (ignored)   1029 match detail (converted in place)
//   1040 order-book totals    0x10000000 real-time packet  0x10000001 link lost (message 3)
// and returns the handler's result: 0, 87 for a null buffer or one shorter than its fixed header,
// 8 when memory runs out, or the system error number of a failed download; 0 for an unknown type.
// Big-endian numbers are converted in place, so the caller's buffer changes. Every handler reads
// and writes only within `length`: a record that would run past the end ends the walk.
//
// The real-time packet (44 bytes) starts with its sequence number in host order; a number above
// 30 that is not above the last accepted one drops the packet, numbers up to 30 are always taken
// (a restarted feed). Extra arguments: 1006 a pointer to the 32-bit net ID (read on entry,
// replaced by the server's registration id); 1010 a pointer to the 32-bit selector (null = 0);
// 1015 the 24-byte news request block; 1019 the target path (written to a temporary file and
// renamed over it, so a failed download never leaves a partial file).
//
// Threads: every handler runs on the thread that receives from the server, and the notifier is
// called on it; AttachNotifier may be called from any thread.
#pragma once
#include "zel/export.h"
#include "zel/notify.h"

class ZEL_EXPORT CZelResolver {
 public:
  CZelResolver();
  CZelResolver(const CZelResolver& other);
  CZelResolver& operator=(const CZelResolver& other);
  virtual ~CZelResolver();

  static int ZelResolver(unsigned long type, void* buffer, unsigned long length, void* extra);
  // Replaces the notifier; null detaches.
  static void AttachNotifier(ZELNOTIFIER notifier);

 private:
  struct _bframe;  // one 36-byte big frame

  static void Notify(unsigned short code, intptr_t param);

  // Service handlers (buffer, length, extra).
  static int ZelTradeStatus(void* buffer, unsigned long length, void* extra);
  static int ZelStkRtQuote(void* buffer, unsigned long length, void* extra);
  static int ZelStkTickerTape(void* buffer, unsigned long length, void* extra);
  static int ZelPlusMinus(void* buffer, unsigned long length, void* extra);
  static int ZelAfterTrans(void* buffer, unsigned long length, void* extra);
  static int ZelNews(void* buffer, unsigned long length, void* extra);
  static int ZelDownLoadFile(void* buffer, unsigned long length, void* extra);
  static int ZelComModifyInfo(void* buffer, unsigned long length, void* extra);
  static int ZelStkMatchDetail(void* buffer, unsigned long length, void* extra);
  static int ZelBigBoardBSD(void* buffer, unsigned long length, void* extra);
  static int ZelRtPkt(void* buffer, unsigned long length, void* extra);
  static int ZelRtDisConnect(void* buffer, unsigned long length, void* extra);

  // Maps an exchange status code onto the store's trade stage and market 1's status.
  static void SetTradeStatus(unsigned short code);

  // Small 9-byte records of a real-time packet.
  static void CallRTReslMap(unsigned char* record);
  static void De_a_Code(unsigned char* record);
  static void De_A_Code(unsigned char* record);
  static void De_D_Code(unsigned char* record);
  static void De_e_Code(unsigned char* record);
  static void De_f_Code(unsigned char* record);
  static void De_g_Code(unsigned char* record);
  static void De_i_Code(unsigned char* record);
  static void De_j_Code(unsigned char* record);
  static void De_M_Code(unsigned char* record);
  static void De_l_Code(unsigned char* record);
  static void De_L_Code(unsigned char* record);
  static void De_m_Code(unsigned char* record);
  static void De_P_Code(unsigned char* record);
  static void De_R_Code(unsigned char* record);
  static void De_s_Code(unsigned char* record);
  static void De_t_Code(unsigned char* record);
  static void De_T_Code(unsigned char* record);
  static void De_V_Code(unsigned char* record);
  static void De_v_Code(unsigned char* record);
  static void De_X_Code(unsigned char* record);
  static void De_Z_Code(unsigned char* record);
  static void De_Clear_Code(unsigned char* record);

  // Big frames (kind '0' packets).
  static void DeBigFrame(_bframe* frame);
  static void DeBig_C_Code(_bframe* frame);
  static void DeBig_c_Code(_bframe* frame);
  static void DeBig_E_Code(_bframe* frame);
  static void DeBig_e_Code(_bframe* frame);
  static void DeBig_P_Code(_bframe* frame);
  static void DeBig_s_Code(_bframe* frame);
  static void DeBig_V_Code(_bframe* frame);
  static void DeBig_v_Code(_bframe* frame);
};
