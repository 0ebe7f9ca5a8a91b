// The adaptive model shared by the encoder and the decoder: 258 symbols (the byte values,
// END_OF_STREAM and ESCAPE) on a table of at most 515 nodes. Node 0 is the root; nodes stand in
// non-increasing weight order from index 0 upward, and the two children of an internal node sit at
// an odd index and the following even one.
#pragma once
#include <cstdint>

namespace tessel::huffman {

inline constexpr int kEndOfStream = 256;
inline constexpr int kEscape = 257;
inline constexpr int kSymbols = 258;
inline constexpr int kNodes = 2 * kSymbols - 1;
inline constexpr int kRoot = 0;
inline constexpr uint32_t kMaxWeight = 0x8000;

// The node table is kept as parallel arrays: the update searches weights only, so they stay
// together. child[n] >= 0: internal node with children child[n] and child[n] + 1; child[n] < 0:
// a leaf for symbol ~child[n]. Entries at nextFree and above are unused and never read.
struct Model {
  int32_t leaf[kSymbols];  // node of each symbol's leaf, -1 while it has not occurred
  int32_t nextFree;
  uint32_t weight[kNodes];
  int32_t parent[kNodes];  // -1 for the root
  int32_t child[kNodes];

  // The starting tree: root (weight 2) over END_OF_STREAM (node 1) and ESCAPE (node 2).
  void Reset() {
    for (int s = 0; s < kSymbols; ++s) leaf[s] = -1;
    weight[0] = 2, parent[0] = -1, child[0] = 1;
    weight[1] = 1, parent[1] = 0, child[1] = ~kEndOfStream;
    weight[2] = 1, parent[2] = 0, child[2] = ~kEscape;
    leaf[kEndOfStream] = 1;
    leaf[kEscape] = 2;
    nextFree = 3;
  }

  static bool IsLeaf(int32_t childField) { return childField < 0; }

  // Whether the table has room for one more symbol (two nodes).
  bool CanAdd() const { return nextFree + 2 <= kNodes; }

  // Splits the lightest node into a copy of itself and a zero-weight leaf for symbol.
  // The caller checks CanAdd() first.
  void Add(int symbol) {
    const int lightest = nextFree - 1;
    const int copy = nextFree;
    const int zero = nextFree + 1;
    nextFree += 2;
    weight[copy] = weight[lightest];
    child[copy] = child[lightest];
    parent[copy] = lightest;
    PointAt(copy);
    child[lightest] = copy;
    weight[zero] = 0;
    parent[zero] = lightest;
    child[zero] = ~symbol;
    leaf[symbol] = zero;
  }

  // Counts one more occurrence of symbol: increments the weights on the path from its leaf to the
  // root, moving each incremented node in front of the run of nodes it now outweighs.
  void Update(int symbol) {
    if (weight[kRoot] == kMaxWeight) Rebuild();
    int node = leaf[symbol];
    while (node != -1) {
      const uint32_t w = ++weight[node];
      if (node > kRoot && weight[node - 1] < w) {
        const int leader = Leader(node, w);
        Swap(leader, node);
        node = leader;
      }
      node = parent[node];
    }
  }

  // Halves all weights and rebuilds the internal nodes over the leaves (keeps their order).
  void Rebuild();

 private:
  // The lowest index k < node such that every node from k to node - 1 weighs less than w, given
  // weight[node - 1] < w. Nodes below node are in non-increasing weight order, so those lighter
  // than w form one run ending at node - 1: gallop down to bracket its start, then bisect.
  int Leader(int node, uint32_t w) const {
    int hi = node - 1;  // weight[hi] < w
    int step = 1;
    int probe = hi - 1;
    while (probe >= kRoot && weight[probe] < w) {
      hi = probe;
      step <<= 1;
      probe = hi - step;
    }
    int lo = probe < kRoot ? kRoot : probe + 1;  // answer in [lo, hi]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (weight[mid] < w)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  // Points the leaf table entry (leaf) or the children's parent fields (internal node) of the
  // content at position n back at n.
  void PointAt(int n) {
    const int32_t c = child[n];
    if (IsLeaf(c)) {
      leaf[~c] = n;
    } else {
      parent[c] = n;
      parent[c + 1] = n;
    }
  }

  // Exchanges the contents of nodes i and j; the parent fields stay with the positions.
  void Swap(int i, int j) {
    const uint32_t wi = weight[i];
    const int32_t ci = child[i];
    weight[i] = weight[j];
    child[i] = child[j];
    weight[j] = wi;
    child[j] = ci;
    PointAt(j);
    PointAt(i);
  }
};

}  // namespace tessel::huffman
