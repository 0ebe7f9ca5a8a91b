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
// The weights are preceded by kGuard entries heavier than any node, so that the update may look
// at the kGuard nodes before any node (the root included) without a bounds check.
struct Model {
  static constexpr int kGuard = 16;
  static constexpr uint32_t kHeavier = 0xFFFFFFFF;

  int32_t leaf[kSymbols];  // node of each symbol's leaf, -1 while it has not occurred
  int32_t nextFree;
  int32_t parent[kNodes];  // -1 for the root
  int32_t child[kNodes];

  uint32_t& weight(int n) { return weights_[kGuard + n]; }
  uint32_t weight(int n) const { return weights_[kGuard + n]; }

  // The starting tree: root (weight 2) over END_OF_STREAM (node 1) and ESCAPE (node 2).
  void Reset() {
    for (int g = 0; g < kGuard; ++g) weights_[g] = kHeavier;
    for (int s = 0; s < kSymbols; ++s) leaf[s] = -1;
    weight(0) = 2, parent[0] = -1, child[0] = 1;
    weight(1) = 1, parent[1] = 0, child[1] = ~kEndOfStream;
    weight(2) = 1, parent[2] = 0, child[2] = ~kEscape;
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
    weight(copy) = weight(lightest);
    child[copy] = child[lightest];
    parent[copy] = lightest;
    PointAt(copy);
    child[lightest] = copy;
    weight(zero) = 0;
    parent[zero] = lightest;
    child[zero] = ~symbol;
    leaf[symbol] = zero;
  }

  // Counts one more occurrence of symbol: increments the weights on the path from its leaf to the
  // root, moving each incremented node in front of the run of nodes it now outweighs.
  void Update(int symbol) {
    if (weight(kRoot) == kMaxWeight) Rebuild();
    int node = leaf[symbol];
    while (node != -1) {
      const uint32_t w = ++weight(node);
      if (weight(node - 1) < w) {  // never at the root, behind the guard
        const int leader = Leader(node, w);
        Swap(leader, node);
        node = leader;
      }
      node = parent[node];
    }
  }

  // For a leaf that is a child of the root (node 1 or 2): how many occurrences of its symbol in a
  // row Update would count without moving any node or rebuilding. Node 2 may gain until it
  // weighs as much as node 1; node 1 never outgrows the root while node 2 weighs anything; the
  // root may reach kMaxWeight, which the update after the run then halves.
  uint32_t RunRoom(int node) const {
    const uint32_t room = kMaxWeight - weight(kRoot);
    const uint32_t beside = node == 1 ? (weight(2) > 0 ? room : 0) : weight(1) - weight(2);
    return beside < room ? beside : room;
  }

  // Counts `count` occurrences of the symbol at node 1 or 2, count <= RunRoom(node): the same
  // as `count` calls of Update, which would only add to this node and the root.
  void AddRun(int node, uint32_t count) {
    weight(node) += count;
    weight(kRoot) += count;
  }

  // Halves all weights and rebuilds the internal nodes over the leaves (keeps their order).
  void Rebuild();

 private:
  // The lowest index k < node such that every node from k to node - 1 weighs less than w, given
  // weight(node - 1) < w. Nodes below node are in non-increasing weight order, so those lighter
  // than w form one run ending at node - 1. Mostly it is short: count it among the kGuard nodes
  // before node (a loop the compiler turns into a few vector compares, no branches); when all of
  // them are lighter, gallop further down to bracket its start, then bisect.
  int Leader(int node, uint32_t w) const {
    const uint32_t* before = &weights_[node];  // nodes node - kGuard .. node - 1
    int lighter = 0;
    for (int k = 0; k < kGuard; ++k) lighter += before[k] < w ? 1 : 0;
    if (lighter < kGuard) return node - lighter;

    int hi = node - kGuard;  // weight(hi) < w
    int step = 1;
    int probe = hi - 1;
    while (probe >= kRoot && weight(probe) < w) {
      hi = probe;
      step <<= 1;
      probe = hi - step;
    }
    int lo = probe < kRoot ? kRoot : probe + 1;  // answer in [lo, hi]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (weight(mid) < w)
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
    const uint32_t wi = weight(i);
    const int32_t ci = child[i];
    weight(i) = weight(j);
    child[i] = child[j];
    weight(j) = wi;
    child[j] = ci;
    PointAt(j);
    PointAt(i);
  }

  uint32_t weights_[kGuard + kNodes];
};

}  // namespace tessel::huffman
