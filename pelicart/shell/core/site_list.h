// The login sites of one login attempt and the fail-over over them.
// Site n: n = 0 is TCPLOGIN<server index + 1> of the server section, n >= 1 is
// GATEWAY_CONNECT/CONNECT_SITE<n>. An empty first name goes on with CONNECT_SITE1; the first empty
// CONNECT_SITE<n> ends the list. The web login moves to the next site while the code stays 0
// (no answer or no usable reply) and stops at the first other code.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web_login.h"

namespace pelicart {
std::vector<std::string> LoginSites(std::string_view level, int serverIndex);

// One HTTP GET: the body (at most kMaxLoginReply bytes are used) or nothing when no answer came
// (connection refused, time-out, cancelled, a status other than 200).
struct FetchResult {
  bool answered = false;
  std::string body;
};
using WebFetch = std::function<FetchResult(const std::string& url, int timeoutSeconds)>;

struct WebLoginOutcome {
  int code = 0;            // the code reached; 0 when no site answered usably
  std::string site;        // the site that gave the code (the last tried when none did)
  WebLoginReply reply;
  std::string raw;         // the reply as received (for the log, masked)
};

// Tries the sites of the list in order (each logged under "LOGIN" with the masked target) and
// writes the chosen site to System.ini SYSTEM/CONNECT. cancel, when set, stops between sites.
WebLoginOutcome RunWebLogin(const WebLoginRequest& base, std::string_view level, int serverIndex, const WebFetch& fetch,
                            const std::atomic<bool>* cancel = nullptr);
}  // namespace pelicart
