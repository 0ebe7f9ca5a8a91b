// The adaptive model shared by the encoder and the decoder: 258 symbols (the byte values,
// END_OF_STREAM and ESCAPE) on a table of at most 515 nodes. Node 0 is the root; nodes stand in
// non-increasing weight order from index 0 upward, and the two children of an internal node sit at
// an odd index and the following even one.
#pragma once
#include <cstdint>

namespace tessel::huffman {

class TopTable;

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

  // The decoder's table of the top of the tree (null in the encoder), and the internal nodes that
  // entries of it went through: before such a node's children change, the table drops the
  // entries under it.
  TopTable* table = nullptr;
  uint8_t onTable[kNodes];

  uint32_t& weight(int n) { return weights_[kGuard + n]; }
  uint32_t weight(int n) const { return weights_[kGuard + n]; }

  // The starting tree: root (weight 2) over END_OF_STREAM (node 1) and ESCAPE (node 2).
  void Reset() {
    for (int g = 0; g < kGuard; ++g) weights_[g] = kHeavier;
    for (int n = 0; n < kNodes; ++n) onTable[n] = 0;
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
    Reshaped(lightest);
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
  void Update(int symbol) { UpdateLeaf(leaf[symbol]); }

  // The same, given the symbol's leaf.
  void UpdateLeaf(int node) {
    if (weight(kRoot) == kMaxWeight) {
      const int symbol = ~child[node];
      Rebuild();
      node = leaf[symbol];
    }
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

  void Reshaped(int n) {
    if (onTable[n]) Unlist(n);
  }
  void Unlist(int n);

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
    Reshaped(i);
    Reshaped(j);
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

// The top of the tree as a table, for the decoder: for each value of the next kBits bits, the
// position that the walk from the root reaches on them (a leaf, or the node after kBits steps)
// and the bits it used. An entry is made when first needed and dropped when an internal node it
// went through is about to change its children (Model::Unlist), or when the model rebuilds.
// Leaves swapping places leave it alone: the decoder reads the child field of the position
// reached afresh and walks on from there if it is no longer a leaf.
class TopTable {
 public:
  static constexpr int kBits = 5;

  struct Entry {
    int16_t node;  // -1: not made yet
    int16_t steps;
  };

  explicit TopTable(Model& model) : model_(model) {
    Clear();
    model.table = this;
  }
  TopTable(const TopTable&) = delete;
  TopTable& operator=(const TopTable&) = delete;

  Entry Find(unsigned bits) {
    if (entries_[bits].node < 0) Fill(bits);
    return entries_[bits];
  }

  void Clear() {
    for (Entry& e : entries_) e.node = -1;
  }

  // Drops the entries whose bits start with the depth bits of code.
  void Drop(uint32_t code, int depth) {
    const int width = kBits - depth;
    Entry* e = &entries_[code << width];
    for (int i = 0; i < (1 << width); ++i) e[i].node = -1;
  }

 private:
  void Fill(unsigned bits) {
    int node = kRoot;
    int steps = 0;
    for (int32_t child; steps < kBits && (child = model_.child[node]) >= 0; ++steps) {
      model_.onTable[node] = 1;
      node = child + static_cast<int>((bits >> (kBits - 1 - steps)) & 1);
    }
    entries_[bits] = {static_cast<int16_t>(node), static_cast<int16_t>(steps)};
  }

  Model& model_;
  Entry entries_[1 << kBits];
};

// The code of n gives the entries that went through it. A node still marked after the entries
// over an ancestor of it were dropped may now stand deeper than the table reaches: then no entry
// goes through it.
inline void Model::Unlist(int n) {
  onTable[n] = 0;
  uint32_t code = 0;
  int depth = 0;
  for (int k = n; k != kRoot; k = parent[k]) {
    if (depth == TopTable::kBits) return;
    code |= static_cast<uint32_t>((k & 1) ^ 1) << depth;
    ++depth;
  }
  table->Drop(code, depth);
}

}  // namespace tessel::huffman
