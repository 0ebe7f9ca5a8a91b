// Decoder: Huffman_Read.
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "huffman_model.h"
#include "tessel/huffman.h"

namespace tessel::huffman {
namespace {

// Reads bits most significant first, taking input a whole byte (or eight) at a time. Never reads
// past the end it was given.
class BitReader {
 public:
  BitReader(const unsigned char* data, size_t size) : p_(data), end_(data + size) {}

  // The next bits left-aligned in *bits, and how many of them are valid (0 at the end).
  int Peek(uint64_t* bits) {
    if (count_ <= 56) Refill();
    *bits = bits_;
    return count_;
  }

  // Drops n <= Peek() bits.
  void Skip(int n) {
    bits_ = n == 64 ? 0 : bits_ << n;
    count_ -= n;
  }

  // The next 8 bits, or -1 when fewer are left.
  int Byte() {
    if (count_ < 8 && (Refill(), count_ < 8)) return -1;
    const int value = static_cast<int>(bits_ >> 56);
    bits_ <<= 8;
    count_ -= 8;
    return value;
  }

 private:
  // Tops the register up with whole input bytes; false when it is still empty.
  bool Refill() {
    if (end_ - p_ >= 8 && count_ <= 0) {
      uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word = (word << 8) | p_[i];
      bits_ = word;
      count_ = 64;
      p_ += 8;
      return true;
    }
    while (count_ <= 56 && p_ < end_) {
      bits_ |= static_cast<uint64_t>(*p_++) << (56 - count_);
      count_ += 8;
    }
    return count_ > 0;
  }

  const unsigned char* p_;
  const unsigned char* end_;
  uint64_t bits_ = 0;  // the next count_ bits, left-aligned; the bits below are 0
  int count_ = 0;
};

}  // namespace
}  // namespace tessel::huffman

using namespace tessel::huffman;

extern "C" int Huffman_Read(char* output, unsigned outputLength, const unsigned char* input,
                            int inputLength) {
  if (outputLength == 0 || !output || outputLength > static_cast<unsigned>(INT_MAX)) return 0;
  if (!input || inputLength < 0) inputLength = 0;

  Model model;
  model.Reset();
  BitReader in(input, static_cast<size_t>(inputLength));
  TopTable top(model);
  unsigned produced = 0;
  while (produced < outputLength) {
    // A run of the symbol whose leaf is a child of the root (the padding of records, mostly) is
    // a run of equal bits: count it at once while it leaves the tree's shape alone.
    uint64_t bits;
    int available = in.Peek(&bits);
    if (available > 0) {
      const int bit = static_cast<int>(bits >> 63);
      const int leaf = 1 + bit;
      const int32_t c = model.child[leaf];
      if (c < 0 && ~c < kEndOfStream) {
        uint32_t run = static_cast<uint32_t>(std::countl_zero(bit ? ~bits : bits));
        if (run > static_cast<uint32_t>(available)) run = static_cast<uint32_t>(available);
        if (run > outputLength - produced) run = outputLength - produced;
        const uint32_t room = model.RunRoom(leaf);
        if (run > room) run = room;
        if (run > 0) {
          std::memset(output + produced, ~c, run);
          produced += run;
          model.AddRun(leaf, run);
          in.Skip(static_cast<int>(run));
          continue;
        }
      }
    }
    // Down the tree on the peeked bits: the top through the table, the rest a bit at a time,
    // topping the bits up only when a code is longer.
    int node = kRoot;
    int used = 0;
    if (available >= TopTable::kBits) {
      const TopTable::Entry e = top.Find(static_cast<unsigned>(bits >> (64 - TopTable::kBits)));
      node = e.node;
      used = e.steps;
      bits <<= used;
    }
    int32_t child;
    while ((child = model.child[node]) >= 0) {
      if (used == available) {
        in.Skip(used);
        used = 0;
        available = in.Peek(&bits);
        if (available == 0) goto stop;
      }
      node = child + static_cast<int>(bits >> 63);
      bits <<= 1;
      ++used;
    }
    in.Skip(used);
    int symbol = ~child;
    if (symbol == kEscape) {
      symbol = in.Byte();
      // A stream that escapes byte values again and again would outgrow the node table.
      if (symbol < 0 || !model.CanAdd()) goto stop;
      model.Add(symbol);
      node = model.leaf[symbol];
    } else if (symbol == kEndOfStream) {
      return static_cast<int>(produced);
    }
    output[produced++] = static_cast<char>(symbol);
    model.UpdateLeaf(node);
  }
  return static_cast<int>(produced);

stop:
  // Out of input (or a malformed stream): the rest of the output is zeros and counts as produced.
  std::memset(output + produced, 0, outputLength - produced);
  return static_cast<int>(outputLength);
}
