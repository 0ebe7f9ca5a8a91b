// Big5 to UTF-16.
#include "tessel/helpers.h"

namespace {

constexpr int kLeadFirst = 0xA1;
constexpr int kLeadLast = 0xF9;
constexpr int kTrailsPerLead = 157;
constexpr char16_t kReplacement = 0xFFFD;

const char16_t kBig5Table[(kLeadLast - kLeadFirst + 1) * kTrailsPerLead] = {
#include "big5_table.inc"
};

// Column of a trail byte in a lead byte's row, -1 for a byte that is no trail byte.
int TrailColumn(unsigned char trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0xA1 && trail <= 0xFE) return trail - 0xA1 + 63;
  return -1;
}

}  // namespace

extern "C" int CharSysBig5ToUniCode(const unsigned char* big5, int length, char16_t* output, int* outputBytes) {
  if (!output || !outputBytes || length < 0 || (!big5 && length > 0)) return 0;
  int units = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char lead = big5[i];
    if (lead < 0x80) {
      output[units++] = lead;
      continue;
    }
    // A lead byte at the end of the input gets column -1, so big5[i + 1] is never read past the
    // end; lead 0xA4 with trail 0xA1 gives index 3 × 157 + 63 = 534.
    const int column = (lead >= kLeadFirst && lead <= kLeadLast && i + 1 < length) ? TrailColumn(big5[i + 1]) : -1;
    if (column < 0) {
      output[units++] = kReplacement;
      continue;
    }
    output[units++] = kBig5Table[(lead - kLeadFirst) * kTrailsPerLead + column];
    // The trail byte has been used, so it is skipped.
    ++i;
  }
  *outputBytes = units * 2;
  return 1;
}
