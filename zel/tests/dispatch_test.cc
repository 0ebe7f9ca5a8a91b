// Dispatch by service type, argument checks, the sequence rule of real-time packets and the
// notifier's attach/detach.
#include "resolver_fixture.h"

namespace zel_test {
namespace {

// Every decoding type, the real-time packet included, returns 87 for a null buffer even with a
// nonzero length and a non-null extra, and notifies nothing.
TEST_F(ResolverTest, NullBufferIsBadArgumentForEveryDecodingHandler) {
  for (unsigned long type : {1002ul, 1006ul, 1007ul, 1010ul, 1013ul, 1015ul, 1019ul, 1029ul, 1040ul, 0x10000000ul}) {
    SCOPED_TRACE(type);
    unsigned char extra[24] = {4};
    EXPECT_EQ(CZelResolver::ZelResolver(type, nullptr, 100, extra), 87);
  }
  EXPECT_TRUE(Log().empty());
}

// Neither an unknown type nor 1027 writes into the buffer (every byte stays 0xAB), and 1027 also
// takes a null buffer.
TEST_F(ResolverTest, UnknownTypeAndModifyInfoChangeNothing) {
  unsigned char bytes[64];
  std::memset(bytes, 0xAB, sizeof bytes);
  EXPECT_EQ(CZelResolver::ZelResolver(999, bytes, sizeof bytes, nullptr), 0);
  EXPECT_EQ(CZelResolver::ZelResolver(1027, bytes, sizeof bytes, nullptr), 0);
  EXPECT_EQ(CZelResolver::ZelResolver(1027, nullptr, 0, nullptr), 0);
  for (unsigned char b : bytes) EXPECT_EQ(b, 0xAB);
  EXPECT_TRUE(Log().empty());
}

// Each fixed header is given one byte too few. No out value is written on refusal, so netId keeps
// 5.
TEST_F(ResolverTest, FixedHeadersShorterThanTheirSizeAreRefused) {
  unsigned char bytes[44] = {};
  EXPECT_EQ(CZelResolver::ZelResolver(0x10000000, bytes, 43, nullptr), 87);
  EXPECT_EQ(CZelResolver::ZelResolver(1002, bytes, 11, nullptr), 87);
  uint32_t netId = 5;
  EXPECT_EQ(CZelResolver::ZelResolver(1006, bytes, 15, &netId), 87);
  EXPECT_EQ(netId, 5u);
  EXPECT_EQ(CZelResolver::ZelResolver(1007, bytes, 15, nullptr), 87);
  EXPECT_EQ(CZelResolver::ZelResolver(1029, bytes, 15, nullptr), 87);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, DisconnectSendsMessage3) {
  EXPECT_EQ(CZelResolver::ZelResolver(0x10000001, nullptr, 0, nullptr), 0);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].code, zel::kMsgDisconnect);
  EXPECT_EQ(Log()[0].param, 0);
}

// Traces the accept-at-or-below-30 rule. 41 repeated and then 40 are dropped; 5, 6 and 3 pass
// because they are at most 30; 31 passes because it is above the last stored value, 3.
TEST_F(ResolverTest, SequenceDropsRepeatsAboveThirtyAndFollowsARestart) {
  struct Step {
    uint32_t sequence;
    bool accepted;
  };
  const Step steps[] = {{40, true}, {41, true}, {41, false}, {40, false}, {5, true}, {6, true}, {3, true}, {31, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.sequence);
    Log().clear();
    Send({Rec('*', {})}, s.sequence);
    EXPECT_EQ(Log().size(), s.accepted ? 1u : 0u);
  }
}

TEST_F(ResolverTest, RecordCountIsCappedAtTheFourThatFit) {
  Send({});  // count 0: nothing
  EXPECT_TRUE(Log().empty());
  unsigned char packet[44] = {};
  // Byte 7 is the count, here 200. Each 9-byte record starts at 8 + 9 * i, with its code one byte
  // in.
  packet[7] = 200;
  for (int i = 0; i < 4; ++i) packet[8 + 9 * i + 1] = '*';
  ASSERT_EQ(CZelResolver::ZelResolver(0x10000000, packet, sizeof packet, nullptr), 0);
  EXPECT_EQ(Codes(), std::vector<uint16_t>(4, zel::kMsgClearDay));
}

TEST_F(ResolverTest, OtherPacketKindsAndUnknownCodesAreIgnored) {
  unsigned char packet[44] = {};
  // An unrecognised packet kind, so the '*' record inside it is never decoded.
  packet[4] = 7;
  packet[7] = 1;
  packet[9] = '*';
  ASSERT_EQ(CZelResolver::ZelResolver(0x10000000, packet, sizeof packet, nullptr), 0);
  // '?' has no decoder, and the other three codes go to the empty one, so nothing is notified.
  Send({Rec('?', {1, 2, 3}), Rec('M', {}), Rec('k', {}), Rec('K', {})});
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, DetachedNotifierGetsNothing) {
  // A null notifier detaches it, so Notify returns before building any message.
  CZelResolver::AttachNotifier(nullptr);
  Send({Rec('*', {})});
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace zel_test
