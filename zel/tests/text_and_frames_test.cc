// News assembled from 'L'/'l' records, long texts from big frames, and the big frames about one
// stock: match-detail ticks, order-volume detail pieces, the alert and the 'P' record.
#include "resolver_fixture.h"

namespace zel_test {
namespace {

using Codes_ = std::vector<uint16_t>;

// Sends text as an 'L' start announcing `announced` bytes, 'l' pieces of six bytes and an 'L' end
// with type byte `type`.
void SendNews(const std::string& text, unsigned type, size_t announced) {
  // The announced length is split big-endian over two bytes, high then low; kNews is 71 bytes, so
  // it goes out as 0 and 71.
  Send({Rec('L', {'0', '1', '2', static_cast<unsigned>(announced >> 8), static_cast<unsigned>(announced & 0xFF), 'x'})});
  for (size_t i = 0; i < text.size(); i += 6) {
    auto r = Rec('l', {});
    // Each piece carries at most six bytes from offset 2, and the last one copies only what is
    // left: 71 bytes make eleven full pieces and a 5-byte tail.
    std::memcpy(r.data() + 2, text.data() + i, std::min<size_t>(6, text.size() - i));
    Send({r});
  }
  // The end record uses '999' and puts the news type byte in its last field, which the announced
  // message echoes back.
  Send({Rec('L', {'9', '9', '9', 0, 0, type})});
}

const std::string kNews = "K7.SRC.T.CN.P.TXT.600000K.\r\n03/15/2024  10:11:12\r\nHeadline\r\nBody text\r\n";

TEST_F(ResolverTest, NewsFromRecordsIsImportedAndAnnouncedWithItsRow) {
  // One item is already in the directory, so the received text lands at row 1.
  CNewsDir::import("K0.\r\n", 5);  // an earlier item: the new one is row 1
  SendNews(kNews, 'A', kNews.size());
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].code, zel::kMsgNews);
  // The param packs the type byte into the low 8 bits and the row above them: 'A' | (1 << 8) =
  // 0x141.
  EXPECT_EQ(Log()[0].param, 'A' | (1 << 8));
  char head[32];
  CNewsDir::getHeadAtKey("K7", head, sizeof head);
  EXPECT_STREQ(head, "Headline");

  Log().clear();
  // The announced 33 equals this text's length. Type '4' switches the message to kMsgNews4, and
  // the row is 2 because two items now precede it.
  SendNews("K8.\r\n01/02/2024  00:00:00\r\nFour\r\n", '4', 33);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].code, zel::kMsgNews4);
  EXPECT_EQ(Log()[0].param, '4' | (2 << 8));
}

TEST_F(ResolverTest, TitledNewsGoesToTheNotice) {
  // A text whose dotted first line names a teacher type goes to the notice instead of the news
  // directory. Its title comes from the second line, which is why the item count stays 0.
  const std::string notice = "a.b.c.TEACHER.GOLD.\r\nThe title\r\nhttp://127.0.0.1/n\r\n";
  SendNews(notice, 'Z', notice.size());
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].code, zel::kMsgNews);
  EXPECT_EQ(Log()[0].param, 'Z');
  char text[64];
  RdmGetFenwaNewsTeacherType(text, sizeof text);
  EXPECT_STREQ(text, "TEACHER");
  RdmGetFenwaLastNewsTitle(text, sizeof text);
  EXPECT_STREQ(text, "The title");
  EXPECT_EQ(CNewsDir::getCount(), 0u);
}

