// The real-time packet: the sequence rule, then a run of 9-byte records or one big frame.
#include <algorithm>
#include <cstring>

#include "bframe.h"
#include "state.h"
#include "rivez/coding.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr unsigned long kPacketSize = 44;
constexpr size_t kRecordArea = 8;
constexpr size_t kRecordSize = 9;
constexpr unsigned kMaxRecords = 4;          // (44 - 8) / 9
constexpr uint32_t kAlwaysAccepted = 30;     // a restarted feed numbers from 1 again
}  // namespace

int CZelResolver::ZelRtPkt(void* buffer, unsigned long length, void*) {
  if (!buffer || length < kPacketSize) return static_cast<int>(rivez::kErrBadArgument);
  auto* p = static_cast<unsigned char*>(buffer);
  zel::ResolverState& state = zel::State();
  uint32_t sequence = rivez::LoadHost32(p);
  if (sequence > kAlwaysAccepted && sequence <= state.lastSequence) return 0;
  state.lastSequence = sequence;

  unsigned char kind = p[4];
  if (kind == 0) {
    unsigned count = std::min<unsigned>(p[7], kMaxRecords);
    for (unsigned i = 0; i < count; ++i) CallRTReslMap(p + kRecordArea + i * kRecordSize);
  } else if (kind == '0') {
    _bframe frame;
    std::memcpy(frame.b, p + kRecordArea, _bframe::kSize);
    DeBigFrame(&frame);
  }
  return 0;
}

void CZelResolver::CallRTReslMap(unsigned char* record) {
  switch (record[1]) {
    case 'a': De_a_Code(record); break;
    case 'A': De_A_Code(record); break;
    case 'D': De_D_Code(record); break;
    case 'e': De_e_Code(record); break;
    case 'f': De_f_Code(record); break;
    case 'g': De_g_Code(record); break;
    case 'i': De_i_Code(record); break;
    case 'j': De_j_Code(record); break;
    case 'k':
    case 'K':
    case 'M': De_M_Code(record); break;
    case 'l': De_l_Code(record); break;
    case 'L': De_L_Code(record); break;
    case 'm': De_m_Code(record); break;
    case 'P': De_P_Code(record); break;
    case 'R': De_R_Code(record); break;
    case 's': De_s_Code(record); break;
    case 't': De_t_Code(record); break;
    case 'T': De_T_Code(record); break;
    case 'V': De_V_Code(record); break;
    case 'v': De_v_Code(record); break;
    case 'X': De_X_Code(record); break;
    case 'y': De_i_Code(record); break;
    case 'Z': De_Z_Code(record); break;
    case '*': De_Clear_Code(record); break;
    default: break;
  }
}

void CZelResolver::DeBigFrame(_bframe* frame) {
  switch (frame->b[0]) {
    case 'C':
    case 'R': DeBig_C_Code(frame); break;
    case 'c':
    case 'r': DeBig_c_Code(frame); break;
    case 'E':
    case 'F': DeBig_E_Code(frame); break;
    case 'e':
    case 'f': DeBig_e_Code(frame); break;
    case 'P': DeBig_P_Code(frame); break;
    case 's': DeBig_s_Code(frame); break;
    case 'V': DeBig_V_Code(frame); break;
    case 'v': DeBig_v_Code(frame); break;
    default: break;
  }
}

void CZelResolver::De_M_Code(unsigned char*) {}
