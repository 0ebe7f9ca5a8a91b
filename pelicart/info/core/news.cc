/*
 * Reads the market data store's real-time news through the NewsStore interface, formats its title
 * lines, and fetches missing bodies from the gateway. RealTimeStore forwards each call to the
 * store's row functions, and RealTimeNews hands out one shared instance. QueryGatewayNews lays the
 * request out once for the logged-in user and tries each login site in turn. NewsBody uses it, or
 * any NewsQuery, to fill a missing body and then reads the row again.
 */
#include "news.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "kova/kova.h"
#include "platform/home.h"
#include "quarry/news_dir.h"
#include "shell/core/config.h"
#include "shell/core/daily_log.h"
#include "shell/core/site_list.h"
#include "shell/core/user_info.h"
#include "utf8_text.h"

namespace pelicart::info {
namespace {
constexpr unsigned long kBodyBuffer = 64 * 1024;

// Works like the history reader: one spare zero byte, and the returned count clamped to size.
std::string Read(unsigned long (*get)(int, char*, unsigned long), int row, unsigned long size = 256) {
  std::vector<char> buf(size + 1, '\0');
  const unsigned long n = get(row, buf.data(), size);
  return FieldText(std::string_view(buf.data(), std::min<unsigned long>(n, size)));
}

class RealTimeStore : public NewsStore {
 public:
  // The store's unsigned count is cast to int.
  int count() const override { return static_cast<int>(RdmGetNewsCount()); }
  std::string source(int row) const override { return Read(RdmGetNewsSourceAtRow, row); }
  std::string key(int row) const override { return Read(RdmGetNewsKeyAtRow, row); }
  std::string head(int row) const override { return Read(RdmGetNewsHeadAtRow, row, 1024); }
  bool time(int row, int& hour, int& minute, int& second) const override {
    unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!RdmGetNewsDateTimeAtRow(row, &y, &mo, &d, &h, &mi, &s)) return false;
    hour = h, minute = mi, second = s;
    return true;
  }
  std::string content(int row) const override {
    // Bodies are HTML documents: kept byte for byte up to the buffer, only made valid UTF-8.
    std::vector<char> buf(kBodyBuffer + 1, '\0');
    const unsigned long n = RdmGetNewsContentAtRow(row, buf.data(), kBodyBuffer);
    std::string_view body(buf.data(), std::min(n, kBodyBuffer));
    if (const size_t nul = body.find('\0'); nul != std::string_view::npos) body = body.substr(0, nul);
    return ValidUtf8(body);
  }
};
}  // namespace

const NewsStore& RealTimeNews() {
  // A function-local static, built once on the first call and shared by every caller.
  static const RealTimeStore store;
  return store;
}

std::string NewsTag(const NewsStore& store, int row) { return store.source(row).substr(0, 1) + store.key(row); }

std::string NewsTimeLine(const NewsStore& store, int row) {
  int h = 0, m = 0, s = 0;
  // A failed time read leaves the zeros in place, so the line shows 00:00:00.
  store.time(row, h, m, s);
  char text[32];
  std::snprintf(text, sizeof text, " %02d:%02d:%02d", h, m, s);
  return NewsTag(store, row) + text;
}

std::string NewsHeadLine(const NewsStore& store, int row) { return NewsTag(store, row) + " " + store.head(row); }

NewsNotice DecodeNewsNotice(long long param) {
  NewsNotice n;
  n.type = static_cast<char>(param & 0xFF);
  // Bits 8..31 hold the row. For example, param (5 << 8) | 'N' gives type 'N' and row 5, and all
  // ones in those bits give -1.
  const long long row = (param >> 8) & 0xFFFFFF;
  n.row = row == 0xFFFFFF ? -1 : static_cast<int>(row);
  return n;
}

std::string NewsErrorPage(std::string_view message) {
  return "<HTML><HEAD><META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=UTF-8'></HEAD><BODY>" +
         ValidUtf8(message) + "</BODY></HTML>";
}

int QueryGatewayNews(const GwyRequest& request, const std::string& target) {
  const UserInfo& user = User();
  // The record is built once and sent unchanged to every site.
  const std::string record = RecordOf(request, GwyIdentity{user.source, user.account, user.password, user.level});
  const int timeout = config::GatewayTimeoutSeconds();
  int status = -1;
  for (const std::string& site : LoginSites(user.level, user.serverIndex)) {
    // Each site is saved as SYSTEM/CONNECT before it is tried.
    config::SystemSet("SYSTEM", "CONNECT", site);
    const config::GatewayTarget g = config::GatewayAddress(site);
    status = kovaQueryGWYNews(g.host.c_str(), g.port, timeout, record.data(), record.size(),
                              target.c_str());
    // Only the first kGwyHeaderLength bytes of the record are logged, not the payload.
    LogLine(request.tag, g.host + ", " + std::to_string(g.port) + ", " + record.substr(0, kGwyHeaderLength) +
                             ", Ret=" + std::to_string(status));
    // A status from 0 to 100 ends the loop. Otherwise the next site is tried, and the last status
    // is returned, or -1 when there is no site.
    if (status >= 0 && status <= 100) break;
  }
  return status;
}

std::string NewsBody(const NewsStore& store, int row, const NewsQuery& query, std::string_view errorText,
                     bool* fetched) {
  if (fetched) *fetched = false;
  if (row < 0 || row >= store.count()) return NewsErrorPage(errorText);
  std::string body = store.content(row);
  if (!body.empty()) return body;
  if (fetched) *fetched = true;
  // Real-time bodies are filed into the store (target ""), so the same row is read again without a
  // reload.
  if (query(NewsContentRequest(store.source(row), store.key(row)), "") == 0) body = store.content(row);
  return body.empty() ? NewsErrorPage(errorText) : body;
}

bool WriteNewsFile(const std::string& path, std::string_view page) {
  // Replaced whole (temp file + rename): a browser reading it never sees a page half written.
  return platform::WriteFileAtomic(path, page);
}
}  // namespace pelicart::info
