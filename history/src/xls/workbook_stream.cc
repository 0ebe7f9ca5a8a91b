/*
 * Turns a workbook into the tagged byte stream laid out in the header, and back again.
 * EncodeWorkbook appends a tag for each sheet and each cell, followed by fixed-width fields that
 * Put copies raw in host order. DecodeWorkbook walks the same bytes with Reader, which keeps a
 * read offset and refuses any read that would pass the end. Decoding fills a local workbook and
 * moves it into *book only after 'E' is read with nothing after it, so a failed decode leaves
 * *book as it was.
 */
#include "workbook_stream.h"

#include <cstdint>
#include <cstring>

namespace history::xls {
namespace {

// The longest UTF-8 text a cell (kMaxTextUnits UTF-16 units) or a sheet name can take.
constexpr uint32_t kMaxTextBytes = kMaxTextUnits * 3;

template <class T>
void Put(std::string& out, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  template <class T>
  bool Get(T* v) {
    // at_ never passes the size, so this subtraction cannot wrap.
    if (b_.size() - at_ < sizeof *v) return false;
    std::memcpy(v, b_.data() + at_, sizeof *v);
    at_ += sizeof *v;
    return true;
  }
  bool Text(std::string* s) {
    uint32_t n;
    // The cap is tested before the remaining bytes, so a forged length fails without a string
    // being built.
    if (!Get(&n) || n > kMaxTextBytes || b_.size() - at_ < n) return false;
    s->assign(b_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool Done() const { return at_ == b_.size(); }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

}  // namespace

std::string EncodeWorkbook(const Workbook& book) {
  std::string out;
  for (const Sheet& s : book.sheets) {
    out.push_back('S');
    Put(out, static_cast<uint32_t>(s.name.size()));
    out += s.name;
    for (const Cell& c : s.cells) {
      out.push_back(c.isNumber ? 'N' : 'T');
      Put(out, c.row);
      Put(out, c.column);
      if (c.isNumber) {
        Put(out, c.number);
      } else {
        Put(out, static_cast<uint32_t>(c.text.size()));
        out += c.text;
      }
    }
  }
  out.push_back('E');
  return out;
}

bool DecodeWorkbook(std::string_view bytes, Workbook* book) {
  Reader in(bytes);
  Workbook read;
  for (;;) {
    char tag;
    if (!in.Get(&tag)) return false;
    if (tag == 'E') break;
    if (tag == 'S') {
      Sheet s;
      if (!in.Text(&s.name)) return false;
      read.sheets.push_back(std::move(s));
      continue;
    }
    if ((tag != 'T' && tag != 'N') || read.sheets.empty()) return false;
    Cell c;
    if (!in.Get(&c.row) || !in.Get(&c.column) || c.row >= kMaxRows || c.column >= kMaxColumns) return false;
    c.isNumber = tag == 'N';
    if (c.isNumber ? !in.Get(&c.number) : !in.Text(&c.text)) return false;
    read.sheets.back().cells.push_back(std::move(c));
  }
  // Bytes after 'E' mean the input is not exactly one encoded workbook.
  if (!in.Done()) return false;
  *book = std::move(read);
  return true;
}

}  // namespace history::xls
