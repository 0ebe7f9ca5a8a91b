/*
 * Decides whether the server's version record names a later date than the installed one. It also
 * builds the record's address from a login site's scheme, host and port.
 */
#include "version_check.h"

#include "config.h"
#include "platform/profile.h"

namespace pelicart {
namespace {
// An eight-digit date, else 0.
long Date(std::string_view text) {
  // Any other length, or any non-digit, gives 0, which VersionOutdated treats as unknown.
  if (text.size() != 8) return 0;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}
}  // namespace

bool VersionOutdated(std::string_view installedDate, std::string_view serverRecord) {
  platform::CIniFile ini;
  ini.Parse(serverRecord);
  std::string serverDate;
  ini.Get("update", "date", serverDate);
  const long installed = Date(installedDate), latest = Date(serverDate);
  // Dates compare as plain numbers, which in YYYYMMDD form follows calendar order; a 0 on either
  // side means not outdated.
  return installed != 0 && latest != 0 && latest > installed;
}

std::string VersionRecordUrl(std::string_view site) {
  const config::WebLoginTarget t = config::WebLoginAddress(site);
  return t.scheme + "://" + t.host + ":" + std::to_string(t.port) + "/kavweb/version.inf";
}
}  // namespace pelicart
