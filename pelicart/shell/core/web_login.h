// The web login exchange: the request URL and the reply.
// Request: "<scheme>://<host>:<port>/kavweb/<page>?LoginType=..&IDNo=<source>-<account>&Pwd=..&AppType=<level>"
// with page GetLevel1LoginInfo (brand FENWA at a level other than "1") or GetLoginInfo. Values
// are percent-encoded, so an account or password holding '&', '=' or '#' cannot change the query.
// Reply: at most 999 bytes are read, a trailing CR/LF is dropped; "key=value" pairs separated by
// '&', keys compared in upper case. CODE is a decimal number (anything else: 0, no answer).
#pragma once
#include <string>
#include <string_view>

#include "config.h"

namespace pelicart {
inline constexpr size_t kMaxLoginReply = 999;

struct WebLoginRequest {
  config::WebLoginTarget target;
  std::string level, source, loginType = "A", account, password;
};
std::string WebLoginPage(std::string_view source, std::string_view level);
std::string WebLoginUrl(const WebLoginRequest& request);
// The same URL with the password value replaced by asterisks, for the log.
std::string WebLoginUrlForLog(const WebLoginRequest& request);

struct WebLoginReply {
  int code = 0;
  bool beginsWithCode = false;  // false: the reply is logged whole (masked)
  std::string name, endDate, bServerId, bServerPassword, exchange, news, src, productClass, grade;
};
WebLoginReply ParseWebLoginReply(std::string_view bytes);
// The reply with the values of BSvrID and BSvrPwd replaced ("BSvrID=xxxxxx&"), for the log.
std::string MaskWebLoginReply(std::string_view bytes);
}  // namespace pelicart
