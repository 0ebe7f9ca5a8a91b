// Real-time records per second through CZelResolver::ZelResolver on one thread: a store of 5,000
// stocks and a stream of 44-byte packets of four 9-byte records each (mostly 's' last prices and
// 'V' volumes, some 'f'/'v' best levels, a big frame now and then), with a notifier that counts.
// Activity follows the market's usual skew: 80% of the records concern the 500 most traded
// stocks. The Uniform run spreads them evenly over all 5,000, the worst case for the caches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "quarry/quarry.h"
#include "zel/zel.h"

namespace {

constexpr int kStocks = 5000;
constexpr size_t kPackets = 1 << 16;
constexpr unsigned long kRtPacket = 0x10000000;

uint64_t g_messages = 0;
void CountingNotifier(tagZELNOTIFYMSG*) { ++g_messages; }

void Put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

void LoadStore() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  RdmClearStockContext();
  std::vector<unsigned char> reply(16 + 444 * static_cast<size_t>(kStocks), 0);
  Put32(reply.data() + 4, kStocks);
  for (int i = 0; i < kStocks; ++i) {
    unsigned char* r = reply.data() + 16 + 444 * static_cast<size_t>(i);
    char code[16];
    std::snprintf(code, sizeof code, "%06dK", 600000 + i);
    std::memcpy(r, code, std::strlen(code));
    std::memcpy(r + 32, "01", 2);
    Put32(r + 80, static_cast<uint32_t>(i + 1));
    Put32(r + 92, 1000);  // last
    r[424] = 2;           // decimals
    r[425] = 9;
    r[426] = 30;
    r[427] = 15;
  }
  uint32_t netId = 0;
  CZelResolver::ZelResolver(1006, reply.data(), static_cast<unsigned long>(reply.size()), &netId);
  RdmSetTradeHour(10);
  RdmSetTradeMin(15);
}

void StockRecord(unsigned char* r, char code, uint16_t no, uint32_t value24, unsigned char byte7) {
  r[0] = 0;
  r[1] = static_cast<unsigned char>(code);
  r[2] = static_cast<unsigned char>(no >> 8);
  r[3] = static_cast<unsigned char>(no);
  r[4] = static_cast<unsigned char>(value24 >> 16);
  r[5] = static_cast<unsigned char>(value24 >> 8);
  r[6] = static_cast<unsigned char>(value24);
  r[7] = byte7;
  r[8] = 0;
}

struct Stream {
  std::vector<unsigned char> packets;  // kPackets x 44 bytes
  uint64_t records = 0;                // small records in the stream (big frames count one)
};

struct Mix {
  char only;     // 0: the realistic mix, else only that record code
  bool uniform;  // every stock equally active
  bool operator<(const Mix& o) const { return only != o.only ? only < o.only : uniform < o.uniform; }
};

uint16_t PickStock(std::mt19937& rng, bool uniform) {
  if (uniform || rng() % 100 >= 80) return static_cast<uint16_t>(1 + rng() % kStocks);
  return static_cast<uint16_t>(1 + rng() % (kStocks / 10));
}

Stream MakeStream(Mix mix) {
  const char only = mix.only;
  std::mt19937 rng(7);
  std::vector<uint32_t> last(kStocks + 1, 1000), volume(kStocks + 1, 0);
  Stream s;
  s.packets.assign(kPackets * 44, 0);
  for (size_t p = 0; p < kPackets; ++p) {
    unsigned char* packet = s.packets.data() + p * 44;
    if (only == 0 && p % 256 == 255) {  // an order-volume detail piece of nine entries
      packet[4] = '0';
      unsigned char* f = packet + 8;
      uint16_t no = PickStock(rng, mix.uniform);
      f[0] = 'v';
      f[1] = static_cast<unsigned char>(no >> 8);
      f[2] = static_cast<unsigned char>(no);
      f[3] = 1;
      f[5] = 9;
      f[6] = 9;
      f[7] = 1;
      f[8] = 9;
      for (int i = 0; i < 9; ++i) f[11 + 3 * i] = static_cast<unsigned char>(rng());
      s.records += 1;
      continue;
    }
    packet[7] = 4;
    for (int k = 0; k < 4; ++k) {
      unsigned char* r = packet + 8 + 9 * k;
      uint16_t no = PickStock(rng, mix.uniform);
      unsigned pick = rng() % 100;
      char code = only ? only : pick < 45 ? 's' : pick < 80 ? 'V' : pick < 90 ? 'f' : 'v';
      switch (code) {
        case 's':
          last[no] += (rng() % 3) - 1;
          StockRecord(r, 's', no, last[no], 3);  // kind 0, unit 3 (two decimals)
          break;
        case 'V': {
          volume[no] += 100 * (1 + rng() % 50);
          uint32_t v = volume[no];
          StockRecord(r, 'V', no, 0, 0);
          r[4] = static_cast<unsigned char>(v);
          r[5] = static_cast<unsigned char>(v >> 8);
          r[6] = static_cast<unsigned char>(v >> 16);
          r[7] = static_cast<unsigned char>(((v >> 24) & 0x0F) << 4 | 1);  // kind 1: volume
          break;
        }
        case 'f':
          StockRecord(r, 'f', no, last[no] + (rng() % 10), static_cast<unsigned char>(((rng() % 8) << 2) | 3));
          break;
        default:
          StockRecord(r, 'v', no, 100 * (1 + rng() % 500), static_cast<unsigned char>(4 + rng() % 8));
          break;
      }
      s.records += 1;
    }
  }
  return s;
}

void Run(benchmark::State& state, Mix mix) {
  LoadStore();
  static std::map<Mix, Stream> streams;
  auto it = streams.find(mix);
  if (it == streams.end()) it = streams.emplace(mix, MakeStream(mix)).first;
  const Stream& stream = it->second;
  std::vector<unsigned char> packets = stream.packets;
  CZelResolver::AttachNotifier(&CountingNotifier);
  // Numbers keep rising across runs, so that the resolver takes every packet.
  static uint32_t sequence = 100;
  auto pass = [&] {
    for (size_t p = 0; p < kPackets; ++p) {
      unsigned char* packet = packets.data() + p * 44;
      ++sequence;
      std::memcpy(packet, &sequence, 4);
      CZelResolver::ZelResolver(kRtPacket, packet, 44, nullptr);
    }
  };
  pass();  // the first touch of each stock's minute series allocates it: a one-off of the day
  g_messages = 0;
  for (auto _ : state) pass();
  CZelResolver::AttachNotifier(nullptr);
  const double records = static_cast<double>(stream.records) * static_cast<double>(state.iterations());
  state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
  state.counters["messages/s"] = benchmark::Counter(static_cast<double>(g_messages), benchmark::Counter::kIsRate);
}

void BM_RealTimeStream(benchmark::State& state) {
  Run(state, {0, false});
  state.SetLabel("45% s, 35% V, 10% f, 10% v, 1/256 packets a big frame");
}
void BM_RealTimeStreamUniform(benchmark::State& state) { Run(state, {0, true}); }
void BM_OnlyLastPrice(benchmark::State& state) { Run(state, {'s', false}); }
void BM_OnlyVolume(benchmark::State& state) { Run(state, {'V', false}); }
void BM_OnlyBestPrice(benchmark::State& state) { Run(state, {'f', false}); }

}  // namespace

BENCHMARK(BM_RealTimeStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealTimeStreamUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnlyLastPrice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnlyVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnlyBestPrice)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
