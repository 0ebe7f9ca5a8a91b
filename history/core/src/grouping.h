// Regrouping of a record array in place, oldest first: each record joins the group before it when
// `same(group, record)` holds, else it opens a new group. Groups are written back from the front.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace history_core {

template <class Rec, class Same, class Join>
void GroupInPlace(std::vector<Rec>& recs, Same same, Join join) {
  size_t out = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (out > 0 && same(recs[out - 1], recs[i]))
      join(recs[out - 1], recs[i]);
    else
      recs[out++] = recs[i];
  }
  recs.resize(out);
}

// Sums of 32-bit fields wrap like the 32-bit counters they are, without undefined behaviour.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace history_core
