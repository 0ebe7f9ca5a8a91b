/*
 * Turns raw gateway reply bytes into expert titles, plain text, stock selections and question
 * records. The fixed-record readers accept only the expected record size and step over whole
 * records, so a cut tail is left unread. Free text goes through FieldText, while date, time and
 * code fields go through AsciiField. QuestionOf lays out one question record and is shared by the
 * list and detail readers.
 */
#include "gwy_replies.h"

#include <algorithm>

#include "utf8_text.h"

namespace pelicart::info {
namespace {
std::string Padded(std::string_view s, size_t width) {
  std::string out(s);
  // Blank-pads or cuts to width, so every substr in ExpertTitleLine starts inside the string.
  // Without it, a 2-character date would make substr(4, 2) throw std::out_of_range.
  out.resize(width, ' ');
  return out;
}
// Date, time and code fields are ASCII digits: any other byte shows as '?', so the fixed
// positions of the title line never split a character.
std::string AsciiField(std::string_view field) {
  std::string out = FieldText(field);
  for (char& c : out)
    if (c < 0x20 || c > 0x7E) c = '?';
  return out;
}
}  // namespace

std::vector<ExpertTitle> ParseExpertTitles(std::string_view data, unsigned long recordSize) {
  constexpr size_t kSize = 354;
  std::vector<ExpertTitle> out;
  if (recordSize != kSize) return out;
  // Only whole records are read. With 800 bytes, two records of 354 are read and the last 92 bytes
  // are left; only the first 98 bytes of each record are used.
  for (size_t at = 0; at + kSize <= data.size(); at += kSize) {
    const std::string_view r = data.substr(at, kSize);
    out.push_back({AsciiField(r.substr(0, 8)), AsciiField(r.substr(8, 6)), AsciiField(r.substr(14, 4)),
                   FieldText(r.substr(18, 80))});
  }
  return out;
}

std::string ExpertTitleLine(const ExpertTitle& t, int number) {
  const std::string d = Padded(t.date, 8), h = Padded(t.time, 6);
  return std::to_string(number) + "." + d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2) + " " +
         h.substr(0, 2) + ":" + h.substr(2, 2) + ":" + h.substr(4, 2) + " " + t.title + "|" + t.code;
}

std::string ReplyText(std::string_view data) {
  // The reply is cut to the limit before the NUL search, so the search is bounded as well.
  if (data.size() > kMaxTextReply) data = data.substr(0, kMaxTextReply);
  if (const size_t nul = data.find('\0'); nul != std::string_view::npos) data = data.substr(0, nul);
  return ValidUtf8(data);
}

TechSelection ParseTechSelection(std::string_view data) {
  constexpr size_t kStamp = 19;
  TechSelection out;
  if (data.size() <= kStamp) {
    if (data.size() == kStamp) out.stamp = FieldText(data);
    return out;
  }
  out.stamp = FieldText(data.substr(0, kStamp));
  std::string_view rest = data.substr(kStamp);
  while (!rest.empty() && out.codes.size() < kMaxSelection) {
    // A missing ';' gives npos, which min turns into the rest's size. Each pass consumes at least
    // one byte, so the loop ends.
    const size_t end = std::min(rest.find(';'), rest.size());
    std::string_view code = rest.substr(0, end);
    while (!code.empty() && (code.front() == ' ' || code.front() == '\r' || code.front() == '\n'))
      code.remove_prefix(1);
    std::string text = FieldText(code);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (!text.empty()) out.codes.push_back(std::move(text));
    // Also skips the ';'. For a rest of "2330; ;", the first pass keeps 2330, and the second finds
    // a blank ID and drops it.
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  return out;
}

namespace {
QuestionItem QuestionOf(std::string_view r) {
  namespace q = rivez::gwy_question;
  QuestionItem item;
  // The id does not go through FieldText, so its bytes can be sent back unchanged. The caller must
  // pass a whole record.
  item.id = std::string(r.substr(q::kId, q::kIdSize));
  item.date = AsciiField(r.substr(q::kDate, 8));
  item.time = AsciiField(r.substr(q::kTime, 6));
  item.answered = r[q::kState] == '1';
  item.name = FieldText(r.substr(q::kName, q::kNameSize));
  item.title = FieldText(r.substr(q::kTitle, q::kTitleSize));
  return item;
}
}  // namespace

std::vector<QuestionItem> ParseQuestionList(std::string_view data, unsigned long recordSize) {
  std::vector<QuestionItem> out;
  if (recordSize != kQuestionRecordSize) return out;
  for (size_t at = 0; at + kQuestionRecordSize <= data.size(); at += kQuestionRecordSize)
    out.push_back(QuestionOf(data.substr(at, kQuestionRecordSize)));
  return out;
}

bool ParseQuestionDetail(std::string_view data, QuestionDetail& out) {
  // On false, out is left untouched.
  if (data.size() < kQuestionDetailSize) return false;
  out.item = QuestionOf(data);
  constexpr size_t kText = rivez::gwy_question::kTextSize;
  out.question = FieldText(data.substr(kQuestionRecordSize, kText));
  out.answer = FieldText(data.substr(kQuestionRecordSize + kText, kText));
  return true;
}
}  // namespace pelicart::info
