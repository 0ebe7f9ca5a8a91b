// Stock records of the price limits and the status word: 'A', 'a', 'R', 'j'.
#include "store_math.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

using zel::U32;

namespace {
int StockOf(const unsigned char* r) { return RdmGetStockCtxByNo(rivez::Load16(r + 2)); }

// One half of an 'R' record: a 14-bit price with the unit code in the top two bits.
uint32_t LimitPrice(int handle, const unsigned char* p) {
  uint32_t value = (static_cast<uint32_t>(p[0] & 0x3F) << 8) | p[1];
  return zel::ScaledPrice(handle, value, p[0] >> 6);
}
}  // namespace

void CZelResolver::De_A_Code(unsigned char* r) {
  int h = StockOf(r);
  if (h == -1) return;
  uint32_t price = rivez::Load32(r + 4);
  if (U32(RdmGetStockUpStop(h)) == price) return;
  RdmSetStockUpStop(h, price);
  Notify(zel::kMsgUpStop, h);
}

void CZelResolver::De_a_Code(unsigned char* r) {
  int h = StockOf(r);
  if (h == -1) return;
  uint32_t price = rivez::Load32(r + 4);
  if (U32(RdmGetStockDnStop(h)) == price) return;
  RdmSetStockDnStop(h, price);
  Notify(zel::kMsgDnStop, h);
}

void CZelResolver::De_R_Code(unsigned char* r) {
  int h = StockOf(r);
  if (h == -1) return;
  uint32_t up = LimitPrice(h, r + 4);
  if (U32(RdmGetStockUpStop(h)) == up) return;  // an unchanged limit-up ends the record
  RdmSetStockUpStop(h, up);
  Notify(zel::kMsgUpStop, h);
  uint32_t down = LimitPrice(h, r + 6);
  if (U32(RdmGetStockDnStop(h)) == down) return;
  RdmSetStockDnStop(h, down);
  Notify(zel::kMsgDnStop, h);
}

// High four bits of byte 4: the warning status (bits 2-5). The value 14 also carries the abnormal
// status in byte 5, which goes to bits 10-17; the bits above (visible, tape complete) stay.
void CZelResolver::De_j_Code(unsigned char* r) {
  int h = StockOf(r);
  if (h == -1) return;
  unsigned long warn = r[4] >> 4;
  unsigned long status = RdmGetStockStatus(h);
  status = (status & ~0x3Cul) | (warn << 2);
  if (warn == 14) status = (status & ~(0xFFul << 10)) | (static_cast<unsigned long>(r[5]) << 10);
  RdmSetStockStatus(h, status);
  Notify(zel::kMsgStatus, h);
}
