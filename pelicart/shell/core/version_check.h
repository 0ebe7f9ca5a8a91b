// The version-date check after the main window is shown: the server's version record (an ini
// text with [update] version and date, served as /kavweb/version.inf beside the web login) is
// compared with Config/Version.inf. Outdated when the server's date is a later YYYYMMDD than the
// installed one; a missing or unreadable date on either side is never outdated.
#pragma once
#include <string>
#include <string_view>

namespace pelicart {
bool VersionOutdated(std::string_view installedDate, std::string_view serverRecord);
// The record's URL on the web login site (Config.ini LOGIN_<site>).
std::string VersionRecordUrl(std::string_view site);
}  // namespace pelicart