TEST_F(ResolverTest, PendingNewsNeverGrowsPastItsAnnouncedLength) {
  // Announces 12 bytes, "K7.SRC.T.CN.", and sends the whole block: the rest is dropped.
  SendNews(kNews, 'A', 12);
  // Only the announced 12 bytes, "K7.SRC.T.CN.", are kept. The item is still imported at row 0
  // with its nation field.
  ASSERT_EQ(CNewsDir::getIndexAtKey("K7"), 0);
  char text[16];
  EXPECT_GT(CNewsDir::getNationAtKey("K7", text, sizeof text), 0u);
  EXPECT_STREQ(text, "CN");
  // With no headline line kept, the head getter reports 1.
  EXPECT_EQ(CNewsDir::getHeadAtKey("K7", text, sizeof text), 1u);  // no headline arrived
  unsigned short year = 1;
  CNewsDir::getDTAtKey("K7", &year, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The date line was cut off, so the year is written back as 0 over the preset 1.
  EXPECT_EQ(year, 0);
}

TEST_F(ResolverTest, NewsRecordsWithoutAPendingTextAreIgnored) {
  // Pieces and an end that arrive with no start before them are dropped, without a message or an
  // import.
  Send({Rec('l', {'a', 'b', 'c', 'd', 'e', 'f'}), Rec('L', {'9', '9', '9', 0, 0, 'A'})});
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(CNewsDir::getCount(), 0u);
}

TEST_F(ResolverTest, ASecondStartDoesNotReplaceAPendingNewsText) {
  const std::string a = "KA.\r\n";
  // Announces 5 bytes, the length of "KA.\r\n".
  Send({Rec('L', {'0', '0', '1', 0, 5, 'x'})});
  Send({Rec('L', {'0', '0', '2', 0, 5, 'x'})});  // ignored
  auto piece = Rec('l', {});
  std::memcpy(piece.data() + 2, a.data(), a.size());
  Send({piece, Rec('L', {'9', '9', '9', 0, 0, 'A'})});
  EXPECT_EQ(CNewsDir::getIndexAtKey("KA"), 0);
  // Only one text was pending, so the end produces exactly one news message.
  EXPECT_EQ(Codes(), Codes_{zel::kMsgNews});
}

// Big frames are 36 zeroed bytes with the frame letter at byte 0.
std::vector<unsigned char> Frame(char letter) {
  std::vector<unsigned char> f(36, 0);
  f[0] = static_cast<unsigned char>(letter);
  return f;
}

TEST_F(ResolverTest, LongTextFirstFormAssemblesHeaderAndText) {
  const std::string text = "This long text spans two frames.";  // 32 bytes
  auto start = Frame('C');
  // Bytes 1 to 14 carry header values 0xA1..0xAE, and byte 15 holds the form byte 'k'. The text
  // length follows at byte 16.
  for (int i = 1; i <= 14; ++i) start[i] = static_cast<unsigned char>(0xA0 + i);
  start[15] = 'k';
  Put16(start.data() + 16, static_cast<uint32_t>(text.size()));
  SendFrame(start);
  // Padding to 63 bytes gives three 21-byte pieces, while the 32-byte text needs only two. The
  // extra piece checks that nothing is kept past the announced length.
  const std::string padded = text + std::string(63 - text.size(), '#');
  for (size_t at = 0; at < padded.size(); at += 21) {  // one piece more than the text needs
    // The first piece is 'c' and later ones are 'r'. Each carries 21 text bytes from offset 15.
    auto piece = Frame(at == 0 ? 'c' : 'r');
    std::memcpy(piece.data() + 15, padded.data() + at, 21);
    SendFrame(piece);
  }
  EXPECT_TRUE(Log().empty());
  // This form has no end marker: the pending text is handed over only when another start frame
  // arrives.
  SendFrame(Frame('R'));  // the next start ends it
  ASSERT_EQ(Codes(), Codes_{zel::kMsgLongText});
  const auto& block = Log()[0].record;
  // A block is a 22-byte header, a 4-byte host-order length and the text, here 58 bytes.
  ASSERT_EQ(block.size(), 26 + text.size());
  const std::vector<unsigned char> header(block.begin(), block.begin() + 22);
  // The 14 header bytes are spread as 4, four zeros, 7, a zero, 3 and a zero, then the start
  // letter and the form byte.
  const std::vector<unsigned char> expected = {0xA1, 0xA2, 0xA3, 0xA4, 0, 0, 0, 0, 0xA5, 0xA6, 0xA7,
                                               0xA8, 0xA9, 0xAA, 0xAB, 0, 0xAC, 0xAD, 0xAE, 0, 'C', 'k'};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(Host32(block.data() + 22), text.size());
  EXPECT_EQ(std::string(block.begin() + 26, block.end()), text);
  Log().clear();
  // A 'c' with nothing pending is ignored. A 'C' with length 0 starts no text, so the second 'C'
  // has nothing to end.
  SendFrame(Frame('c'));  // nothing pending any more
  SendFrame(Frame('C'));  // length 0 starts nothing
  SendFrame(Frame('C'));
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, LongTextSecondFormEndsWithNine) {
  const std::string text = "Eighteen per frame, two frames here.";  // 36 bytes
  auto start = Frame('E');
  // Bytes 1 to 17 are header values, byte 18 is the form '1' and the length sits at byte 19.
  for (int i = 1; i <= 17; ++i) start[i] = static_cast<unsigned char>(i);
  start[18] = '1';
  Put16(start.data() + 19, static_cast<uint32_t>(text.size()));
  SendFrame(start);
  auto other = start;
  other[1] = 0xEE;
  SendFrame(other);  // a start while a text is pending is ignored
  // The 36-byte text goes as two 'f' pieces of 18 bytes, each at offset 18.
  for (size_t at = 0; at < text.size(); at += 18) {
    auto piece = Frame('f');
    std::memcpy(piece.data() + 18, text.data() + at, 18);
    SendFrame(piece);
  }
  auto end = Frame('F');
  // An 'F' frame with '9' at byte 18 ends the pending text of this form.
  end[18] = '9';
  SendFrame(end);
  ASSERT_EQ(Codes(), Codes_{zel::kMsgLongText});
  const auto& block = Log()[0].record;
  const std::vector<unsigned char> header(block.begin(), block.begin() + 22);
  // The 17 header bytes are spread as 7, a zero, 7, a zero, 3 and a zero, followed by 'E' and the
  // form byte.
  const std::vector<unsigned char> expected = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12, 13, 14, 0, 15, 16, 17, 0, 'E', '1'};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(std::string(block.begin() + 26, block.end()), text);
  Log().clear();
  SendFrame(end);  // nothing pending
  // A start with form '2' is not taken, so the following end has nothing to hand over.
  auto bad = start;
  bad[18] = '2';
  SendFrame(bad);
  SendFrame(end);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, EndMarkersDropAPendingTextOfTheOtherKind) {
  // A news text ended by a long-text frame: never handed over as a long-text block.
  Send({Rec('L', {'0', '0', '1', 0, 4, 'x'}), Rec('l', {'K', 'B', '.', '\r', '\n', 0})});
  // A pending 4-byte news text is dropped by a long-text start frame.
  SendFrame(Frame('C'));
  Send({Rec('l', {'z', 'z'}), Rec('L', {'9', '9', '9', 0, 0, 'A'})});  // nothing pending any more
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(CNewsDir::getCount(), 0u);

  // A long text ended by a news end record: not imported as news; news pieces do not extend it.
  auto start = Frame('E');
  // Form '0' with length 4 starts a long text, which the news end record below then drops.
  start[18] = '0';
  Put16(start.data() + 19, 4);
  SendFrame(start);
  Send({Rec('l', {'K', 'C', '.', '\r', '\n', 0}), Rec('L', {'9', '9', '9', 0, 0, 'A'})});
  auto end = Frame('E');
  end[18] = '9';
  // Nothing is pending here any more, so this frame yields no message.
  SendFrame(end);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(CNewsDir::getCount(), 0u);
}

