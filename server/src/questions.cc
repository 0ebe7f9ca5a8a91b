/*
 * Keeps a bounded list of questions under one mutex, dropping the oldest beyond kMaxQuestions.
 * Each question gets a 12-digit id from a running counter, and questions are listed by account and
 * date range or found by account and id.
 */
#include "rivezd/questions.h"

#include <cstdio>

namespace rivezd {

std::string QuestionBoard::Add(Question q) {
  std::lock_guard<std::mutex> lock(mutex_);
  char id[16];
  // The counter wraps at 10^12 and is zero-padded, so 7 becomes "000000000007", which fits id[16].
  std::snprintf(id, sizeof id, "%012llu", next_++ % 1000000000000ull);
  q.id = id;
  questions_.push_back(std::move(q));
  while (questions_.size() > kMaxQuestions) questions_.pop_front();
  return id;
}

std::vector<Question> QuestionBoard::List(const std::string& account, const std::string& from,
                                          const std::string& to) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Question> out;
  for (const Question& q : questions_)
    if (q.account == account && q.date >= from && q.date <= to) out.push_back(q);
  return out;
}

std::optional<Question> QuestionBoard::Find(const std::string& account, const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Question& q : questions_)
    if (q.account == account && q.id == id) return q;
  return std::nullopt;
}

}  // namespace rivezd
