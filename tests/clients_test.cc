// Fifty clients at once: each logs in, queries the stock table, registers for quotes and reads
// its own gap-free feed, while the server lists all fifty feeds.
#include <barrier>
#include <cstdlib>
#include <thread>

#include "rivez/rivez.h"
#include "support/e2e_fixture.h"
#include "wend/wend_sock.h"

namespace e2e {
namespace {

// One thread's result, read by the main thread only after join; an empty failure means every step
// and every packet succeeded.
struct Client {
  std::string failure;
  uint32_t netId = 0;
  uint32_t packets = 0;
  size_t stocks = 0;
};

// Reads `count` real-time packets from a registered connection, checking that they are numbered
// 1, 2, 3, ...
std::string ReadPackets(CWendSock& sock, uint32_t count, uint32_t& read) {
  // Receive can split or join packets at any byte, so bytes pile up here, only whole kRtPacketSize
  // packets are consumed and any tail waits for the next read.
  std::vector<char> buffer;
  char chunk[4096];
  while (read < count) {
    const int n = sock.Receive(chunk, sizeof chunk, 30);
    if (n <= 0) return "the feed ended";
    buffer.insert(buffer.end(), chunk, chunk + n);
    size_t at = 0;
    for (; read < count && at + rivez::kRtPacketSize <= buffer.size(); at += rivez::kRtPacketSize) {
      // Each packet starts with its 32-bit sequence number; with read at 0 the next must be 1, and
      // any skip or repeat stops with both numbers named.
      const uint32_t sequence = rivez::Load32(reinterpret_cast<const uint8_t*>(&buffer[at]));
      if (sequence != read + 1) return "packet " + std::to_string(sequence) + " after " + std::to_string(read);
      ++read;
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return "";
}

// Takes the server's registration id from the quote reply into the connection's net ID.
int KeepRegistrationId(unsigned long code, void* data, unsigned long length, void* netId) {
  // Only a quote reply of at least four bytes carries the id; every other packet is left alone and
  // 0 is returned.
  if (code == rivez::kRtStkQuo && data && length >= 4 && netId)
    *static_cast<uint32_t*>(netId) = rivez::Load32(static_cast<const uint8_t*>(data));
  return 0;
}

class ClientsTest : public E2eTest {};

TEST_F(ClientsTest, FiftyClientsAtOnceAreAllServed) {
  constexpr int kClients = 50;
  constexpr uint32_t kPackets = 100;
  Simulator sim(simDir, {"--start", "09:30:00", "--speed", "5"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  // The simulator's own count of securities, which each client's stock table must match.
  const size_t universe = DumpCodes(sim.Dump()).size();

  std::vector<Client> clients(kClients);
  std::barrier start(kClients);
  // reading counts threads finished with their feed, whether or not they failed; release keeps
  // every socket open until the main thread has dumped the server, so all fifty feeds are listed.
  std::atomic<int> reading{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      Client& c = clients[static_cast<size_t>(i)];
      CWendSock sock;
      start.arrive_and_wait();  // every client connects at the same moment
      try {
        sock.LinkToTranPktResolver(&KeepRegistrationId);
        sock.SetTimeout(60);
        sock.Create(SOCK_STREAM);
        sock.Connect("127.0.0.1", sim.port());
        int rc = sock.ActionLog(0, "demo", "demo");
        unsigned char* table = nullptr;
        unsigned long length = 0;
        if (rc == 0) rc = sock.QueryStockByGroupID(0xFFFF, 4, &table, &length);
        std::free(table);
        // The length stays zero when the query is skipped after a failed login, giving zero
        // stocks.
        c.stocks = length / rivez::kTsd04Size;
        tagRIVEZ_STKQUOHDR header;
        header.flags[0] = header.flags[1] = header.flags[2] = 1;
        if (rc == 0) rc = sock.RtStkQuo('A', 1, "demo", "demo", &header, nullptr);
        if (rc != 0) {
          c.failure = "request failed: " + std::to_string(rc);
        } else {
          c.netId = sock.GetNetID();
          c.failure = ReadPackets(sock, kPackets, c.packets);
        }
      } catch (const CWinSockException& e) {
        c.failure = "socket error " + std::to_string(e.GetErrorNo());
      }
      // Counted on every path, so the main thread's wait ends even when a client fails.
      ++reading;
      WaitFor([&] { return release.load(); }, 120s);
      try {
        if (sock.IsValidSocket()) {
          sock.CloseSrv();
          sock.Close();
        }
      } catch (const CWinSockException&) {
      }
    });
  }
  // The dump is taken while every client still holds its connection; release comes only after it,
  // and results are read only after join.
  const bool allRead = WaitFor([&] { return reading.load() == kClients; }, 120s);
  const nlohmann::json dump = sim.Dump();
  release = true;
  for (auto& t : threads) t.join();
  ASSERT_TRUE(allRead);

  for (int i = 0; i < kClients; ++i) {
    const Client& c = clients[static_cast<size_t>(i)];
    SCOPED_TRACE("client " + std::to_string(i));
    EXPECT_EQ(c.failure, "");
    EXPECT_EQ(c.stocks, universe);
    EXPECT_EQ(c.packets, kPackets);
    EXPECT_NE(c.netId, 0u);
    EXPECT_GE(FeedSequence(dump, c.netId), kPackets) << "the server lists the client's feed";
  }
  ASSERT_TRUE(dump.is_object());
  // The server lists exactly one feed per client.
  EXPECT_EQ(dump["feeds"].size(), static_cast<size_t>(kClients));
}

}  // namespace
}  // namespace e2e
