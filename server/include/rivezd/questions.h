// The online question service's questions, per account, kept for the running server (at most
// kMaxQuestions; the oldest go first). Thread-safe.
#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rivezd {

inline constexpr size_t kMaxQuestions = 1000;

struct Question {
  std::string account, id, date, time;  // date YYYYMMDD, time HHMMSS
  std::string name, choices, phone, mobile, title, text, answer;
};

class QuestionBoard {
 public:
  // Files a question and gives it the next id (12 digits).
  std::string Add(Question q);
  // The account's questions dated from..to (YYYYMMDD texts), oldest first.
  std::vector<Question> List(const std::string& account, const std::string& from, const std::string& to) const;
  std::optional<Question> Find(const std::string& account, const std::string& id) const;

 private:
  mutable std::mutex mutex_;
  std::deque<Question> questions_;
  unsigned long long next_ = 1;
};

}  // namespace rivezd
