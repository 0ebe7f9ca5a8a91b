// A plain, slow rendering of the codec's model (one node record per entry, linear scans, one bit
// at a time) that the tests hold the library against, so that the fast paths (runs counted at
// once, the leader counted among the nodes before it, the decoder's table of the tree's top,
// whole-byte bit I/O, chunked codes) are checked for producing the very same streams.
#pragma once
#include <cstdint>
#include <vector>

namespace reference {

struct Node {
  uint32_t weight;
  int parent;
  bool isLeaf;
  int child;
};

class Tree {
 public:
  static constexpr int kEnd = 256, kEscape = 257, kMaxWeight = 0x8000;

  Tree() : nodes_(515), leaf_(258, -1) {
    nodes_[0] = {2, -1, false, 1};
    nodes_[1] = {1, 0, true, kEnd};
    nodes_[2] = {1, 0, true, kEscape};
    leaf_[kEnd] = 1;
    leaf_[kEscape] = 2;
  }

  int leaf(int c) const { return leaf_[c]; }
  void forget(int c) { leaf_[c] = -1; }
  const Node& node(int n) const { return nodes_[n]; }
  int nextFree() const { return next_; }

  void add(int c) {
    int lightest = next_ - 1, added = next_, zero = next_ + 1;
    next_ += 2;
    nodes_[added] = nodes_[lightest];
    nodes_[added].parent = lightest;
    relink(added);
    nodes_[lightest].child = added;
    nodes_[lightest].isLeaf = false;
    nodes_[zero] = {0, lightest, true, c};
    leaf_[c] = zero;
  }

  void update(int c) {
    if (nodes_[0].weight == kMaxWeight) rebuild();
    int n = leaf_[c];
    while (n != -1) {
      nodes_[n].weight++;
      int k = n;
      while (k > 0 && nodes_[k - 1].weight < nodes_[n].weight) --k;
      if (k != n) {
        swap(k, n);
        n = k;
      }
      n = nodes_[n].parent;
    }
  }

 private:
  void relink(int n) {
    if (nodes_[n].isLeaf) {
      leaf_[nodes_[n].child] = n;
    } else {
      nodes_[nodes_[n].child].parent = n;
      nodes_[nodes_[n].child + 1].parent = n;
    }
  }

  void swap(int i, int j) {
    Node a = nodes_[i], b = nodes_[j];
    a.parent = nodes_[j].parent;
    b.parent = nodes_[i].parent;
    nodes_[i] = b;
    nodes_[j] = a;
    relink(j);
    relink(i);
  }

  void rebuild() {
    int j = next_ - 1;
    for (int i = j; i >= 0; --i)
      if (nodes_[i].isLeaf) {
        nodes_[j] = nodes_[i];
        nodes_[j].weight = (nodes_[j].weight + 1) / 2;
        --j;
      }
    for (int i = next_ - 2; j >= 0; i -= 2, --j) {
      uint32_t w = nodes_[i].weight + nodes_[i + 1].weight;
      int k = j + 1;
      while (w < nodes_[k].weight) ++k;
      --k;
      for (int m = j; m < k; ++m) nodes_[m] = nodes_[m + 1];
      nodes_[k].weight = w;
      nodes_[k].child = i;
      nodes_[k].isLeaf = false;
    }
    for (int n = next_ - 1; n >= 0; --n) relink(n);
    nodes_[0].parent = -1;
  }

  std::vector<Node> nodes_;
  std::vector<int> leaf_;
  int next_ = 3;
};

inline std::vector<uint8_t> Encode(const std::vector<uint8_t>& in) {
  Tree t;
  std::vector<uint8_t> out;
  uint8_t rack = 0, mask = 0x80;
  auto put = [&](int bit) {
    if (bit) rack |= mask;
    mask >>= 1;
    if (!mask) {
      out.push_back(rack);
      rack = 0;
      mask = 0x80;
    }
  };
  auto symbol = [&](int c) {
    int n = t.leaf(c) == -1 ? t.leaf(Tree::kEscape) : t.leaf(c);
    std::vector<int> path;
    for (; n != 0; n = t.node(n).parent) path.push_back((n & 1) == 0);
    for (auto it = path.rbegin(); it != path.rend(); ++it) put(*it);
    if (t.leaf(c) == -1) {
      for (int b = 7; b >= 0; --b) put((c >> b) & 1);
      if (c < 256) t.add(c);
    }
    t.update(c);
  };
  for (uint8_t c : in) symbol(c);
  t.forget(Tree::kEnd);
  symbol(Tree::kEnd);
  return out;
}

}  // namespace reference
