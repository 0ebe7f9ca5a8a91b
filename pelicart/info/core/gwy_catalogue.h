// The information requests sent to the gateway: each is a tag for the log, a kind letter, a
// two-digit function, the full record length and a payload blank-filled to that length. Text
// fields are cut to their slot at a character boundary. Send with RequestGateway(tag, kind,
// function, withPassword, payload) of shell/core/gateway.h, or lay out with BuildGwyRecord.
//   ANCCONTENT     0 73   65  announcements
//   PWDMOD         0 02   85  new password (20), sent with the current password
//   EXPERTTITLE    G 30   81  date range yyyymmdd yyyymmdd
//   EXPERTCONTENT  G 32   77  article date (8) and code (4)
//   NEWSCONTENT    G 10   74  source letter, news key (8)
//   HISNEWSCONTENT G 13   82  source letter, news key (8), stored date field (8)
//   NEWSTITLE /
//   HISNEWSTITLE   G 12  101  start date, end date, '0', stock code (20)
//   TECHSELSTK     G 56   73  selection scheme (8)
//   question form  G 64 1400  name 16, three choices, phone 20, mobile 16, title 256, text 1024
//   question list  G 60   81  date range
//   one question   G 62   79  question id (12)
#pragma once
#include <string>
#include <string_view>

#include "shell/core/gateway.h"

namespace pelicart::info {
struct GwyRequest {
  std::string tag;
  char kind = 'G';
  std::string function;
  size_t recordLength = kGwyHeaderLength;
  bool withPassword = false;
  std::string payload;  // exactly recordLength - 65 bytes
};

struct Ymd {
  int year = 0, month = 0, day = 0;
};
std::string Yyyymmdd(const Ymd& d);  // "%04d%02d%02d"

GwyRequest AnnouncementsRequest();
GwyRequest PasswordChangeRequest(std::string_view newPassword);
GwyRequest ExpertTitlesRequest(const Ymd& from, const Ymd& to);
GwyRequest ExpertContentRequest(std::string_view date8, std::string_view code4);
// The day's real-time titles (tag NEWSTITLE, blank stock) or a stock's history (HISNEWSTITLE).
GwyRequest NewsTitleRequest(std::string_view tag, const Ymd& from, const Ymd& to, std::string_view stockCode);
GwyRequest NewsContentRequest(std::string_view source, std::string_view key);
GwyRequest HisNewsContentRequest(std::string_view source, std::string_view key, std::string_view date8);
GwyRequest TechSelRequest(std::string_view scheme);
GwyRequest QuestionListRequest(const Ymd& from, const Ymd& to);
GwyRequest QuestionRequest(std::string_view questionId);

// The online question form. Every field must be filled and fit its slot (name 16, phone 20,
// mobile 16, title 256 bytes of UTF-8) and the text be 1..1024 characters that fit 1024 bytes;
// the first failing field names the control whose ".err" text the form shows.
struct QuestionForm {
  std::string name, phone, mobile, title, text;
  char choice[3] = {' ', ' ', ' '};
};
// "" when the form may be sent, else the control name (IDC_EDIT_NAME, IDC_EDIT_PHONE,
// IDC_EDIT_MOBILE, IDC_EDIT_TITLE, IDC_EDIT_CONTENT, IDC_CHOICE1..3).
std::string CheckQuestionForm(const QuestionForm& form);
GwyRequest QuestionFormRequest(const QuestionForm& form);

std::string RecordOf(const GwyRequest& request, const GwyIdentity& who);
GwyReply Send(const GwyRequest& request);  // through the site loop, as the logged-in user
}  // namespace pelicart::info
