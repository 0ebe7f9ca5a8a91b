// The trade-status reply (12 bytes) and the mapping of exchange status codes to trade stages.
#include "quarry/quote_store.h"
#include "rivez/coding.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr unsigned long kRecordSize = 12;
constexpr unsigned char kTradingDay = 0x80;
}  // namespace

int CZelResolver::ZelTradeStatus(void* buffer, unsigned long length, void*) {
  if (!buffer || length < kRecordSize) return static_cast<int>(rivez::kErrBadArgument);
  auto* p = static_cast<unsigned char*>(buffer);
  uint16_t year = rivez::NetToHost16(p + 0);
  uint16_t minutes = rivez::NetToHost16(p + 8);
  uint16_t dayOff = rivez::NetToHost16(p + 10);
  RdmSetTotTradeTick(minutes);
  RdmSetTradeYear(year);
  RdmSetTradeMon(p[2]);
  RdmSetTradeDay(p[3]);
  RdmSetTradeHour(p[4]);
  RdmSetTradeMin(p[5]);
  RdmSetTradeSec(p[6]);
  RdmSetLocalHour(p[4]);
  RdmSetLocalMin(p[5]);
  RdmSetLocalSec(p[6]);
  unsigned char status = RdmGetTradeSts() & 0x7F;
  if (dayOff == 0) status |= kTradingDay;
  RdmSetTradeSts(status);
  SetTradeStatus(p[7]);
  return 0;
}

// Exchange status code -> trade stage (low four bits of the status byte) and market 1's status.
void CZelResolver::SetTradeStatus(unsigned short code) {
  int stage, market;
  switch (code) {
    case 0x00: stage = 0; market = 0; break;
    case 0xBB: stage = 2; market = 1; break;
    case 0xCC: stage = 3; market = 2; break;
    case 0xDD: stage = 4; market = 2; break;
    case 0xFF: stage = 5; market = 3; break;
    default: return;
  }
  RdmSetTradeSts(static_cast<unsigned char>((RdmGetTradeSts() & 0xF0) | stage));
  RdmSetTradeStatus(1, market);
}
