// Records of the gateway's online question service (kind 'G'). All texts UTF-8, padded with
// spaces, no terminator.
//
// G64 request payload (1335 bytes from offset 65 of the request): name 16, three one-character
// choices, phone 20, mobile 16, title 256, question 1024. Reply: status only.
// G60 request payload: two dates "YYYYMMDD" (from, to). Reply: records of kQuestionSize bytes,
// the asker's questions of those days, oldest first:
//   +0 question id (12) +12 date YYYYMMDD (8) +20 time HHMMSS (6) +26 state '0' open, '1' answered
//   +27 name (16) +43 title (256)
// G62 request payload: a question id (12). Reply: one record of kQuestionDetailSize bytes: the
// list record, then the question (1024) and the answer (1024, spaces while it is open).
#pragma once
#include <cstddef>

namespace rivez::gwy_question {
inline constexpr size_t kNameSize = 16, kChoices = 3, kPhoneSize = 20, kMobileSize = 16, kTitleSize = 256,
                        kTextSize = 1024;
inline constexpr size_t kFormSize = kNameSize + kChoices + kPhoneSize + kMobileSize + kTitleSize + kTextSize;
inline constexpr size_t kIdSize = 12;
inline constexpr size_t kId = 0, kDate = 12, kTime = 20, kState = 26, kName = 27, kTitle = 43;
inline constexpr size_t kQuestionSize = kTitle + kTitleSize;                    // 299
inline constexpr size_t kQuestionDetailSize = kQuestionSize + 2 * kTextSize;   // 2347
}  // namespace rivez::gwy_question
