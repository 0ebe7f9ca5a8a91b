/*
 * Builds the web login URL in two forms: a real one, and one for the log with the password hidden.
 * It also reads the login reply, a key=value list joined by '&'. ParseWebLoginReply fills
 * WebLoginReply from the known keys, and MaskWebLoginReply rewrites the same reply for logging
 * with the BSvrID and BSvrPwd values replaced.
 */
#include "web_login.h"

#include <charconv>
#include <vector>

namespace pelicart {
namespace {
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Encode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // Only letters, digits and -_.~ pass unchanged. Every other byte becomes %XX in upper-case
    // hex: a space becomes %20, and each byte of a UTF-8 character is escaped separately.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Url(const WebLoginRequest& r, std::string_view password) {
  std::string url = r.target.scheme + "://" + r.target.host + ":" + std::to_string(r.target.port) + "/kavweb/" +
                    WebLoginPage(r.source, r.level);
  url += "?LoginType=" + Encode(r.loginType);
  // Source and account are encoded separately and joined by a literal '-'.
  url += "&IDNo=" + Encode(r.source) + "-" + Encode(r.account);
  // The password arrives already encoded or masked, so it is not encoded again here.
  url += "&Pwd=" + std::string(password);
  url += "&AppType=" + Encode(r.level);
  return url;
}

// The reply as read: capped, without its trailing line end.
std::string_view Trimmed(std::string_view bytes) {
  if (bytes.size() > kMaxLoginReply) bytes = bytes.substr(0, kMaxLoginReply);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.remove_suffix(1);
  return bytes;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  for (;;) {
    size_t end = s.find(sep, i);
    // Empty parts are kept: "a&&b" yields three parts, and an empty text yields one empty part.
    parts.push_back(s.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  return parts;
}
}  // namespace

std::string WebLoginPage(std::string_view source, std::string_view level) {
  return (source == "FENWA" && level != "1") ? "GetLevel1LoginInfo" : "GetLoginInfo";
}

std::string WebLoginUrl(const WebLoginRequest& request) { return Url(request, Encode(request.password)); }

std::string WebLoginUrlForLog(const WebLoginRequest& request) {
  // Six stars whatever the password length, or none when it is empty, so the log never shows the
  // length.
  return Url(request, std::string(request.password.empty() ? 0 : 6, '*'));
}

WebLoginReply ParseWebLoginReply(std::string_view bytes) {
  WebLoginReply r;
  std::string_view text = Trimmed(bytes);
  // Case-insensitive, so both "code=1" and "CODE=1" count.
  r.beginsWithCode = Upper(text.substr(0, 4)) == "CODE";
  for (std::string_view pair : Split(text, '&')) {
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    // Keys match without case, and a repeated key keeps its last value.
    std::string key = Upper(pair.substr(0, eq));
    std::string value(pair.substr(eq + 1));
    if (key == "CODE") {
      int code = 0;
      // A code that is not wholly a number, such as "1a", becomes 0, which RunWebLogin treats as
      // no usable answer.
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), code);
      r.code = (ec == std::errc() && end == value.data() + value.size()) ? code : 0;
    } else if (key == "NAME") {
      r.name = value;
    } else if (key == "ENDDATE") {
      r.endDate = value;
    } else if (key == "BSVRID") {
      r.bServerId = value;
    } else if (key == "BSVRPWD") {
      r.bServerPassword = value;
    } else if (key == "EXCHANGE") {
      r.exchange = value;
    } else if (key == "NEWS") {
      r.news = value;
    } else if (key == "SRC") {
      r.src = value;
    } else if (key == "PCLASS") {
      r.productClass = value;
    } else if (key == "GRADE") {
      r.grade = value;
    }
  }
  return r;
}

std::string MaskWebLoginReply(std::string_view bytes) {
  std::string out;
  bool first = true;
  for (std::string_view pair : Split(Trimmed(bytes), '&')) {
    if (!first) out += '&';
    first = false;
    size_t eq = pair.find('=');
    std::string key = Upper(pair.substr(0, eq));
    // Pairs without '=' and all other keys are copied unchanged; the two masked keys are rewritten
    // in a fixed spelling.
    if (eq != std::string_view::npos && key == "BSVRID")
      out += "BSvrID=xxxxxx";
    else if (eq != std::string_view::npos && key == "BSVRPWD")
      out += "BSvrPwd=xxxxxx";
    else
      out.append(pair);
  }
  return out;
}
}  // namespace pelicart
