// Records about index stocks, looked up by code: five-second index values 'i'/'y', market
// breadth 'X' and market events 'g'.
#include "quarry/quote_store.h"
#include "quarry/tape_store.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

namespace {
using Setter = void (*)(int, long);

struct Breadth {
  Setter first;
  unsigned short firstMessage;
  Setter second;
  unsigned short secondMessage;
};

// Byte 2 of an 'X' record picks the pair of counts (and, below, the index stock).
bool BreadthOf(unsigned selector, Breadth& out) {
  switch (selector) {
    case 8: case 24: case 72: case 88:
      out = {&RdmSetGroupUpStopCount, zel::kMsgUpStopCount, &RdmSetGroupUpCount, zel::kMsgUpCount};
      return true;
    case 9: case 25: case 73: case 89:
      out = {&RdmSetGroupEquCount, zel::kMsgEquCount, &RdmSetGroupDownCount, zel::kMsgDownCount};
      return true;
    case 10: case 26: case 74: case 90:
      out = {&RdmSetGroupDownStopCount, zel::kMsgDownStopCount, &RdmSetGroupUnExecCount, zel::kMsgUnExecCount};
      return true;
    case 33: case 49: case 97: case 113:
      out = {&RdmSetGroupBidCount, zel::kMsgBidCount, &RdmSetGroupBidStopCount, zel::kMsgBidStopCount};
      return true;
    case 34: case 50: case 98: case 114:
      out = {&RdmSetGroupAskedCount, zel::kMsgAskedCount, &RdmSetGroupAskedStopCount, zel::kMsgAskedStopCount};
      return true;
    default:
      return false;
  }
}

const char* BreadthStock(unsigned selector) {
  switch (selector) {
    case 8: case 9: case 10: case 33: case 34: return "100000";
    case 24: case 25: case 26: case 49: case 50: return "100100";
    case 72: case 73: case 74: case 97: case 98: return "000001K";
    default: return "399106J";  // 88-90, 113, 114
  }
}

// Codes of the 'g' events that depend on the sign of n: {n != 0, n == 0}.
bool PairedEvent(unsigned e, unsigned short& nonZero, unsigned short& zero) {
  switch (e & 0x7F) {
    case 0: nonZero = 515; zero = 531; break;
    case 1: nonZero = 516; zero = 532; break;
    case 4: nonZero = 517; zero = 533; break;
    case 5: nonZero = 518; zero = 534; break;
    case 8: nonZero = 519; zero = 535; break;
    case 9: nonZero = 520; zero = 536; break;
    case 10: nonZero = 538; zero = 537; break;
    default: return false;
  }
  return true;
}

unsigned short OtherEvent(unsigned e) {
  switch (e) {
    case 16: return 541;
    case 17: return 542;
    case 20: return 543;
    case 21: return 544;
    case 32: return 545;
    case 33: return 546;
    case 36: return 547;
    case 37: return 548;
    case 64: return 1025;
    case 65: return 1026;
    case 68: return 1027;
    case 69: return 1028;
    case 80: return 1029;
    case 81: return 1030;
    case 84: return 1031;
    case 85: return 1032;
    case 96: return 1033;
    case 97: return 1040;
    case 100: return 1041;
    case 101: return 1042;
    default: return 0;
  }
}

// The index stock an event names: "100000", "I003", or none (-1) for the other events. Returns
// false when a named stock is not in the store.
bool EventStock(unsigned e, int& handle) {
  const char* code = nullptr;
  switch (e) {
    case 0: case 1: case 4: case 5: case 8: case 9: case 10: case 16: case 17: case 20: case 21:
    case 32: case 33: case 36: case 37:
      code = "100000";
      break;
    case 128: case 129: case 132: case 133: case 136: case 137: case 138:
      code = "I003";
      break;
    default:
      handle = -1;
      return true;
  }
  handle = RdmGetStockCtxByID(code);
  return handle != -1;
}
}  // namespace

void CZelResolver::De_i_Code(unsigned char* r) {
  // 0xC1 is the Shenzhen composite, listed as "399106J" like every Shenzhen code.
  const char* code = r[5] == 0x81 ? "000001K" : r[5] == 0xC1 ? "399106J" : nullptr;
  if (!code) return;
  unsigned slot = rivez::Load16LE(r + 6);
  // Slot 1 is not stored; slot 0 has no step before it.
  if (slot <= 1) return;
  int h = RdmGetStockCtxByID(code);
  if (h == -1) return;
  long value = r[4] + 100L * rivez::Load16LE(r + 2);
  RdmSetGroup5SecIndexAtTime(h, static_cast<int>(slot) - 1, value);
  Notify(zel::kMsgIndex5Sec, h);
}

void CZelResolver::De_X_Code(unsigned char* r) {
  Breadth breadth;
  if (!BreadthOf(r[2], breadth)) return;
  int h = RdmGetStockCtxByID(BreadthStock(r[2]));
  if (h == -1) return;
  breadth.first(h, rivez::Load16LE(r + 3));
  Notify(breadth.firstMessage, h);
  breadth.second(h, rivez::Load16LE(r + 5));
  Notify(breadth.secondMessage, h);
}

// An event's message depends on the trade stage S: events that come in pairs send their n != 0
// code only at stage 2 and their n == 0 code from stage 4 on (code 0 at stages 0, 1, 3); the
// other events are sent before stage 4.
void CZelResolver::De_g_Code(unsigned char* r) {
  unsigned e = r[2];
  unsigned stage = RdmGetTradeSts() & 0x0F;
  unsigned n = (static_cast<unsigned>(r[6] & 0x7F) << 8) | r[7];
  unsigned short nonZero = 0, zero = 0, message = 0;
  bool paired = (e < 11 || (e >= 128 && e < 139)) && PairedEvent(e, nonZero, zero);
  if (paired) {
    if (n != 0) {
      if (stage != 2) return;
      message = nonZero;
    } else {
      if (stage == 2) return;
      message = stage >= 4 ? zero : 0;
    }
  } else {
    message = OtherEvent(e);
    if (message == 0 || stage >= 4) return;
  }
  int h = -1;
  if (!EventStock(e, h)) return;
  Notify(message, h);
}