TEST_F(ResolverTest, MatchDetailTickIsAddedWithThePriceRaisedToTheWireDecimals) {
  int h = Handle(kStockA);  // 2 decimals
  auto f = Frame('s');
  Put16(f.data() + 1, kStockA.no);
  // The time is a 24-bit big-endian hhmmss value: 93005 reads as 9:30:05.
  f[3] = 0x01;  // 93005 = 0x016B4D
  f[4] = 0x6B;
  f[5] = 0x4D;
  Put32(f.data() + 6, 1234);
  // The wire has 4 decimals and the stock 2, so the price is scaled by 10^2: 1234 becomes 123400.
  f[10] = 4;  // two more than the stock: x100
  Put32(f.data() + 11, 300);
  Put32(f.data() + 16, 77);
  SendFrame(f);
  ASSERT_EQ(RdmGetStockMatchDetailCount(h), 1u);
  EXPECT_EQ(RdmGetStockMatchDetailHourAtIter(h, 0), 9);
  EXPECT_EQ(RdmGetStockMatchDetailMinAtIter(h, 0), 30);
  EXPECT_EQ(RdmGetStockMatchDetailSecAtIter(h, 0), 5);
  EXPECT_EQ(RdmGetStockMatchDetailLastAtIter(h, 0), 123400);
  EXPECT_EQ(RdmGetStockMatchDetailVolAtIter(h, 0), 300);
  ASSERT_EQ(Codes(), Codes_{zel::kMsgMatchDetail});
  EXPECT_EQ(Log()[0].param, h);
  // A frame for an unknown stock number adds nothing, and the log keeps its one entry.
  Put16(f.data() + 1, kUnknownNo);
  SendFrame(f);
  EXPECT_EQ(Log().size(), 1u);
}

