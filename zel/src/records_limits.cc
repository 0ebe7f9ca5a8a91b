// Stock records of the price limits and the status word: 'A', 'a', 'R', 'j'. Each record's fields
// are written under one StockWriter.
#include "stock_changes.h"
#include "store_math.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

namespace {
// One half of an 'R' record: a 14-bit price with the unit code in the top two bits.
uint32_t LimitPrice(const quarry::StockWriter& w, const unsigned char* p) {
  uint32_t value = (static_cast<uint32_t>(p[0] & 0x3F) << 8) | p[1];
  return zel::ScalePrice(value, p[0] >> 6, w.decimals());
}

// Sets the field to value when it differs; true when it did.
bool SetIfChanged(quarry::StockWriter& w, quarry::QuoteField field, uint32_t value, uint16_t code,
                  zel::StockChanges& changes) {
  if (w.Get(field) == value) return false;
  w.Set(field, value);
  changes.Add(code);
  return true;
}
}  // namespace

void CZelResolver::De_A_Code(unsigned char* r) {
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    SetIfChanged(w, quarry::qUpStop, rivez::Load32(r + 4), zel::kMsgUpStop, changes);
  }, &Notify);
}

void CZelResolver::De_a_Code(unsigned char* r) {
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    SetIfChanged(w, quarry::qDnStop, rivez::Load32(r + 4), zel::kMsgDnStop, changes);
  }, &Notify);
}

void CZelResolver::De_R_Code(unsigned char* r) {
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    // An unchanged limit-up ends the record.
    if (!SetIfChanged(w, quarry::qUpStop, LimitPrice(w, r + 4), zel::kMsgUpStop, changes)) return;
    SetIfChanged(w, quarry::qDnStop, LimitPrice(w, r + 6), zel::kMsgDnStop, changes);
  }, &Notify);
}

// High four bits of byte 4: the warning status (bits 2-5). The value 14 also carries the abnormal
// status in byte 5, which goes to bits 10-17; the bits above (visible, tape complete) stay.
void CZelResolver::De_j_Code(unsigned char* r) {
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    const uint32_t warn = r[4] >> 4;
    uint32_t status = (w.status() & ~0x3Cu) | (warn << 2);
    if (warn == 14) status = (status & ~(0xFFu << 10)) | (static_cast<uint32_t>(r[5]) << 10);
    w.SetStatus(status);
    changes.Add(zel::kMsgStatus);
  }, &Notify);
}
