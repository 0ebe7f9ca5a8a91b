/*
 * Builds fixed-width gateway records and sends them to each login site in turn, parsing the
 * replies for rights, announcements and password changes. A record is a blank-filled header of
 * kGwyHeaderLength bytes with fields at fixed offsets, followed by the payload. RequestGatewayAs
 * logs each attempt with the password slot masked, and stops at the first site whose status is
 * between 0 and 100.
 */
#include "gateway.h"

#include <cstring>

#include "config.h"
#include "daily_log.h"
#include "kova/kova.h"
#include "site_list.h"
#include "user_info.h"

namespace pelicart {
namespace {
// Text longer than the width is cut. Shorter text leaves the record's blanks in place, which gives
// the padding.
void Put(std::string& record, size_t at, size_t width, std::string_view text) {
  std::memcpy(record.data() + at, text.data(), std::min(width, text.size()));
}
std::string TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}
}  // namespace

std::string BuildGwyRecord(char kind, std::string_view function, const GwyIdentity& who, bool withPassword,
                           std::string_view payload) {
  // Layout: byte 0 kind, 1-2 function, 3 'A', 4-35 "source-account", 36-55 password or eight
  // asterisks, 56 level (default "5"), then 57-64 the payload length.
  std::string record(kGwyHeaderLength, ' ');
  record[0] = kind;
  Put(record, 1, 2, function);
  record[3] = 'A';
  Put(record, 4, 32, who.source + "-" + who.account);
  Put(record, 36, 20, withPassword ? std::string_view(who.password) : std::string_view("********"));
  Put(record, 56, 1, who.level.empty() ? std::string_view("5") : std::string_view(who.level));
  // The length is decimal and left-aligned: a 120-byte payload gives "120" and five blanks.
  Put(record, 57, 8, std::to_string(payload.size()));
  record.append(payload);
  return record;
}

GwyReply RequestGateway(std::string_view tag, char kind, std::string_view function, bool withPassword,
                        std::string_view payload) {
  const UserInfo& user = User();
  return RequestGatewayAs(GwyIdentity{user.source, user.account, user.password, user.level}, tag, kind, function,
                          withPassword, payload);
}

GwyReply RequestGatewayAs(const GwyIdentity& who, std::string_view tag, char kind, std::string_view function,
                          bool withPassword, std::string_view payload) {
  const UserInfo& user = User();
  const std::string record = BuildGwyRecord(kind, function, who, withPassword, payload);
  // What the log shows of the record: the password slot blanked.
  std::string shown = record;
  // Eight asterisks and twelve blanks fill the whole 20-byte slot. Only the header is logged,
  // never the payload.
  if (withPassword) std::memcpy(shown.data() + 36, "********            ", 20);
  GwyReply reply;
  const int timeout = config::GatewayTimeoutSeconds();
  for (const std::string& site : LoginSites(user.level, user.serverIndex)) {
    // Each site is recorded in the settings before its request, so the last site tried is the one
    // stored.
    config::SystemSet("SYSTEM", "CONNECT", site);
    const config::GatewayTarget g = config::GatewayAddress(site);
    unsigned long recordSize = 0, total = 0;
    void* data = nullptr;
    const int status = kovaRequestGWYData(g.host.c_str(), g.port, timeout, record.data(), record.size(), &recordSize,
                                          &total, &data);
    LogLine(tag, g.host + ", " + std::to_string(g.port) + ", " + shown.substr(0, kGwyHeaderLength) +
                     ", Ret=" + std::to_string(status) + ", RecSize=" + std::to_string(recordSize) +
                     ", RetBufSize=" + std::to_string(total));
    reply.status = status;
    if (data) {
      // Reply data is kept only on status 0, but any buffer returned is freed whatever the status.
      if (status == 0) reply.data.assign(static_cast<const char*>(data), total);
      KovaFreeMem(data);
    }
    reply.recordSize = recordSize;
    // Statuses 0 to 100 are answers from a gateway, refusals included, so later sites are skipped.
    // Other statuses try the next site, and the reply keeps the last site's status.
    if (status >= 0 && status <= 100) break;
  }
  return reply;
}

std::vector<std::string> ParseRights(std::string_view data) {
  std::vector<std::string> out;
  size_t i = 0;
  // Each code is trimmed on both sides, and empty ones are dropped: "A1 ; B2;;" gives A1 and B2.
  while (i <= data.size()) {
    size_t end = data.find(';', i);
    if (end == std::string_view::npos) end = data.size();
    std::string code = TrimRight(data.substr(i, end - i));
    size_t first = code.find_first_not_of(' ');
    if (first != std::string::npos) out.push_back(code.substr(first));
    i = end + 1;
  }
  return out;
}

std::vector<Announcement> ParseAnnouncements(std::string_view data, unsigned long recordSize) {
  constexpr size_t kSize = 764;
  std::vector<Announcement> out;
  // Records must be 764 bytes: an 8-byte date, a 256-byte title and a 500-byte body. Any other
  // size yields nothing, and a trailing partial record is ignored.
  if (recordSize != kSize) return out;
  for (size_t at = 0; at + kSize <= data.size(); at += kSize) {
    std::string_view r = data.substr(at, kSize);
    out.push_back({std::string(r.substr(0, 8)), TrimRight(r.substr(8, 256)), TrimRight(r.substr(264, 500))});
  }
  return out;
}

std::string AnnouncementPage(const Announcement& a, int number) {
  std::string d = a.date;
  // Padding to eight characters keeps the substrings in range. Number 3 with date YYYYMMDD gives
  // "3.YYYY/MM/DD", then the title and the body on following lines.
  d.resize(8, ' ');
  return std::to_string(number) + "." + d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2) + "\n" +
         a.title + "\r\n" + a.body;
}

PasswordChange ClassifyPasswordStatus(int status) {
  if (status == 0) return PasswordChange::Ok;
  // Status 99 falls through to NoConnection, as do negative statuses and any above 100.
  if (status >= 1 && status <= 100 && status != 99) return PasswordChange::Refused;
  return PasswordChange::NoConnection;
}
}  // namespace pelicart