// One 'v' piece: side, wanted (16-bit and byte), first position, entries.
std::vector<unsigned char> VolPiece(uint16_t no, unsigned side, unsigned wanted, unsigned first,
                                    const std::vector<uint32_t>& entries) {
  // Entries are 3 bytes big-endian from offset 9. Nine entries fill the frame exactly: 9 + 27 =
  // 36.
  auto f = Frame('v');
  Put16(f.data() + 1, no);
  f[3] = static_cast<unsigned char>(side);
  Put16(f.data() + 4, wanted);
  f[6] = static_cast<unsigned char>(wanted);
  f[7] = static_cast<unsigned char>(first);
  f[8] = static_cast<unsigned char>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    f[9 + 3 * i] = static_cast<unsigned char>(entries[i] >> 16);
    f[10 + 3 * i] = static_cast<unsigned char>(entries[i] >> 8);
    f[11 + 3 * i] = static_cast<unsigned char>(entries[i]);
  }
  return f;
}

TEST_F(ResolverTest, VolumeDetailOfSixtyEntriesKeepsTheFirstFifty) {
  int h = Handle(kStockA);
  // Pieces start at positions 1, 10, ..., 55, and the last one holds the six entries 55..60.
  for (unsigned first = 1; first <= 60; first += 9) {
    std::vector<uint32_t> entries;
    for (unsigned p = first; p < first + 9 && p <= 60; ++p) entries.push_back(1000 + p);
    SendFrame(VolPiece(kStockA.no, 1, 60, first, entries));
    // Only the piece that reaches position 60 may produce the message, so every earlier piece must
    // leave the log empty.
    if (first + entries.size() <= 60) {
      EXPECT_TRUE(Log().empty()) << first;
    }
  }
  ASSERT_EQ(Codes(), Codes_{zel::kMsgBidVolDetail});
  EXPECT_EQ(Log()[0].param, h);
  // Of the 60 wanted entries only positions 1 to 50 are stored, with values 1001 to 1050.
  ASSERT_EQ(RdmGetBidVolDetailCount(h), 50u);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(h, 0), 1001);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(h, 49), 1050);
  EXPECT_EQ(RdmGetAskedVolDetailCount(h), 0u);
}

TEST_F(ResolverTest, VolumeDetailSidesAndEdgeCounts) {
  int h = Handle(kStockA);
  // A preset entry at index 5 shows that the old detail is cleared before new entries are written.
  RdmSetAskedVolDetailAtIndex(h, 5, 99);
  // Side 33 selects the asked side.
  SendFrame(VolPiece(kStockA.no, 33, 2, 1, {7, 8}));
  EXPECT_EQ(Codes(), Codes_{zel::kMsgAskedVolDetail});
  ASSERT_EQ(RdmGetAskedVolDetailCount(h), 2u);  // emptied, then refilled
  EXPECT_EQ(RdmGetAskedVolDetailAtIndex(h, 1), 8);

  Log().clear();
  // With zero wanted, the detail is complete at once, and the message arrives with a count of 0.
  SendFrame(VolPiece(kStockA.no, 1, 0, 1, {}));  // nothing wanted: an empty detail
  EXPECT_EQ(Codes(), Codes_{zel::kMsgBidVolDetail});
  EXPECT_EQ(RdmGetBidVolDetailCount(h), 0u);

  Log().clear();
  // Side 2 is neither bid nor asked, so this piece adds nothing and sends no message.
  SendFrame(VolPiece(kStockA.no, 2, 1, 1, {5}));  // unknown side
  auto f = VolPiece(kStockA.no, 1, 9, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The count byte claims 200, but only nine 3-byte entries fit in the frame.
  f[8] = 200;  // more entries than fit: nine are read
  SendFrame(f);
  EXPECT_EQ(Codes(), Codes_{zel::kMsgBidVolDetail});
  EXPECT_EQ(RdmGetBidVolDetailCount(h), 9u);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(h, 8), 9);
}

