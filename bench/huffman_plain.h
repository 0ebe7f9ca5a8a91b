// A straightforward coder for the same adaptive Huffman model as tessel's, as a yardstick for
// bench_huffman: one node record per entry, a linear scan for the leader of each incremented node,
// the tree walked one bit at a time, the model updated after each symbol. Its streams are the
// library's, byte for byte (the benchmark checks).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace plain {

class Tree {
 public:
  static constexpr int kEnd = 256, kEscape = 257, kSymbols = 258, kNodes = 515;
  static constexpr uint32_t kMaxWeight = 0x8000;

  struct Node {
    uint32_t weight;
    int parent;
    int child;  // first child of an internal node, the symbol of a leaf
    bool leaf;
  };

  Tree() {
    for (int& l : leaf_) l = -1;
    node_[0] = {2, -1, 1, false};
    node_[1] = {1, 0, kEnd, true};
    node_[2] = {1, 0, kEscape, true};
    leaf_[kEnd] = 1;
    leaf_[kEscape] = 2;
  }

  int Leaf(int symbol) const { return leaf_[symbol]; }
  void Forget(int symbol) { leaf_[symbol] = -1; }
  const Node& At(int n) const { return node_[n]; }
  bool CanAdd() const { return next_ + 2 <= kNodes; }

  // Splits the lightest node into itself and a zero-weight leaf for symbol.
  void Add(int symbol) {
    const int lightest = next_ - 1, copy = next_, zero = next_ + 1;
    next_ += 2;
    node_[copy] = node_[lightest];
    node_[copy].parent = lightest;
    Relink(copy);
    node_[lightest].child = copy;
    node_[lightest].leaf = false;
    node_[zero] = {0, lightest, symbol, true};
    leaf_[symbol] = zero;
  }

  void Update(int symbol) {
    if (node_[0].weight == kMaxWeight) Rebuild();
    for (int n = leaf_[symbol]; n != -1; n = node_[n].parent) {
      const uint32_t w = ++node_[n].weight;
      int k = n;
      while (k > 0 && node_[k - 1].weight < w) --k;
      if (k != n) {
        Swap(k, n);
        n = k;
      }
    }
  }

 private:
  void Relink(int n) {
    if (node_[n].leaf) {
      leaf_[node_[n].child] = n;
    } else {
      node_[node_[n].child].parent = n;
      node_[node_[n].child + 1].parent = n;
    }
  }

  void Swap(int i, int j) {
    Node a = node_[i];
    Node b = node_[j];
    std::swap(a.parent, b.parent);
    node_[i] = b;
    node_[j] = a;
    Relink(i);
    Relink(j);
  }

  void Rebuild() {
    int j = next_ - 1;
    for (int i = j; i >= 0; --i) {
      if (node_[i].leaf) {
        node_[j] = node_[i];
        node_[j].weight = (node_[j].weight + 1) / 2;
        --j;
      }
    }
    for (int i = next_ - 2; j >= 0; i -= 2, --j) {
      const uint32_t w = node_[i].weight + node_[i + 1].weight;
      int k = j + 1;
      while (w < node_[k].weight) ++k;
      --k;
      for (int m = j; m < k; ++m) node_[m] = node_[m + 1];
      node_[k] = {w, 0, i, false};
    }
    for (int n = next_ - 1; n >= 0; --n) Relink(n);
    node_[0].parent = -1;
  }

  Node node_[kNodes];
  int leaf_[kSymbols];
  int next_ = 3;
};

inline std::vector<uint8_t> Encode(const uint8_t* in, size_t size) {
  Tree t;
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 16);
  int rack = 0, mask = 0x80;
  auto put = [&](int bit) {
    if (bit) rack |= mask;
    if ((mask >>= 1) == 0) {
      out.push_back(static_cast<uint8_t>(rack));
      rack = 0;
      mask = 0x80;
    }
  };
  auto code = [&](int n) {
    int path[Tree::kNodes];
    int depth = 0;
    for (; n != 0; n = t.At(n).parent) path[depth++] = (n & 1) == 0;
    while (depth > 0) put(path[--depth]);
  };
  auto symbol = [&](int c) {
    if (t.Leaf(c) != -1) {
      code(t.Leaf(c));
    } else {
      code(t.Leaf(Tree::kEscape));
      for (int b = 7; b >= 0; --b) put((c >> b) & 1);
      if (c < Tree::kEnd) t.Add(c);
    }
  };
  for (size_t i = 0; i < size; ++i) {
    symbol(in[i]);
    t.Update(in[i]);
  }
  t.Forget(Tree::kEnd);
  symbol(Tree::kEnd);
  return out;
}

// Decodes into out (size bytes); returns the bytes produced before END_OF_STREAM or the end of
// the input.
inline size_t Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t size) {
  Tree t;
  size_t pos = 0;
  int mask = 0;
  auto bit = [&]() -> int {
    if (mask == 0) {
      if (pos == inSize) return -1;
      mask = 0x80;
      ++pos;
    }
    const int b = (in[pos - 1] & mask) != 0;
    mask >>= 1;
    return b;
  };
  size_t produced = 0;
  while (produced < size) {
    int n = 0;
    while (!t.At(n).leaf) {
      const int b = bit();
      if (b < 0) return produced;
      n = t.At(n).child + b;
    }
    int c = t.At(n).child;
    if (c == Tree::kEnd) return produced;
    if (c == Tree::kEscape) {
      c = 0;
      for (int i = 0; i < 8; ++i) {
        const int b = bit();
        if (b < 0 || !t.CanAdd()) return produced;
        c = (c << 1) | b;
      }
      t.Add(c);
    }
    out[produced++] = static_cast<uint8_t>(c);
    t.Update(c);
  }
  return produced;
}

}  // namespace plain
