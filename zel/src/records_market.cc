// Market records (no stock number): trade date 'D', time 't', trading session 'T', market state
// 'm', exchange flags 'P', events 'e', the clear announcement '*'.
#include "quarry/quote_store.h"
#include "zel/resolver.h"

void CZelResolver::De_D_Code(unsigned char* r) {
  // The subtraction is taken modulo 256 before 1911 is added, so the year lies between 1911 and
  // 2166.
  RdmSetTradeYear(static_cast<unsigned short>(static_cast<unsigned char>(r[2] - 11) + 1911));
  RdmSetTradeMon(r[4]);
  RdmSetTradeDay(r[6]);
  Notify(zel::kMsgTradeDate, 0);
}

void CZelResolver::De_t_Code(unsigned char* r) {
  // Trade time and local time are both set from the same three bytes.
  RdmSetTradeHour(r[2]);
  RdmSetTradeMin(r[4]);
  RdmSetTradeSec(r[6]);
  RdmSetLocalHour(r[2]);
  RdmSetLocalMin(r[4]);
  RdmSetLocalSec(r[6]);
  Notify(zel::kMsgTradeTime, 0);
}

void CZelResolver::De_T_Code(unsigned char* r) {
  unsigned short minutes;
  // Byte 6 picks the total trading minutes. An unknown value returns before the trade status is
  // touched.
  switch (r[6]) {
    case '"': minutes = 120; break;
    case '3': minutes = 180; break;
    case '5': minutes = 210; break;
    case 'D': minutes = 240; break;
    case 'E': minutes = 270; break;
    default: return;
  }
  RdmSetTotTradeTick(minutes);
  SetTradeStatus(r[7]);
  // Status byte 255 also clears the clear-trade flag.
  if (r[7] == 255) RdmSetIsClearTrade(0);
  Notify(zel::kMsgMarketStatus, 1);
}

void CZelResolver::De_m_Code(unsigned char* r) {
  unsigned short market = r[3];
  // Byte 2 is the action and byte 3 the market number. Other actions are ignored.
  switch (r[2]) {
    case 1:
      RdmSetTradeDayOff(market, 1);
      // The parameter is 1, not the market number.
      Notify(zel::kMsgDayOff, 1);
      return;
    case 3:
      // Notify runs between setting status 0 and status 1, so the store ends at 1.
      RdmSetTradeStatus(market, 0);
      Notify(zel::kMsgMarketStatus, market);
      RdmSetTradeStatus(market, 1);
      return;
    case 4:
      RdmSetTradeStatus(market, 3);
      Notify(zel::kMsgMarketStatus, market);
      return;
    default:
      return;
  }
}

void CZelResolver::De_P_Code(unsigned char* r) {
  // Only records whose byte 2 equals 50 carry flags.
  if (r[2] != 50) return;
  struct Flag {
    unsigned char byte, bit;
    unsigned short message;
  };
  // Each entry names a byte, a bit and a message. Every set bit sends its own message in table
  // order, so one record can send several.
  static constexpr Flag kFlags[] = {{5, 0, 769}, {3, 3, 770}, {3, 4, 772}, {3, 2, 771},
                                    {6, 0, 773}, {6, 4, 774}, {6, 1, 775}};
  for (const Flag& f : kFlags)
    if (r[f.byte] & (1u << f.bit)) Notify(f.message, 0);
}

void CZelResolver::De_e_Code(unsigned char* r) {
  unsigned short message;
  switch (r[2]) {
    case 0: message = 549; break;
    case 1: message = 550; break;
    case 2: message = 551; break;
    case 240: message = 1281; break;
    default: return;
  }
  // The parameter is the 16-bit big-endian value in bytes 3-4.
  Notify(message, (r[3] << 8) | r[4]);
}

// The record's bytes are not read.
void CZelResolver::De_Clear_Code(unsigned char*) { Notify(zel::kMsgClearDay, 0); }