TEST_F(ResolverTest, AlertRecordLayout) {
  auto f = Frame('V');
  Put16(f.data() + 1, 0x1234);
  f[3] = 0x02;  // 14:05:06 as 140506 = 0x0224DA
  f[4] = 0x24;
  f[5] = 0xDA;
  Put32(f.data() + 6, 0x01020304);
  // The byte splits 2/3/3 into 10|101|110, giving high 2, mid 5 and low 6.
  f[10] = 0b10101110;
  Put32(f.data() + 11, 0x0A0B0C0D);
  for (int i = 15; i <= 22; ++i) f[i] = static_cast<unsigned char>(0x50 + i);
  // The 12-byte space-padded text is stored trimmed to "BIG ORDER" and zero-terminated, with zeros
  // through offset 15.
  std::memcpy(f.data() + 23, "BIG ORDER   ", 12);
  SendFrame(f);
  ASSERT_EQ(Codes(), Codes_{zel::kMsgAlert});
  const auto& r = Log()[0].record;
  namespace a = zel::alert;
  EXPECT_EQ(Host32(r.data() + a::kStockNo), 0x1234u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + a::kText)), "BIG ORDER");
  EXPECT_EQ(r[a::kText + 9], 0);
  EXPECT_EQ(r[a::kText + 15], 0);
  // Frame bytes 15 to 22 (0x5F..0x66) are copied unchanged.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[a::kRaw1 + i], 0x5F + i);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[a::kZero + i], 0);
  EXPECT_EQ(r[a::kHour], 14);
  EXPECT_EQ(r[a::kMinute], 5);
  EXPECT_EQ(r[a::kSecond], 6);
  EXPECT_EQ(r[a::kFlagHigh], 2);
  EXPECT_EQ(r[a::kFlagMid], 5);
  EXPECT_EQ(r[a::kFlagLow], 6);
  EXPECT_EQ(Host32(r.data() + a::kValue1), 0x01020304u);
  EXPECT_EQ(Host32(r.data() + a::kValue2), 0x0A0B0C0Du);
}

TEST_F(ResolverTest, PFrameRecordLayout) {
  auto f = Frame('P');
  Put16(f.data() + 1, 0x0102);
  Put16(f.data() + 3, 0xBEEF);
  // Bytes 5 to 16 go to kRaw1 and bytes 17 to 28 to kRaw4.
  for (int i = 5; i <= 28; ++i) f[i] = static_cast<unsigned char>(i);
  Put16(f.data() + 29, 0x3456);
  SendFrame(f);
  ASSERT_EQ(Codes(), Codes_{zel::kMsgPFrame});
  const auto& r = Log()[0].record;
  namespace pf = zel::pframe;
  // The 16-bit word from bytes 3 and 4 is stored widened to 32 bits.
  EXPECT_EQ(Host32(r.data() + pf::kWord), 0xBEEFu);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r[pf::kRaw1 + i], 5 + i);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r[pf::kRaw4 + i], 17 + i);
  EXPECT_EQ(Host32(r.data() + pf::kZero1), 0u);
  EXPECT_EQ(Host32(r.data() + pf::kZero2), 0u);
  EXPECT_EQ(Host16(r.data() + pf::kStockNo), 0x0102);
  EXPECT_EQ(Host16(r.data() + pf::kTail), 0x3456);
}

}  // namespace
}  // namespace zel_test
