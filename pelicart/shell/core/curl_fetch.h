// The web login's HTTP GET over libcurl: a fixed agent name, the whole exchange bounded by the
// time-out, the body capped at kMaxLoginReply bytes (the rest is not read). cancel, when set,
// aborts a transfer in progress within a fraction of a second.
#pragma once
#include <atomic>

#include "site_list.h"

namespace pelicart {
FetchResult CurlFetch(const std::string& url, int timeoutSeconds, const std::atomic<bool>* cancel = nullptr);
}  // namespace pelicart
