#include "tessel/huffman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "huffman_reference.h"
#include "tessel_testing/quote_payload.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& in) {
  int size = -1;
  const char* out = Huffman_WriteTo(in.data(), static_cast<unsigned>(in.size()), &size);
  EXPECT_NE(out, nullptr);
  if (!out) return {};
  return Bytes(out, out + size);
}

Bytes Decode(const Bytes& in, size_t outputLength, int* produced = nullptr) {
  Bytes out(outputLength, 0xCC);
  const int n = Huffman_Read(reinterpret_cast<char*>(out.data()), static_cast<unsigned>(outputLength),
                             in.data(), static_cast<int>(in.size()));
  if (produced) *produced = n;
  return out;
}

Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// Writes bits most significant first, as the codec does.
struct BitSink {
  Bytes bytes;
  int used = 8;
  void Put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used == 8) bytes.push_back(0), used = 0;
      if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> used);
      ++used;
    }
  }
  void PutCode(const reference::Tree& t, int node) {
    std::vector<int> path;
    for (; node != 0; node = t.node(node).parent) path.push_back((node & 1) == 0);
    for (auto it = path.rbegin(); it != path.rend(); ++it) Put(*it, 1);
  }
};

TEST(Huffman, FirstSymbolIsEscapeThenLiteral) {
  // Root children: END_OF_STREAM (bit 0), ESCAPE (bit 1). 'A' = 0x41 goes out as 1 0100 0001;
  // the end is the ESCAPE code (now 00) and 8 zero bits, whose last partial byte is dropped.
  EXPECT_EQ(Encode({0x41}), (Bytes{0xA0, 0x80}));
  const Bytes two = Encode({0x41, 0x42});
  ASSERT_GE(two.size(), 2u);
  EXPECT_EQ(two[0], 0xA0);
  EXPECT_EQ(two[1] & 0x80, 0x80);
}

TEST(Huffman, EmptyInputEncodesToTheEndMarkerOnly) {
  // ESCAPE (1) and 8 zero bits: one complete byte 0x80, the ninth bit dropped.
  EXPECT_EQ(Encode({}), (Bytes{0x80}));
}

struct Corpus {
  const char* name;
  Bytes (*make)(size_t n);
};

const Corpus kCorpora[] = {
    {"zeros", [](size_t n) { return Bytes(n, 0); }},
    {"one byte repeated", [](size_t n) { return Bytes(n, 0x5A); }},
    {"random", [](size_t n) { return Random(n, static_cast<uint32_t>(n)); }},
    {"quotes",
     [](size_t n) {
       Bytes b = tessel_testing::QuotePayload(n / tessel_testing::kQuoteRecordSize + 1);
       b.resize(n);
       return b;
     }},
    // Two symbols taking turns at the root's children, in runs long and short, so that runs stop
    // where a node would move and where the model rebuilds.
    {"runs of two bytes",
     [](size_t n) {
       std::mt19937 rng(static_cast<uint32_t>(n));
       Bytes b;
       while (b.size() < n) b.insert(b.end(), 1 + rng() % (rng() % 2 ? 5 : 3000), b.size() % 2 ? 'a' : 0);
       b.resize(n);
       return b;
     }},
    {"all byte values cycling",
     [](size_t n) {
       Bytes b(n);
       for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7);
       return b;
     }},
};

// Sizes around the word rounding of the first buffer, and past the first rebuild of the model
// (the root reaches 0x8000 after 32766 symbols).
const size_t kSizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 63, 444, 4096, 32765, 32766, 32767, 32800, 100000};

TEST(Huffman, RoundTripsAndMatchesThePlainModel) {
  for (const auto& corpus : kCorpora) {
    for (size_t n : kSizes) {
      SCOPED_TRACE(std::string(corpus.name) + ", " + std::to_string(n) + " bytes");
      const Bytes in = corpus.make(n);
      const Bytes encoded = Encode(in);
      ASSERT_EQ(encoded, reference::Encode(in));
      int produced = -1;
      const Bytes out = Decode(encoded, n, &produced);
      EXPECT_EQ(produced, static_cast<int>(n));
      ASSERT_EQ(out, in);
    }
  }
}

TEST(Huffman, IncompressibleInputOutgrowsTheFirstBuffer) {
  const Bytes in = Random(1 << 20, 7);
  const Bytes encoded = Encode(in);
  EXPECT_GT(encoded.size(), in.size() + 8);
  EXPECT_EQ(encoded, reference::Encode(in));
  EXPECT_EQ(Decode(encoded, in.size()), in);
}

TEST(Huffman, RepetitiveInputCompressesToAFewBitsPerByte) {
  const Bytes in(10000, 'x');
  EXPECT_LT(Encode(in).size(), in.size() / 4);
}

TEST(Huffman, DecodingStopsAtTheRequestedLength) {
  const Bytes in = tessel_testing::QuotePayload(20);
  const Bytes encoded = Encode(in);
  int produced = -1;
  Bytes out = Decode(encoded, 100, &produced);
  EXPECT_EQ(produced, 100);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
}

