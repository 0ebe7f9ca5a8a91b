/*
 * Builds the ordered list of login sites for one service level and server. It then tries a web
 * login against each site in turn until one gives a nonzero code or the caller cancels. Every site
 * tried is written to the system settings and logged before its request goes out.
 */
#include "site_list.h"

#include "config.h"
#include "daily_log.h"

namespace pelicart {
std::vector<std::string> LoginSites(std::string_view level, int serverIndex) {
  std::vector<std::string> sites;
  std::string first = config::SiteName(level, serverIndex, 0);
  if (!first.empty()) sites.push_back(first);
  // Slot 0 may be empty without ending the list; slots 1 to 999 stop at the first empty name.
  for (int n = 1; n < 1000; ++n) {
    std::string name = config::SiteName(level, serverIndex, n);
    if (name.empty()) break;
    sites.push_back(std::move(name));
  }
  return sites;
}

WebLoginOutcome RunWebLogin(const WebLoginRequest& base, std::string_view level, int serverIndex, const WebFetch& fetch,
                            const std::atomic<bool>* cancel) {
  WebLoginOutcome out;
  const int timeout = config::LoginTimeoutSeconds();
  for (const std::string& site : LoginSites(level, serverIndex)) {
    if (cancel && cancel->load()) break;
    WebLoginRequest request = base;
    request.target = config::WebLoginAddress(site);
    // Set before the request, so when no site answers usably the outcome names the last site
    // tried.
    out.site = site;
    config::SystemSet("SYSTEM", "CONNECT", site);
    LogLine("LOGIN", "TimeOut=" + std::to_string(timeout) + ", " + WebLoginUrlForLog(request));
    FetchResult got = fetch(WebLoginUrl(request), timeout);
    if (!got.answered) continue;
    out.raw = got.body.substr(0, kMaxLoginReply);
    out.reply = ParseWebLoginReply(got.body);
    if (!out.reply.beginsWithCode) LogLine("LOGIN", MaskWebLoginReply(got.body));
    out.code = out.reply.code;
    if (out.code != 0) break;
  }
  return out;
}
}  // namespace pelicart
