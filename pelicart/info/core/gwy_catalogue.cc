/*
 * Builds the fixed-length information requests for the gateway and hands them on for sending or
 * layout. Each builder passes its tag, kind letter, function and record length to Make, which
 * sizes the payload to the record length less the header. CheckQuestionForm is meant to run before
 * QuestionFormRequest; without it, fields that are too long are cut to their slots.
 */
#include "gwy_catalogue.h"

#include <cstdio>

#include "shell/core/login_rules.h"
#include "utf8_text.h"

namespace pelicart::info {
namespace {
// The payload is blank-filled or cut to length - kGwyHeaderLength. Every caller here passes at
// least the header length, so the subtraction never wraps. For example, ExpertTitlesRequest's 81
// leaves 16 bytes, which is two 8-digit dates.
GwyRequest Make(std::string_view tag, char kind, std::string_view function, size_t length, std::string payload,
                bool withPassword = false) {
  payload.resize(length - kGwyHeaderLength, ' ');
  return GwyRequest{std::string(tag), kind, std::string(function), length, withPassword, std::move(payload)};
}
}  // namespace

std::string Yyyymmdd(const Ymd& d) {
  char text[32];
  // A year past four digits, such as 12345, prints nine characters, and FixedField holds the
  // result to the 8-byte slot.
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return FixedField(text, 8);
}

// A length of 65 is the header alone, so the payload is empty.
GwyRequest AnnouncementsRequest() { return Make("ANCCONTENT", '0', "73", 65, ""); }

GwyRequest PasswordChangeRequest(std::string_view newPassword) {
  return Make("PWDMOD", '0', "02", 85, FixedField(newPassword, 20), true);
}

GwyRequest ExpertTitlesRequest(const Ymd& from, const Ymd& to) {
  return Make("EXPERTTITLE", 'G', "30", 81, Yyyymmdd(from) + Yyyymmdd(to));
}

GwyRequest ExpertContentRequest(std::string_view date8, std::string_view code4) {
  return Make("EXPERTCONTENT", 'G', "32", 77, FixedField(date8, 8) + FixedField(code4, 4));
}

GwyRequest NewsTitleRequest(std::string_view tag, const Ymd& from, const Ymd& to, std::string_view stockCode) {
  // The payload is 101 - 65 = 36 bytes: two dates (16), the '0' (1) and 19 bytes for the stock
  // code.
  return Make(tag, 'G', "12", 101, Yyyymmdd(from) + Yyyymmdd(to) + "0" + FixedField(stockCode, 101 - 82));
}

GwyRequest NewsContentRequest(std::string_view source, std::string_view key) {
  // Only the first byte of source is sent, and 1 + 8 fills the 9-byte payload of a 74-byte record.
  return Make("NEWSCONTENT", 'G', "10", 74, FixedField(source.substr(0, 1), 1) + FixedField(key, 8));
}

GwyRequest HisNewsContentRequest(std::string_view source, std::string_view key, std::string_view date8) {
  return Make("HISNEWSCONTENT", 'G', "13", 82,
              FixedField(source.substr(0, 1), 1) + FixedField(key, 8) + FixedField(date8, 8));
}

GwyRequest TechSelRequest(std::string_view scheme) { return Make("TECHSELSTK", 'G', "56", 73, FixedField(scheme, 8)); }

GwyRequest QuestionListRequest(const Ymd& from, const Ymd& to) {
  return Make("snd_kovaRequestGWYData", 'G', "60", 81, Yyyymmdd(from) + Yyyymmdd(to));
}

GwyRequest QuestionRequest(std::string_view questionId) {
  // The 12-byte id leaves 2 blank bytes at the end of the 14-byte payload.
  return Make("snd_kovaRequestGWYData", 'G', "62", 79, FixedField(questionId, 12));
}

std::string CheckQuestionForm(const QuestionForm& form) {
  const auto blank = [](std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; };
  // A field longer than its slot would be cut on the way: refused like an empty one.
  const auto unfit = [&](std::string_view s, size_t slot) { return blank(s) || s.size() > slot; };
  // The checks run in the form's order, so the field named is the first one that fails.
  if (unfit(form.name, 16)) return "IDC_EDIT_NAME";
  for (int i = 0; i < 3; ++i)
    if (form.choice[i] == ' ' || form.choice[i] == '\0') return "IDC_CHOICE" + std::to_string(i + 1);
  if (unfit(form.phone, 20)) return "IDC_EDIT_PHONE";
  if (unfit(form.mobile, 16)) return "IDC_EDIT_MOBILE";
  if (unfit(form.title, 256)) return "IDC_EDIT_TITLE";
  // Utf8Length counts characters, not bytes. A text of 400 three-byte characters passes the
  // 1..1024 count but fails the 1024-byte limit, since it needs 1200 bytes.
  const size_t length = Utf8Length(form.text);
  // The text slot holds 1024 bytes: a text of at most 1024 characters that needs more bytes would
  // be cut, so it is refused as well.
  if (length < 1 || length > 1024 || form.text.size() > 1024 || blank(form.text)) return "IDC_EDIT_CONTENT";
  return "";
}

GwyRequest QuestionFormRequest(const QuestionForm& form) {
  std::string payload = FixedField(form.name, 16);
  // The three choice bytes are copied raw. Since 16 + 3 + 20 + 16 + 256 + 1024 = 1335, the payload
  // exactly fills 1400 - 65.
  payload.append(form.choice, 3);
  payload += FixedField(form.phone, 20) + FixedField(form.mobile, 16) + FixedField(form.title, 256) +
             FixedField(form.text, 1024);
  return Make("snd_kovaRequestGWYData", 'G', "64", 1400, std::move(payload));
}

std::string RecordOf(const GwyRequest& request, const GwyIdentity& who) {
  return BuildGwyRecord(request.kind, request.function, who, request.withPassword, request.payload);
}

GwyReply Send(const GwyRequest& request) {
  return RequestGateway(request.tag, request.kind, request.function, request.withPassword, request.payload);
}
}  // namespace pelicart::info