TEST(Huffman, OutputLengthZeroReturnsZeroAndWritesNothing) {
  const Bytes encoded = Encode({1, 2, 3});
  char sentinel = 'S';
  EXPECT_EQ(Huffman_Read(&sentinel, 0, encoded.data(), static_cast<int>(encoded.size())), 0);
  EXPECT_EQ(sentinel, 'S');
}

// Where input runs out, the rest of the output is zeros and still counts as produced.
TEST(Huffman, ExhaustedInputFillsZeros) {
  const Bytes in = tessel_testing::QuotePayload(30);
  const Bytes encoded = Encode(in);
  struct Case {
    const char* name;
    size_t inputBytes;
    size_t outputLength;
    size_t minDecoded;  // bytes of in that must come out before the zeros
  };
  const Case cases[] = {
      {"no input", 0, in.size(), 0},
      {"one byte, short of the first literal", 1, in.size(), 0},
      {"cut in the middle", encoded.size() / 2, in.size(), in.size() / 4},
      {"longer output than the data", encoded.size(), in.size() + 500, in.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes cut(encoded.begin(), encoded.begin() + static_cast<long>(c.inputBytes));
    int produced = -1;
    const Bytes out = Decode(cut, c.outputLength, &produced);
    EXPECT_EQ(produced, static_cast<int>(c.outputLength));
    size_t same = 0;
    while (same < in.size() && out[same] == in[same]) ++same;
    EXPECT_GE(same, c.minDecoded);
    EXPECT_LT(same, c.inputBytes < encoded.size() ? in.size() : in.size() + 1);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(same), out.end(), [](uint8_t b) { return b == 0; }))
        << "decoded prefix " << same;
  }
}

TEST(Huffman, EndOfStreamSymbolEndsDecoding) {
  // Bit 0 at the root is END_OF_STREAM: nothing produced, nothing zero-filled.
  int produced = -1;
  Bytes out = Decode({0x00, 0xFF}, 8, &produced);
  EXPECT_EQ(produced, 0);
  EXPECT_EQ(out, Bytes(8, 0xCC));
  // 'A' (1 0100 0001), then END_OF_STREAM, which after that update sits at node 2: code 1.
  out = Decode({0xA0, 0xC0}, 8, &produced);
  EXPECT_EQ(produced, 1);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], 0xCC);
}

// A stream that escapes the same byte value over and over adds a leaf each time; the node table
// holds 256 additions. The decoder stops at the 257th and fills zeros instead of running past it.
TEST(Huffman, RepeatedEscapesCannotOverrunTheNodeTable) {
  reference::Tree t;
  BitSink sink;
  for (int i = 0; i < 256; ++i) {
    sink.PutCode(t, t.leaf(reference::Tree::kEscape));
    sink.Put('A', 8);
    t.add('A');
    t.update('A');
  }
  ASSERT_EQ(t.nextFree(), 515);
  sink.PutCode(t, t.leaf(reference::Tree::kEscape));
  sink.Put('A', 8);
  sink.Put(0xFFFFFF, 24);  // plenty of bits after it
  int produced = -1;
  const Bytes out = Decode(sink.bytes, 300, &produced);
  EXPECT_EQ(produced, 300);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 256), Bytes(256, 'A'));
  EXPECT_EQ(Bytes(out.begin() + 256, out.end()), Bytes(44, 0));
}

TEST(Huffman, EncoderBufferBelongsToTheCallingThread) {
  const Bytes mine = tessel_testing::QuotePayload(3, 2, 1);
  int size = 0;
  const char* kept = Huffman_WriteTo(mine.data(), static_cast<unsigned>(mine.size()), &size);
  ASSERT_NE(kept, nullptr);
  const Bytes expected(kept, kept + size);
  std::thread other([] {
    const Bytes theirs = Random(5000, 3);
    int n = 0;
    EXPECT_NE(Huffman_WriteTo(theirs.data(), static_cast<unsigned>(theirs.size()), &n), nullptr);
    EXPECT_EQ(Huffman_Free(), 0);
  });
  other.join();
  EXPECT_EQ(Bytes(kept, kept + size), expected);
  EXPECT_EQ(Huffman_Free(), 0);
  EXPECT_EQ(Encode(mine), expected);  // usable again after Free
}

TEST(Huffman, ConcurrentCallsGiveTheSingleThreadedResults) {
  std::vector<Bytes> inputs;
  for (uint32_t i = 0; i < 4; ++i) inputs.push_back(tessel_testing::QuotePayload(40 + i, 10, i));
  inputs.push_back(Random(20000, 11));
  std::vector<Bytes> encoded;
  for (const auto& in : inputs) encoded.push_back(Encode(in));

  std::vector<int> failures(inputs.size(), 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < inputs.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        int size = 0;
        const char* out = Huffman_WriteTo(inputs[t].data(), static_cast<unsigned>(inputs[t].size()), &size);
        if (!out || Bytes(out, out + size) != encoded[t]) ++failures[t];
        Bytes back(inputs[t].size());
        Huffman_Read(reinterpret_cast<char*>(back.data()), static_cast<unsigned>(back.size()), encoded[t].data(),
                     static_cast<int>(encoded[t].size()));
        if (back != inputs[t]) ++failures[t];
      }
      Huffman_Free();
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(inputs.size(), 0));
}

}  // namespace
