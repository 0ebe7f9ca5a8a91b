// Throughput of the Huffman codec: encode and decode of about 1 MiB of realistic quote payload
// (444-byte records whose big-endian prices follow random walks) and of 1 MiB of random bytes,
// and BM_AgainstPlain: the library's speed over a straightforward coder of the same model
// (huffman_plain.h), both timed in turn in this process, as the counters encode_x and decode_x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "huffman_plain.h"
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

// The calling thread's CPU time: time spent descheduled by other work does not count.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each iteration encodes and decodes the payload once with each coder, and checks that both
// produce the same stream and the original bytes. The ratios are of the least thread CPU times
// seen, which other work on a shared machine disturbs least.
void BM_AgainstPlain(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& in = Payload(kind);
  std::vector<char> out(in.size());
  std::vector<uint8_t> plainOut(in.size());
  double lib[2] = {1e9, 1e9}, ref[2] = {1e9, 1e9};  // encode, decode
  auto least = [](double& best, double seconds) { best = seconds < best ? seconds : best; };
  for (auto _ : state) {
    double t = Now();
    int size = 0;
    const char* encoded = Huffman_WriteTo(in.data(), static_cast<unsigned>(in.size()), &size);
    least(lib[0], Now() - t);
    const std::vector<uint8_t> stream(encoded, encoded + size);

    t = Now();
    const std::vector<uint8_t> plainStream = plain::Encode(in.data(), in.size());
    least(ref[0], Now() - t);

    t = Now();
    const int n = Huffman_Read(out.data(), static_cast<unsigned>(out.size()), stream.data(), size);
    least(lib[1], Now() - t);

    t = Now();
    const size_t m = plain::Decode(plainStream.data(), plainStream.size(), plainOut.data(), plainOut.size());
    least(ref[1], Now() - t);

    if (stream != plainStream || n != static_cast<int>(in.size()) || m != in.size() ||
        std::memcmp(out.data(), in.data(), in.size()) != 0 ||
        std::memcmp(plainOut.data(), in.data(), in.size()) != 0) {
      state.SkipWithError("the library and the plain coder disagree");
      break;
    }
  }
  Huffman_Free();
  state.counters["encode_x"] = ref[0] / lib[0];
  state.counters["decode_x"] = ref[1] / lib[1];
  state.counters["enc_ms"] = lib[0] * 1e3;
  state.counters["dec_ms"] = lib[1] * 1e3;
  state.counters["plain_enc_ms"] = ref[0] * 1e3;
  state.counters["plain_dec_ms"] = ref[1] * 1e3;
  state.SetLabel(kind == 0 ? "quote records" : "random bytes");
}

}  // namespace

BENCHMARK(BM_AgainstPlain)->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
