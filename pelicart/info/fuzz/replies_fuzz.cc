// Gateway replies arrive as any bytes: every reader stays inside the data and gives valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "info/core/gwy_replies.h"
#include "info/core/utf8_text.h"

namespace {
void CheckText(std::string_view s) {
  if (pelicart::info::ValidUtf8(s) != s) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace pelicart::info;
  if (size < 2) return 0;
  // The first two bytes choose the record size the reply claims.
  const unsigned long recordSize = bytes[0] | bytes[1] << 8;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 2), size - 2);
  for (const ExpertTitle& t : ParseExpertTitles(data, recordSize == 1 ? 354 : recordSize)) {
    CheckText(t.title);
    CheckText(ExpertTitleLine(t, 1));
  }
  CheckText(ReplyText(data));
  const TechSelection sel = ParseTechSelection(data);
  if (sel.codes.size() > kMaxSelection) std::abort();
  CheckText(sel.stamp);
  for (const auto& c : sel.codes) CheckText(c);
  for (const QuestionItem& q : ParseQuestionList(data, recordSize == 2 ? kQuestionRecordSize : recordSize)) {
    if (q.id.size() != 12) std::abort();
    CheckText(q.title);
    CheckText(q.date);
  }
  if (QuestionDetail d; ParseQuestionDetail(data, d)) {
    CheckText(d.question);
    CheckText(d.answer);
  }
  return 0;
}
