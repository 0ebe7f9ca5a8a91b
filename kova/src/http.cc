// KovaHttpSendRequest over libcurl.
#include <curl/curl.h>

#include <mutex>
#include <string>
#include <vector>

#include "kova/kova.h"
#include "state.h"
#include "rivez/results.h"

namespace kova {
namespace {
// Internet error numbers of the export.
constexpr int kInetTimeout = 12002;
constexpr int kInetNameNotResolved = 12007;
constexpr int kInetCannotConnect = 12029;
constexpr int kInetSecureChannel = 12157;
constexpr int kInetFailure = 12152;
constexpr int kOutOfMemory = static_cast<int>(rivez::kErrOutOfMemory);
// A response larger than this is refused, so a broken server cannot exhaust memory.
constexpr size_t kMaxResponse = 64u << 20;
constexpr size_t kPiece = 1024;

// Maps a failed transfer's libcurl code to the export's error numbers: the five TLS codes share
// one number, out-of-memory passes through as the library's own code, and any code not listed
// becomes the generic failure.
int InternetError(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kInetTimeout;
    case CURLE_COULDNT_RESOLVE_HOST: return kInetNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kInetCannotConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return kInetSecureChannel;
    case CURLE_OUT_OF_MEMORY: return kOutOfMemory;
    default: return kInetFailure;
  }
}

// The one response buffer of the process: emptied at the start of each call and reused.
std::mutex gHttpMutex;
// Filled by Collect and reset by KovaHttpSendRequest. Both only touch it while gHttpMutex is held,
// because Collect runs inside curl_easy_perform under that lock.
std::vector<char> gResponse;

size_t Collect(char* data, size_t size, size_t count, void*) {
  size_t n = size * count;
  // The check comes before any byte is appended, so the buffer never grows past kMaxResponse. The
  // caller turns the resulting write error into kOutOfMemory.
  if (gResponse.size() + n > kMaxResponse) return 0;  // ends the transfer with a write error
  // Appended in pieces of at most 1 KiB, as they are read.
  for (size_t at = 0; at < n; at += kPiece) {
    size_t piece = n - at < kPiece ? n - at : kPiece;
    gResponse.insert(gResponse.end(), data + at, data + at + piece);
  }
  return n;
}

// Owns the easy handle and the header list, so every early return frees them. The list is freed
// before the handle that points to it.
struct Handles {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  ~Handles() {
    if (headers) curl_slist_free_all(headers);
    if (curl) curl_easy_cleanup(curl);
  }
};

// "Name: value" lines separated by CR/LF.
curl_slist* HeaderList(const char* headers) {
  curl_slist* list = nullptr;
  if (!headers) return nullptr;
  std::string text(headers);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    if (end > at) {
      curl_slist* grown = curl_slist_append(list, text.substr(at, end - at).c_str());
      // On an append failure the partial list is freed and null is returned, so the request is
      // sent with no custom headers rather than only some of them.
      if (!grown) {
        curl_slist_free_all(list);
        return nullptr;
      }
      list = grown;
    }
    // end + 1 skips a single CR or LF. In a CR LF pair the LF then gives an empty span, which the
    // end > at test drops, so "A: 1\r\nB: 2" yields two entries.
    at = end + 1;
  }
  return list;
}
}  // namespace
}  // namespace kova

extern "C" int KovaHttpSendRequest(const char* host, int port, int timeout, const char* verb, int secure,
                                   const char* object, const char* headers, const void* optional,
                                   unsigned long optionalLength, const char** data, unsigned long* dataLength) {
  using namespace kova;
  // The out-parameters are zeroed first, so a caller sees null data and zero length on every error
  // return.
  if (data) *data = nullptr;
  if (dataLength) *dataLength = 0;
  if (!AccessGranted()) return KOVA_ERR_NO_ACCESS;
  if (!host || !data || !dataLength) return static_cast<int>(nyx::kErrBadArgument);
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  // The lock is held through the transfer, so requests run one at a time. The pointer handed back
  // refers to gResponse and stays valid only until the next call clears it.
  std::lock_guard<std::mutex> lock(gHttpMutex);
  gResponse.clear();
  Handles h;
  h.curl = curl_easy_init();
  if (!h.curl) return kOutOfMemory;
  std::string path = object ? object : "/";
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  std::string url = std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port) + path;
  // Seconds become milliseconds; a zero or negative timeout gives 0, which leaves libcurl's
  // defaults in place.
  long ms = timeout > 0 ? static_cast<long>(timeout) * 1000 : 0;

  curl_easy_setopt(h.curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h.curl, CURLOPT_USERAGENT, "KOVA");
  curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
  curl_easy_setopt(h.curl, CURLOPT_TIMEOUT_MS, ms);
  std::string method = verb && *verb ? verb : "GET";
  if (method == "HEAD")
    curl_easy_setopt(h.curl, CURLOPT_NOBODY, 1L);
  else
    curl_easy_setopt(h.curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(h.curl, CURLOPT_BUFFERSIZE, static_cast<long>(kPiece));
  curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, &Collect);
  if (optional && optionalLength > 0) {
    // libcurl does not copy the body here, so optional must stay valid until curl_easy_perform
    // returns.
    curl_easy_setopt(h.curl, CURLOPT_POSTFIELDS, optional);
    curl_easy_setopt(h.curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(optionalLength));
  }
  h.headers = HeaderList(headers);
  if (h.headers) curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);

  CURLcode rc = curl_easy_perform(h.curl);
  if (rc != CURLE_OK) {
    gResponse.clear();
    return rc == CURLE_WRITE_ERROR ? kOutOfMemory : InternetError(rc);
  }
  long status = 0;
  curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
  // Any status other than 200 becomes the result, and data stays null even when a body was
  // collected.
  if (status != 200) return static_cast<int>(status);
  *data = gResponse.data();
  *dataLength = gResponse.size();
  return 200;
}
