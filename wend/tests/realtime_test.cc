// Real-time packets over the TCP stream and as multicast datagrams on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "nyx_testing/loopback.h"
#include "platform_testing/temp_home.h"
#include "test_util.h"

using namespace wend_test;

namespace {
// A packet whose leading word is `word` in network order, followed by 40 recognisable bytes.
std::string Packet(uint32_t word) { return Be32(word) + Pattern(40, word); }

// What the resolver must see: the leading word in host order, the rest unchanged.
void ExpectPacket(const ResolverCall& call, uint32_t word) {
  EXPECT_EQ(call.code, 0x10000000u);
  ASSERT_EQ(call.data.size(), 44u);
  EXPECT_EQ(rivez::LoadHost32(reinterpret_cast<const uint8_t*>(call.data.data())), word);
  EXPECT_EQ(call.data.substr(4), Pattern(40, word));
  EXPECT_EQ(call.context, nullptr);
}

using nyx_testing::ErrorOf;
}  // namespace

TEST(RealTime, TcpPacketsArriveWholeAndInOrder) {
  Recorder recorder;
  Client client;
  client.sock.LinkToTranPktResolver(&Recorder::Callback);

  // 88 bytes at once: two packets.
  client.server.Send(Packet(1) + Packet(2));
  for (int i = 0; i < 4 && recorder.count() < 2; ++i) client.sock.ReadRtPacket();
  ASSERT_EQ(recorder.count(), 2u);
  ExpectPacket(recorder.calls()[0], 1);
  ExpectPacket(recorder.calls()[1], 2);

  // 30 bytes, then the other 14: one packet once the last byte is there.
  const std::string third = Packet(0x01020304);
  client.server.Send(third.substr(0, 30));
  ASSERT_TRUE(client.server.WaitIdle());
  std::thread reader([&] { client.sock.ReadRtPacket(); });
  EXPECT_EQ(recorder.count(), 2u);
  client.server.Send(third.substr(30));
  reader.join();
  ASSERT_EQ(recorder.count(), 3u);
  ExpectPacket(recorder.calls()[2], 0x01020304);

  // Many packets split at arbitrary places keep their order.
  std::string stream;
  for (uint32_t i = 0; i < 500; ++i) stream += Packet(1000 + i);
  client.server.Send(stream, {1, 43, 45, 100, 7, 4000, 13});
  for (int i = 0; i < 1000 && recorder.count() < 503; ++i) client.sock.ReadRtPacket();
  ASSERT_EQ(recorder.count(), 503u);
  auto calls = recorder.calls();
  for (uint32_t i = 0; i < 500; ++i) ExpectPacket(calls[3 + i], 1000 + i);
}

TEST(RealTime, TcpFeedFailureClearsTheNetId) {
  Recorder recorder;
  Client client;
  client.sock.LinkToTranPktResolver(&Recorder::Callback);
  tagRIVEZ_STKQUOHDR quo;
  quo.netId = 42;
  client.server.Send(FakeServer::Reply(1006, 0, "x"));
  ASSERT_EQ(client.sock.RtStkQuo(&quo, nullptr, 1), 0);
  ASSERT_EQ(client.sock.GetNetID(), 42u);

  // A silent feed ends with the time-out; the TCP read reports nothing to the resolver itself.
  client.sock.SetTimeout(1);
  client.server.Send(Packet(7).substr(0, 10));
  EXPECT_EQ(ErrorOf([&] { client.sock.ReadRtPacket(); }), 258u);
  EXPECT_EQ(client.sock.GetNetID(), 0u);
  EXPECT_EQ(recorder.count(), 1u);  // only the registration reply

  // A peer that closes ends it as a failure too.
  client.server.Close();
  EXPECT_EQ(ErrorOf([&] { client.sock.ReadRtPacket(); }), static_cast<unsigned>(ECONNRESET));

  client.sock.SendDisConnectMsg();
  ASSERT_EQ(recorder.count(), 2u);
  EXPECT_EQ(recorder.calls()[1].code, 0x10000001u);
  EXPECT_TRUE(recorder.calls()[1].dataWasNull);
}

TEST(RealTime, MulticastDatagramsOnLoopback) {
  const char* group = "239.255.42.99";
  Recorder recorder;
  CWendSock feed;
  feed.LinkToTranPktResolver(&Recorder::Callback);
  feed.SetMultiCast(1);
  feed.SetTimeout(5);
  EXPECT_EQ(feed.isMultiCast(), 1);
  feed.Create(SOCK_DGRAM);
  feed.Bind(static_cast<unsigned long>(INADDR_ANY), 0);
  sockaddr_in bound{};
  feed.GetSockAddr(&bound);
  ip_mreq membership{};
  inet_pton(AF_INET, group, &membership.imr_multiaddr);
  inet_pton(AF_INET, "127.0.0.1", &membership.imr_interface);
  feed.SetSockopt(IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership), sizeof membership);

  CSyncSock sender;
  sender.Create(SOCK_DGRAM);
  in_addr loopback{};
  inet_pton(AF_INET, "127.0.0.1", &loopback);
  sender.SetSockopt(IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&loopback), sizeof loopback);
  unsigned char ttl = 0;
  sender.SetSockopt(IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl), sizeof ttl);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = bound.sin_port;
  inet_pton(AF_INET, group, &to.sin_addr);

  // A 40-byte datagram is ignored, a 44-byte one delivered with its word in host order.
  const std::string packet = Packet(0xA1B2C3D4);
  sender.SendDatagram(packet.data(), 40, &to, 1);
  sender.SendDatagram(packet.data(), 44, &to, 1);
  feed.ReadUdpRtPacket();
  EXPECT_EQ(recorder.count(), 0u);
  feed.ReadUdpRtPacket();
  ASSERT_EQ(recorder.count(), 1u);
  ExpectPacket(recorder.calls()[0], 0xA1B2C3D4);

  // A 45-byte datagram ends the feed: the loss is reported at once and the net ID cleared.
  const std::string longer = packet + "x";
  sender.SendDatagram(longer.data(), 45, &to, 1);
  EXPECT_EQ(ErrorOf([&] { feed.ReadUdpRtPacket(); }), static_cast<unsigned>(EMSGSIZE));
  ASSERT_EQ(recorder.count(), 2u);
  EXPECT_EQ(recorder.calls()[1].code, 0x10000001u);
  EXPECT_EQ(feed.GetNetID(), 0u);
  sender.Close();
  feed.Close();
}

TEST(RealTime, ReadsHoldTheRequestLock) {
  // A setter from another thread waits while a read (and its callback) runs.
  Recorder recorder;
  Client client;
  client.sock.LinkToTranPktResolver(&Recorder::Callback);
  std::atomic<bool> inCallback{false}, release{false}, setterDone{false};
  recorder.onCall = [&](unsigned long, void*, unsigned long, void*) {
    inCallback = true;
    platform_testing::WaitFor([&] { return release.load(); });
  };
  client.server.Send(Packet(5));
  std::thread reader([&] { client.sock.ReadRtPacket(); });
  ASSERT_TRUE(platform_testing::WaitFor([&] { return inCallback.load(); }));
  std::thread setter([&] {
    client.sock.SetTimeout(9);
    setterDone = true;
  });
  EXPECT_FALSE(platform_testing::WaitFor([&] { return setterDone.load(); }, std::chrono::milliseconds(50)));
  release = true;
  reader.join();
  setter.join();
  EXPECT_TRUE(setterDone);
  EXPECT_EQ(client.sock.GetTimeout(), 9);
}
