#include "rivezd/web_login.h"

#include <cstdio>
#include <functional>


namespace rivezd {
namespace {
constexpr size_t kMaxField = 64;  // ten fields stay within kMaxWebLoginReply

// A reply value: no separators or line breaks, at most kMaxField bytes, cut between characters.
std::string Value(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '&' && c != '=' && c != '\r' && c != '\n') out += c;
  if (out.size() > kMaxField) {
    size_t n = kMaxField;
    while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;  // not inside a UTF-8 character
    out.resize(n);
  }
  return out;
}

std::string CodeOnly(int code) { return "Code=" + std::to_string(code) + "\r\n"; }

}  // namespace

WebLoginAnswer WebLogin::Answer(const std::function<std::string(std::string_view)>& param) {
  WebLoginAnswer answer;
  const std::string idNo = param("IDNo"), password = param("Pwd");
  const std::string loginType = param("LoginType"), level = param("AppType");
  const size_t dash = idNo.find('-');
  const std::string source = dash == std::string::npos ? std::string() : idNo.substr(0, dash);
  const std::string user = dash == std::string::npos ? idNo : idNo.substr(dash + 1);

  const std::optional<AccountInfo> account = user.empty() ? std::nullopt : accounts_.Find(user);
  if (!account) {
    answer.code = -1;
    answer.page = CodeOnly(answer.code);
    return answer;
  }
  answer.delaySeconds = account->delaySeconds;
  if (!account->guest && account->password != password) {
    answer.code = -2;
    answer.page = CodeOnly(answer.code);
    return answer;
  }
  // Login numbers run from 1 to 999999 (a guest's name carries one as six digits).
  answer.code = account->code ? *account->code : static_cast<int>(nextLogin_.fetch_add(1) % 999999u) + 1;
  if (answer.code <= 0 && answer.code != -5) {
    answer.page = CodeOnly(answer.code);
    return answer;
  }

  // The name the client goes on with: a guest is its guest name and the code as six digits.
  std::string client = user;
  if (account->guest) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", answer.code);
    client += number;
  }
  const std::string ticket = accounts_.Ticket(client, answer.code);
  accounts_.Admit(client, source);
  accounts_.Admit(client, ticket);

  std::string page = "Code=" + std::to_string(answer.code);
  auto add = [&page](const char* key, std::string_view value) { page += std::string("&") + key + "=" + Value(value); };
  add("Name", account->name.empty() ? client : account->name);
  add("EndDate", account->endDate);
  add("Grade", account->grade);
  add("BSvrID", client);
  add("BSvrPwd", ticket);
  add("Exchange", account->exchange);
  add("News", account->news);
  add("Src", source);
  add("PClass", account->productClass);
  page += "\r\n";
  answer.page = std::move(page);

  if (!account->guest) {
    rivez::LoginNotice notice;
    notice.number = answer.code;
    notice.loginType = loginType.empty() ? 'A' : loginType[0];
    notice.source = source;
    notice.account = client;
    notice.level = level.empty() ? '\0' : level[0];
    answer.notice = std::move(notice);
  }
  return answer;
}

}  // namespace rivezd
