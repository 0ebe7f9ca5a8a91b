// Readers of gateway replies. Replies are untrusted: a record size other than the expected one
// gives an empty list, a cut record at the end is not read, every count is bounded by the bytes
// present, and all text comes out as valid UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rivez/gwy_questions.h"

namespace pelicart::info {
// Expert article titles ("30"): 354-byte records of date (8), time (6), code (4), title (80).
struct ExpertTitle {
  std::string date, time, code, title;
};
std::vector<ExpertTitle> ParseExpertTitles(std::string_view data, unsigned long recordSize);
// "%d.%s/%s/%s %s:%s:%s %s|%s": number, year, month, day, hour, minute, second, title, code.
std::string ExpertTitleLine(const ExpertTitle& t, int number);

// Article text ("32") and one question with its answer ("62"): the whole reply as text, cut to
// kMaxTextReply bytes.
inline constexpr size_t kMaxTextReply = 1 << 20;
std::string ReplyText(std::string_view data);

// Stock selection ("56"): a 19-byte time stamp, then stock IDs separated by ';'. A reply of at most
// 19 bytes has no stocks; blank IDs are skipped and at most kMaxSelection are kept.
inline constexpr size_t kMaxSelection = 5000;
struct TechSelection {
  std::string stamp;
  std::vector<std::string> codes;
};
TechSelection ParseTechSelection(std::string_view data);

// Question list ("60"): 299-byte records, oldest first: id (12), date (8), time (6), state ('1'
// answered), name (16), title (256). One question ("62"): its list record, then the question
// (1024) and the answer (1024, blank while open).
inline constexpr size_t kQuestionRecordSize = rivez::gwy_question::kQuestionSize,
                        kQuestionDetailSize = rivez::gwy_question::kQuestionDetailSize;
struct QuestionItem {
  std::string id;  // the 12 bytes as sent back with "62"
  std::string date, time, name, title;
  bool answered = false;
};
std::vector<QuestionItem> ParseQuestionList(std::string_view data, unsigned long recordSize);
struct QuestionDetail {
  QuestionItem item;
  std::string question, answer;
};
// False when the reply is shorter than one detail record.
bool ParseQuestionDetail(std::string_view data, QuestionDetail& out);
}  // namespace pelicart::info
