#include "huffman_model.h"

#include <cstring>

namespace tessel::huffman {

// Packs the leaves at the top of the used range (keeping their order) with their weights halved
// and rounded up, then fills the positions below from the top with internal nodes over successive
// pairs, starting with the last two; each new internal node is moved down to the place that keeps
// the weights in non-increasing order. Finally every leaf table entry and parent field is set
// from the new positions.
void Model::Rebuild() {
  if (table) {
    table->Clear();
    for (int n = 0; n < kNodes; ++n) onTable[n] = 0;
  }
  int j = nextFree - 1;
  for (int i = j; i >= kRoot; --i) {
    if (IsLeaf(child[i])) {
      weight(j) = (weight(i) + 1) / 2;
      child[j] = child[i];
      --j;
    }
  }
  for (int i = nextFree - 2; j >= kRoot; i -= 2, --j) {
    const uint32_t w = weight(i) + weight(i + 1);
    // weight(i) <= w, so the scan stops at i at the latest (inside the used range).
    int k = j + 1;
    while (w < weight(k)) ++k;
    --k;
    std::memmove(&weight(j), &weight(j + 1), static_cast<size_t>(k - j) * sizeof(uint32_t));
    std::memmove(&child[j], &child[j + 1], static_cast<size_t>(k - j) * sizeof child[0]);
    weight(k) = w;
    child[k] = i;
  }
  for (int n = nextFree - 1; n >= kRoot; --n) PointAt(n);
  parent[kRoot] = -1;
}

}  // namespace tessel::huffman
