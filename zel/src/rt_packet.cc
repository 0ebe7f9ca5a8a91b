// The real-time packet: the sequence rule, then a run of 9-byte records or one big frame.
#include <algorithm>
#include <cstring>

#include "bframe.h"
#include "rivez/coding.h"
#include "rivez/realtime.h"
#include "rivez/results.h"
#include "state.h"
#include "zel/resolver.h"

namespace {
// A sequence number at or below this value is accepted even when it is not above the last one. A
// feed that restarts from 1 is therefore followed, not dropped until it passes its old number.
constexpr uint32_t kAlwaysAccepted = 30;  // a restarted feed numbers from 1 again
}  // namespace

int CZelResolver::ZelRtPkt(void* buffer, unsigned long length, void*) {
  // A packet shorter than its fixed size is refused before any byte is read; the tests expect 87
  // for 43 bytes.
  if (!buffer || length < rivez::kRtPacketSize) return static_cast<int>(rivez::kErrBadArgument);
  auto* p = static_cast<unsigned char*>(buffer);
  zel::ResolverState& state = zel::State();
  // The sequence is read in the machine's own byte order, not converted from big-endian.
  uint32_t sequence = rivez::LoadHost32(p);
  // Example: after 40 and 41, a repeated 41 and a later 40 are dropped. Then 5 is accepted because
  // it is at most 30, and 31 is accepted because it is above the stored 5. A dropped packet
  // returns 0, not an error.
  if (sequence > kAlwaysAccepted && sequence <= state.lastSequence) return 0;
  // The sequence is stored before the body is looked at, so a packet of an unknown kind still
  // moves the high-water mark.
  state.lastSequence = sequence;

  unsigned char kind = p[rivez::kRtKind];
  if (kind == rivez::kRtKindRecords) {
    // The count byte is capped at the records that fit, so a count of 200 decodes only that many.
    // Record i starts at kRtBody + i * kRtRecordSize.
    size_t count = std::min<size_t>(p[rivez::kRtCount], rivez::kRtRecordsPerPacket);
    for (size_t i = 0; i < count; ++i) CallRTReslMap(p + rivez::kRtBody + i * rivez::kRtRecordSize);
  } else if (kind == rivez::kRtKindFrame) {
    _bframe frame;
    // The decoders get their own copy of the frame, not a pointer into the caller's buffer.
    std::memcpy(frame.b, p + rivez::kRtBody, _bframe::kSize);
    DeBigFrame(&frame);
  }
  return 0;
}

void CZelResolver::CallRTReslMap(unsigned char* record) {
  // The code byte selects the decoder; an unknown code is skipped and the rest of the packet still
  // runs.
  switch (record[rivez::kRecCode]) {
    case rivez::kRecLimitDown: De_a_Code(record); break;
    case rivez::kRecLimitUp: De_A_Code(record); break;
    case rivez::kRecTradeDate: De_D_Code(record); break;
    case rivez::kRecEvent: De_e_Code(record); break;
    case rivez::kRecBestPrice: De_f_Code(record); break;
    case rivez::kRecIndexEvent: De_g_Code(record); break;
    case rivez::kRecFiveSecond: De_i_Code(record); break;
    case rivez::kRecStatus: De_j_Code(record); break;
    case rivez::kRecIgnoredK:
    case rivez::kRecIgnoredK2:
    // These codes reach De_M_Code, which does nothing, so they are consumed silently.
    case rivez::kRecIgnoredM: De_M_Code(record); break;
    case rivez::kRecNewsText: De_l_Code(record); break;
    case rivez::kRecNewsMark: De_L_Code(record); break;
    case rivez::kRecMarketState: De_m_Code(record); break;
    case rivez::kRecExchangeFlags: De_P_Code(record); break;
    case rivez::kRecLimits: De_R_Code(record); break;
    case rivez::kRecPrice: De_s_Code(record); break;
    case rivez::kRecClock: De_t_Code(record); break;
    case rivez::kRecSession: De_T_Code(record); break;
    case rivez::kRecVolume: De_V_Code(record); break;
    case rivez::kRecBestVolume: De_v_Code(record); break;
    case rivez::kRecBreadth: De_X_Code(record); break;
    // Both five-second codes share one decoder.
    case rivez::kRecFiveSecond2: De_i_Code(record); break;
    case rivez::kRecVirtual: De_Z_Code(record); break;
    case rivez::kRecClear: De_Clear_Code(record); break;
    default: break;
  }
}

void CZelResolver::DeBigFrame(_bframe* frame) {
  // Pairs of frame codes share a decoder; unknown frame codes do nothing.
  switch (frame->b[rivez::kFrameCode]) {
    case rivez::kFrameTextC:
    case rivez::kFrameTextR: DeBig_C_Code(frame); break;
    case rivez::kFrameTextc:
    case rivez::kFrameTextr: DeBig_c_Code(frame); break;
    case rivez::kFrameTextE:
    case rivez::kFrameTextF: DeBig_E_Code(frame); break;
    case rivez::kFrameTexte:
    case rivez::kFrameTextf: DeBig_e_Code(frame); break;
    case rivez::kFrameP: DeBig_P_Code(frame); break;
    case rivez::kFrameMatch: DeBig_s_Code(frame); break;
    case rivez::kFrameAlert: DeBig_V_Code(frame); break;
    case rivez::kFrameQueue: DeBig_v_Code(frame); break;
    default: break;
  }
}

void CZelResolver::De_M_Code(unsigned char*) {}
