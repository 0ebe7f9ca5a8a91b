/*
 * Turns ranking replies into display rows and reads the list of offered rankings. DecodeRankings
 * cuts a reply into fixed records. RankingRow classifies the group through RangeOf and lays out
 * cells and colours per range, with AmountText for amounts. ParseRankingList reads the directory
 * file line by line, and RankingLabel names each entry for the combo list.
 */
#include "ranking.h"

#include <cstdio>

#include "info/core/utf8_text.h"

namespace pelicart::market {
namespace {
// Casts through unsigned char so bytes from 0x80 up do not sign-extend: 00 00 01 2C gives 300. The
// caller keeps at + 4 within r.
uint32_t BigEndian(std::string_view r, size_t at) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(r[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}
}  // namespace

std::vector<RankingRecord> DecodeRankings(std::string_view data) {
  std::vector<RankingRecord> out;
  out.reserve(data.size() / kRankingRecordSize);
  for (size_t at = 0; at + kRankingRecordSize <= data.size(); at += kRankingRecordSize) {
    const std::string_view r = data.substr(at, kRankingRecordSize);
    out.push_back({info::FieldText(r.substr(20, 32)), BigEndian(r, 52), BigEndian(r, 56), BigEndian(r, 60)});
  }
  return out;
}

RankingRange RangeOf(int group) {
  if (group >= 501 && group <= 504) return RankingRange::TotalOrder;
  if (group >= 505 && group <= 508) return RankingRange::LastWithdrawn;
  if (group >= 509 && group <= 512) return RankingRange::TotalWithdrawn;
  return RankingRange::Other;
}

std::string AmountText(double v, const AmountUnits& units) {
  // v is in thousands: 250000 gives "2.50" with the hundred-million unit, 12345 gives "1234.50"
  // with the ten-thousand unit, and 5 gives "5.00".
  if (v * 0.00001 >= 1) return Format("%.2f", v * 0.00001) + units.hundredMillion;
  if (v * 0.1 >= 1) return Format("%.2f", v * 0.1) + units.tenThousand;
  return Format("%.2f", v);
}

std::vector<Cell> RankingRow(int group, const RankingRecord& r, const AmountUnits& units) {
  const RankingRange range = RangeOf(group);
  if (range == RankingRange::Other) return {};
  // Only groups 501..512 reach this line, so the offset is never negative: 501, 503 and 505 use
  // the rise colour, 502 and 504 the fall colour.
  const uint32_t side = (group - 501) % 2 == 0 ? kRise : kFall;
  std::vector<Cell> row{{r.name, kYellow}};
  switch (range) {
    case RankingRange::TotalOrder:
      row.push_back({Format("%.0f", r.first), side});
      row.push_back({Format("%.0f", r.second), kYellow});
      row.push_back({AmountText(r.third, units), kRise});
      break;
    case RankingRange::LastWithdrawn: {
      char time[32];
      // third is read as HHMMSS: 93015 becomes "09:30:15".
      std::snprintf(time, sizeof time, "%02u:%02u:%02u", r.third / 10000, r.third / 100 % 100, r.third % 100);
      row.push_back({time, kYellow});
      row.push_back({Format("%.0f", r.first), side});
      // The price is in thousandths: 12340 shows as "12.340".
      row.push_back({Format("%.3f", r.second * 0.001), kWhite});
      break;
    }
    default:
      row.push_back({Format("%.0f", r.first), side});
      row.push_back({AmountText(r.first, units), kRise});
      break;
  }
  return row;
}

std::vector<RankingEntry> ParseRankingList(std::string_view file) {
  constexpr size_t kLine = 256;
  std::vector<RankingEntry> out;
  bool first = true;
  while (!file.empty()) {
    size_t end = std::min(file.find('\n'), file.size());
    // Lines are read in pieces of at most 256 bytes, as a fixed line buffer would.
    std::string_view line = file.substr(0, std::min(end, kLine - 1));
    // A line that fit in the piece also drops its newline. A longer line leaves its rest to be
    // read as the next line, e.g. the last 45 bytes of a 300-byte line.
    file.remove_prefix(line.size() == end ? std::min(end + 1, file.size()) : line.size());
    if (first) {
      first = false;
      continue;
    }
    // Moves at past the delimiter, so after the last token at can be one past the end; the check
    // before reading the name keeps substr from throwing.
    const auto token = [&](size_t& at) {
      const size_t stop = std::min(line.find_first_of(",\r", at), line.size());
      std::string_view t = line.substr(at, stop - at);
      at = stop + 1;
      return t;
    };
    size_t at = 0;
    const std::string_view number = token(at);
    // Only '5' followed by two digits passes ("501" does; "50", "5010" and "601" do not), which
    // also keeps stoi from failing.
    if (number.size() != 3 || number[0] != '5' || number[1] < '0' || number[1] > '9' || number[2] < '0' ||
        number[2] > '9')
      continue;
    const std::string_view name = at <= line.size() ? token(at) : std::string_view();
    out.push_back({std::stoi(std::string(number)), info::ValidUtf8(name)});
  }
  return out;
}

std::string RankingLabel(const RankingEntry& e) { return std::to_string(e.group) + "-" + e.name; }
}  // namespace pelicart::market
