// Throughput of the Huffman codec: encode and decode of about 1 MiB of realistic quote payload
// (444-byte records whose big-endian prices follow random walks) and of 1 MiB of random bytes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tessel/huffman.h"
#include "tessel_testing/quote_payload.h"

namespace {

const std::vector<uint8_t>& Payload(int kind) {
  static const std::vector<uint8_t> quotes = tessel_testing::QuotePayload((1 << 20) / tessel_testing::kQuoteRecordSize);
  static const std::vector<uint8_t> random = [] {
    std::mt19937 rng(42);
    std::vector<uint8_t> b(1 << 20);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
  }();
  return kind == 0 ? quotes : random;
}

void Label(benchmark::State& state, int kind, size_t encoded) {
  const auto& in = Payload(kind);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(encoded) / static_cast<double>(in.size());
  state.SetLabel(kind == 0 ? "quote records" : "random bytes");
}

void BM_Encode(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& in = Payload(kind);
  int size = 0;
  for (auto _ : state) {
    const char* out = Huffman_WriteTo(in.data(), static_cast<unsigned>(in.size()), &size);
    benchmark::DoNotOptimize(out);
  }
  Huffman_Free();
  Label(state, kind, static_cast<size_t>(size));
}

void BM_Decode(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& in = Payload(kind);
  int size = 0;
  const char* encoded = Huffman_WriteTo(in.data(), static_cast<unsigned>(in.size()), &size);
  const std::vector<uint8_t> stream(encoded, encoded + size);
  Huffman_Free();
  std::vector<char> out(in.size());
  for (auto _ : state) {
    const int n = Huffman_Read(out.data(), static_cast<unsigned>(out.size()), stream.data(), size);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  Label(state, kind, stream.size());
}

}  // namespace

BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
