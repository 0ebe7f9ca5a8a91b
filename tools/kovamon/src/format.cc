/*
 * Turns QuoteRows into text. FormatPrice splits an integer price by 10^decimals without floating
 * point, and every price goes through it. The table pads each cell to its column's width and
 * alignment with FitColumns and joins them with JoinColumns. CSV quotes fields that need it, and
 * JSON turns prices into doubles via the same decimal text.
 */
#include "kovamon/format.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "kovamon/text_width.h"

namespace kovamon {
namespace {

long Pow10(int n) {
  long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}
// Clamping the count to 0-9 keeps the scale at most 10^9, well inside long.
int Decimals(int d) { return d < 0 ? 0 : d > 9 ? 9 : d; }

struct Column {
  const char* title;
  size_t width;
  bool right;
};
constexpr Column kColumns[] = {
    {"code", 8, false},  {"name", 10, false},   {"last", 9, true}, {"chg", 8, true},
    {"chg%", 7, true},   {"volume", 11, true},  {"amount", 13, true}, {"high", 9, true},
    {"low", 9, true},    {"bid", 9, true},      {"ask", 9, true},  {"time", 8, true},
};

static_assert(std::size(kColumns) == kTableColumns);

// Columns 2 to from-1 are skipped, so code and name always stay: with from 4, last and chg are
// dropped. Header and lines share widths and skipping, so they stay aligned.
std::string JoinColumns(const std::string (&cells)[kTableColumns], size_t from) {
  std::string line;
  for (size_t i = 0; i < kTableColumns; ++i) {
    if (i >= 2 && i < from) continue;
    if (!line.empty()) line += ' ';
    line += FitColumns(cells[i], kColumns[i].width, kColumns[i].right);
  }
  return line;
}

// A field holding a comma, quote, CR or LF is quoted with inner quotes doubled: a"b becomes
// "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string FormatPrice(long value, int decimals) {
  const int d = Decimals(decimals);
  const long scale = Pow10(d);
  // Taking the magnitude through unsigned arithmetic avoids overflow for the most negative long.
  // The sign is printed separately because the integer part can be zero: -5 with two decimals
  // gives "-0.05".
  const unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char buf[48];
  if (d == 0)
    std::snprintf(buf, sizeof buf, "%s%lu", value < 0 ? "-" : "", magnitude);
  else
    std::snprintf(buf, sizeof buf, "%s%lu.%0*lu", value < 0 ? "-" : "", magnitude / scale, d, magnitude % scale);
  return buf;
}

double PriceValue(long value, int decimals) {
  // Through the decimal text, so that 1050 with two decimals is exactly the double nearest 10.5.
  return std::strtod(FormatPrice(value, decimals).c_str(), nullptr);
}

std::string FormatBasisPoints(long basisPoints, bool sign) {
  std::string text = FormatPrice(basisPoints, 2);
  // Only a rise gets '+'; zero stays "0.00".
  if (sign && basisPoints > 0) text.insert(0, "+");
  return text;
}

std::string FormatTime(long hhmmss) {
  // Values outside 1 to 235959 print empty, so no trade time shows blank; 93005 gives "09:30:05".
  if (hhmmss <= 0 || hhmmss > 235959) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
  return buf;
}

std::string TableHeader(size_t from) {
  std::string cells[kTableColumns];
  for (size_t i = 0; i < kTableColumns; ++i) cells[i] = kColumns[i].title;
  return JoinColumns(cells, from);
}

std::string TableLine(const QuoteRow& r, size_t from) {
  if (!r.known) {
    // An unknown stock shows its code and "(unknown)"; the other cells stay empty and are padded
    // with blanks.
    std::string cells[kTableColumns] = {r.code, "(unknown)"};
    return JoinColumns(cells, from);
  }
  // A last price of 0 means no trade: zero prices show as "-", and so do change and percentage.
  const bool traded = r.last != 0;
  const auto price = [&](long v) { return v ? FormatPrice(v, r.decimals) : std::string("-"); };
  std::string cells[kTableColumns] = {
      r.code,
      r.name,
      price(r.last),
      traded ? FormatPrice(r.change, r.decimals) : "-",
      traded ? FormatBasisPoints(r.ChangeBasisPoints(), true) : "-",
      std::to_string(r.volume),
      std::to_string(r.amount),
      price(r.high),
      price(r.low),
      price(r.bid),
      price(r.ask),
      FormatTime(r.time),
  };
  return JoinColumns(cells, from);
}

std::string ToTable(const std::vector<QuoteRow>& rows) {
  std::string out = TableHeader() + "\n";
  for (const auto& r : rows) out += TableLine(r) + "\n";
  return out;
}

std::string ToCsv(const std::vector<QuoteRow>& rows) {
  // Unlike the table, CSV writes zero prices as numbers rather than "-".
  std::string out = "code,name,last,change,change_pct,volume,amount,high,low,bid,ask,time\n";
  for (const auto& r : rows) {
    const int d = r.decimals;
    out += CsvField(r.code) + ',' + CsvField(r.name) + ',' + FormatPrice(r.last, d) + ',' +
           FormatPrice(r.change, d) + ',' + FormatBasisPoints(r.ChangeBasisPoints()) + ',' +
           std::to_string(r.volume) + ',' + std::to_string(r.amount) + ',' + FormatPrice(r.high, d) + ',' +
           FormatPrice(r.low, d) + ',' + FormatPrice(r.bid, d) + ',' + FormatPrice(r.ask, d) + ',' +
           FormatTime(r.time) + '\n';
  }
  return out;
}

std::string ToJson(const std::vector<QuoteRow>& rows) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& r : rows) {
    const int d = r.decimals;
    nlohmann::ordered_json o;
    // Texts come from the server: a malformed byte would make the JSON writer throw.
    o["code"] = ValidUtf8(r.code);
    o["name"] = ValidUtf8(r.name);
    o["last"] = PriceValue(r.last, d);
    o["change"] = PriceValue(r.change, d);
    // The percentage is basis points with two decimals: 123 gives 1.23.
    o["change_pct"] = PriceValue(r.ChangeBasisPoints(), 2);
    o["volume"] = r.volume;
    o["amount"] = r.amount;
    o["high"] = PriceValue(r.high, d);
    o["low"] = PriceValue(r.low, d);
    o["bid"] = PriceValue(r.bid, d);
    o["ask"] = PriceValue(r.ask, d);
    o["time"] = FormatTime(r.time);
    o["decimals"] = d;
    array.push_back(std::move(o));
  }
  // Each nesting level is indented by one space, with a final line break.
  return array.dump(1) + "\n";
}

}  // namespace kovamon
