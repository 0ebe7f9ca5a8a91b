// Encoder: Huffman_WriteTo and Huffman_Free.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "huffman_model.h"
#include "tessel/huffman.h"

namespace tessel::huffman {
namespace {

// The encoder's output buffer, one per thread.
struct OutputBuffer {
  char* data = nullptr;
  size_t capacity = 0;
  OutputBuffer() = default;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { std::free(data); }
  void Release() {
    std::free(data);
    data = nullptr;
    capacity = 0;
  }
};
thread_local OutputBuffer tOutput;

// Writes bits most significant first into the thread's buffer, growing it as needed (starting at
// the customary (length rounded down to 4) + 8 bytes). Only complete bytes are kept.
class BitWriter {
 public:
  explicit BitWriter(OutputBuffer& out) : out_(out) {}

  // Room for `bits` more bits plus the pending partial byte; false when it cannot be had.
  bool Reserve(size_t bits) {
    // The byte count is reported as an int.
    constexpr size_t kLimit = static_cast<size_t>(INT_MAX);
    const size_t need = size_ + (bits + 7) / 8 + 16;
    if (need > kLimit) return false;
    if (need <= out_.capacity) return true;
    size_t capacity = out_.capacity < 64 ? 64 : out_.capacity;
    while (capacity < need) capacity *= 2;
    if (capacity > kLimit) capacity = kLimit;
    void* grown = std::realloc(out_.data, capacity);
    if (!grown) return false;
    out_.data = static_cast<char*>(grown);
    out_.capacity = capacity;
    return true;
  }

  // Appends the low `count` bits of code (count <= 32).
  void Put(uint32_t code, int count) {
    pending_ = (pending_ << count) | code;
    pendingBits_ += count;
    while (pendingBits_ >= 8) {
      pendingBits_ -= 8;
      out_.data[size_++] = static_cast<char>(pending_ >> pendingBits_);
    }
  }

  // Appends count copies of bit; the caller has reserved room for them.
  void PutRun(int bit, uint32_t count) {
    const uint32_t ones = bit ? 0xFFFFFFFFu : 0;
    for (; count >= 32; count -= 32) Put(ones, 32);
    if (count > 0) Put(ones >> (32 - count), static_cast<int>(count));
  }

  size_t size() const { return size_; }

 private:
  OutputBuffer& out_;
  size_t size_ = 0;
  uint64_t pending_ = 0;  // only the low pendingBits_ (< 8 between calls) bits matter
  int pendingBits_ = 0;
};

// Writes the code of `node`: the path from the root down, a node at an even index giving 1 and a
// node at an odd index 0. The path is gathered leaf first in 32-bit chunks, then written root first.
bool PutCode(const Model& model, int node, BitWriter& out) {
  uint32_t chunks[(kNodes + 31) / 32];
  int chunk = 0;
  int bits = 0;  // bits in chunks[chunk]
  uint32_t code = 0;
  while (node != kRoot) {
    if (bits == 32) {
      chunks[chunk++] = code;
      code = 0;
      bits = 0;
    }
    code |= static_cast<uint32_t>((node & 1) ^ 1) << bits;
    ++bits;
    node = model.parent[node];
  }
  if (!out.Reserve(static_cast<size_t>(chunk) * 32 + bits + 8)) return false;
  out.Put(code, bits);
  while (chunk > 0) out.Put(chunks[--chunk], 32);
  return true;
}

// Encodes one symbol; a symbol that has not occurred goes out as the ESCAPE code and its 8 low
// bits, and joins the model (byte values only).
bool EncodeSymbol(Model& model, int symbol, BitWriter& out) {
  const int node = model.leaf[symbol];
  if (node != -1) return PutCode(model, node, out);
  if (!PutCode(model, model.leaf[kEscape], out)) return false;
  out.Put(static_cast<uint32_t>(symbol) & 0xFF, 8);
  if (symbol < kEndOfStream) model.Add(symbol);
  return true;
}

}  // namespace
}  // namespace tessel::huffman

using namespace tessel::huffman;

extern "C" const char* Huffman_WriteTo(const unsigned char* input, unsigned length, int* outputLength) {
  if (outputLength) *outputLength = 0;
  tOutput.Release();
  if (!input && length > 0) return nullptr;
  tOutput.capacity = static_cast<size_t>(length & ~3u) + 8;
  tOutput.data = static_cast<char*>(std::malloc(tOutput.capacity));
  if (!tOutput.data) {
    tOutput.capacity = 0;
    return nullptr;
  }

  Model model;
  model.Reset();
  BitWriter out(tOutput);
  for (unsigned i = 0; i < length;) {
    const int c = input[i];
    // A run of the symbol whose leaf is a child of the root goes out as a run of its one-bit
    // code, as far as it leaves the tree's shape alone.
    const int leaf = model.leaf[c];
    if (leaf == 1 || leaf == 2) {
      const uint32_t room = model.RunRoom(leaf);
      uint32_t run = 0;
      while (run < room && i + run < length && input[i + run] == c) ++run;
      if (run > 0) {
        if (!out.Reserve(run)) {
          tOutput.Release();
          return nullptr;
        }
        out.PutRun(leaf - 1, run);
        model.AddRun(leaf, run);
        i += run;
        continue;
      }
    }
    if (!EncodeSymbol(model, c, out)) {
      tOutput.Release();
      return nullptr;
    }
    model.Update(c);
    ++i;
  }
  // The end: END_OF_STREAM is sent as if it had not occurred, i.e. the ESCAPE code and 8 zero bits.
  model.leaf[kEndOfStream] = -1;
  if (!EncodeSymbol(model, kEndOfStream, out)) {
    tOutput.Release();
    return nullptr;
  }
  if (outputLength) *outputLength = static_cast<int>(out.size());
  return tOutput.data;
}

extern "C" int Huffman_Free() {
  tOutput.Release();
  return 0;
}
