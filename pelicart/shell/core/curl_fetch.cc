/*
 * Performs one HTTP GET with libcurl, collecting the body through Write into a Sink and polling
 * the cancel flag through Progress during the transfer. Global libcurl initialisation happens once
 * per process via call_once. The result counts as answered only for status 200 with a completed
 * transfer, or one stopped on purpose at the size cap.
 */
#include "curl_fetch.h"

#include <curl/curl.h>

#include <mutex>

namespace pelicart {
namespace {
struct Sink {
  std::string body;
  const std::atomic<bool>* cancel = nullptr;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // room is what is left below the cap. With the body 10 bytes short of kMaxLoginReply and 100
  // bytes arriving, 10 are kept, and the returned 0 makes libcurl stop with CURLE_WRITE_ERROR.
  const size_t room = kMaxLoginReply - std::min(sink->body.size(), kMaxLoginReply);
  sink->body.append(data, std::min(n, room));
  // Enough has been read: stop the transfer (reported as a write error, handled below).
  return sink->body.size() >= kMaxLoginReply ? 0 : n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(user);
  // A nonzero return aborts the transfer, so a cancelled fetch never reaches status 200 with
  // CURLE_OK and is not answered.
  return (sink->cancel && sink->cancel->load()) ? 1 : 0;
}
}  // namespace

FetchResult CurlFetch(const std::string& url, int timeoutSeconds, const std::atomic<bool>* cancel) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  FetchResult out;
  CURL* curl = curl_easy_init();
  if (!curl) return out;
  Sink sink;
  sink.cancel = cancel;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "PelicartLogin/1.0");
  // Keeps libcurl from using signals for its time-outs, as a fetch on a worker thread needs.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A zero or negative time-out falls back to 15 seconds.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 15));
  // Redirects are not followed, so a 3xx reply fails the status check below.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // The status must be read before cleanup frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // A write error with a full body is the deliberate stop in Write, not a failure.
  const bool full = rc == CURLE_WRITE_ERROR && sink.body.size() >= kMaxLoginReply;
  if ((rc == CURLE_OK || full) && status == 200) {
    out.answered = true;
    out.body = std::move(sink.body);
  }
  return out;
}
}  // namespace pelicart
