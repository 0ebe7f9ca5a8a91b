// Real-time feed throughput: packets per second through CWendSock::ReadRtPacket from a loopback
// TCP peer that writes as fast as it can, into a resolver that counts the packets and checks their
// sequence; and round trips per second of the minimal exchange (keep-alive) on one connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "rivez/rivez.h"
#include "wend/wend.h"

namespace {
// A listener, a client connection and the server's end of it.
struct Link {
  // The listener binds port 0 so the system picks a free port, which GetSockAddr reads back before
  // the client connects. TCP_NODELAY on both ends keeps small keep-alive writes from being held
  // back, and the client waits at most its 10 time-out on a read.
  CSyncSock listener, server;
  CWendSock client;
  Link() {
    listener.Create(SOCK_STREAM);
    listener.Bind("127.0.0.1", 0);
    listener.Listen();
    sockaddr_in a{};
    listener.GetSockAddr(&a);
    client.Create(SOCK_STREAM);
    client.Connect("127.0.0.1", ntohs(a.sin_port));
    listener.Accept(server);
    int on = 1;
    client.SetSockopt(IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    server.SetSockopt(IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    client.SetTimeout(10);
  }
  ~Link() {
    // The benchmarks close the client themselves, so IsValidSocket keeps each socket from being
    // closed twice.
    for (CSyncSock* s : {static_cast<CSyncSock*>(&client), &server, &listener})
      if (s->IsValidSocket()) s->Close();
  }
};

// Shared between the resolver callback and BM_RtFeed, which zeroes them at each run's start;
// g_expected is the sequence number the next packet must carry.
uint32_t g_expected = 0;
uint64_t g_packets = 0;
uint64_t g_wrong = 0;

int CountPacket(unsigned long code, void* data, unsigned long length, void*) {
  // A wrong code or length counts as wrong without advancing g_expected.
  if (code != rivez::kCodeRtPacket || length != rivez::kRtPacketSize) {
    ++g_wrong;
    return 0;
  }
  if (rivez::LoadHost32(static_cast<const uint8_t*>(data)) != g_expected) ++g_wrong;
  ++g_expected;
  ++g_packets;
  return 0;
}

void BM_RtFeed(benchmark::State& state) {
  Link link;
  g_expected = 0, g_packets = 0, g_wrong = 0;
  link.client.LinkToTranPktResolver(&CountPacket);
  std::atomic<bool> stop{false};
  const int fd = link.server.GetSocket();
  std::thread writer([&] {
    constexpr size_t kPerWrite = 1024;
    std::vector<uint8_t> buf(kPerWrite * rivez::kRtPacketSize);
    // Each packet is a 4-byte sequence word and 40 bytes of its index; only the sequence words are
    // rewritten per batch, so 1,024 packets go out numbered 0-1023, then 1024-2047.
    for (size_t i = 0; i < kPerWrite; ++i) std::memset(buf.data() + i * 44 + 4, static_cast<int>(i), 40);
    uint32_t seq = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      for (size_t i = 0; i < kPerWrite; ++i) rivez::Store32(buf.data() + i * 44, seq++);
      size_t at = 0;
      while (at < buf.size()) {
        // MSG_NOSIGNAL makes a send on the closed connection return an error rather than raise
        // SIGPIPE, and that error ends the writer.
        ssize_t n = ::send(fd, buf.data() + at, buf.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
      }
    }
  });
  // The packet count comes from the resolver, not from the iterations, so the rate counts packets.
  for (auto _ : state) link.client.ReadRtPacket();
  stop = true;
  link.client.Close();  // the writer's next send fails and it ends
  writer.join();
  state.SetItemsProcessed(static_cast<int64_t>(g_packets));
  state.counters["packets/s"] = benchmark::Counter(static_cast<double>(g_packets), benchmark::Counter::kIsRate);
  state.counters["lost_or_reordered"] = static_cast<double>(g_wrong);
  // A single packet out of sequence fails the run.
  if (g_wrong) state.SkipWithError("packets lost or out of order");
}
BENCHMARK(BM_RtFeed)->UseRealTime()->MinTime(3.0);

void BM_KeepAliveRoundTrip(benchmark::State& state) {
  Link link;
  std::thread server([&] {
    uint8_t reply[rivez::kReplySize];
    rivez::ReplyHeader r;
    r.service = rivez::kKeepAlive;
    rivez::EncodeReply(r, reply);
    char request[rivez::kHeaderSize];
    try {
      for (;;) {
        // Answers every request header with the same encoded reply until Read throws once the
        // client closes.
        link.server.Read(request, sizeof request, 0);
        link.server.Write(reinterpret_cast<char*>(reply), sizeof reply, 0);
      }
    } catch (const CWinSockException&) {
    }
  });
  int64_t trips = 0;
  for (auto _ : state) {
    if (link.client.sendKeepAlive() != 0) {
      state.SkipWithError("keep-alive failed");
      break;
    }
    ++trips;
  }
  // Closing the client makes the server thread's Read throw, so join returns.
  link.client.Close();
  server.join();
  state.SetItemsProcessed(trips);
  state.counters["round_trips/s"] = benchmark::Counter(static_cast<double>(trips), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeepAliveRoundTrip)->UseRealTime()->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
