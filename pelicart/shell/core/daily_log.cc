/*
 * Builds and appends daily log lines and prunes old log files. MaskSecrets rewrites known
 * key=value pairs before FormatLogLine lays out the fixed head and flattens the text to one line.
 * LogLine takes a process-wide mutex around creating the directory and appending, with the file
 * opened and closed for each line. RemoveOldLogs reads the date from each eight-digit file name
 * and compares day counts, so months and leap years need no special handling.
 */
#include "daily_log.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "config.h"
#include "platform/home.h"
#include "quarry/quote_store.h"

namespace pelicart {
namespace {
std::mutex& LogLock() {
  // The mutex is allocated and never destroyed, so it stays usable if logging runs while statics
  // are being torn down at exit.
  static std::mutex* m = new std::mutex;
  return *m;
}

// Matches case-insensitively against an upper-case key, but only at a word start. In "XPWD=1"
// nothing is masked at 'P', and "BSVRPWD=" is never taken for "PWD=".
bool KeyAt(std::string_view text, size_t at, std::string_view key) {
  if (at + key.size() > text.size()) return false;
  if (at > 0) {
    char before = text[at - 1];
    if ((before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z') || (before >= '0' && before <= '9'))
      return false;
  }
  for (size_t i = 0; i < key.size(); ++i) {
    char c = text[at + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != key[i]) return false;
  }
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(int y, int m, int d) {
  // March-based years put February last. Worked example: 1970-01-01 gives y 1969, era 4, yoe 369,
  // doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
long Days(int yyyymmdd) { return DaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100); }
}  // namespace

std::string MaskSecrets(std::string_view text) {
  // Keys in upper case; the value runs to the next '&', ',', blank or line end.
  static constexpr std::string_view kKeys[] = {"BSVRPWD=", "BSVRID=", "PWDNEW=", "PASSWORD=", "PWD="};
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool masked = false;
    for (std::string_view key : kKeys) {
      if (!KeyAt(text, i, key)) continue;
      out.append(text.substr(i, key.size()));
      size_t end = i + key.size();
      while (end < text.size() && text[end] != '&' && text[end] != ',' && text[end] != ' ' && text[end] != '\n' &&
             text[end] != '\r')
        ++end;
      // The value is replaced by a fixed six characters whatever its length, even when empty. The
      // key keeps the text's own case: "pwd=abc&x=1" becomes "pwd=******&x=1".
      out += key == "BSVRID=" ? "xxxxxx" : "******";
      i = end;
      masked = true;
      break;
    }
    if (!masked) out += text[i++];
  }
  return out;
}

std::string FormatLogLine(int hour, int minute, int second, int millis, int tradeHour, int tradeMinute,
                          int tradeSecond, std::string_view tag, std::string_view text) {
  char head[64];
  // Worked example: 9:05:07 with 42 ms and trade time 9:05:00 gives "0905070042|090500|".
  std::snprintf(head, sizeof head, "%02d%02d%02d%04d|%02d%02d%02d|", hour, minute, second, millis, tradeHour,
                tradeMinute, tradeSecond);
  std::string line = head;
  line.append(tag);
  line += '|';
  // One line per entry: line breaks inside the text become blanks.
  for (char c : MaskSecrets(text)) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  return line;
}

int TodayYyyymmdd() {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

void LogLine(std::string_view tag, std::string_view text) {
  struct timeval tv {};
  gettimeofday(&tv, nullptr);
  std::tm tm {};
  localtime_r(&tv.tv_sec, &tm);
  std::string line = FormatLogLine(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(tv.tv_usec / 1000),
                                   RdmGetTradeHour(), RdmGetTradeMin(), RdmGetTradeSec(), tag, text);
  char name[32];
  // The name uses the local date at the moment of writing, so lines after midnight start the next
  // day's file.
  std::snprintf(name, sizeof name, "%04d%02d%02d.log", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::lock_guard<std::mutex> lock(LogLock());
  const std::string dir = config::LogDir();
  platform::MakeDirs(dir);
  // The "e" mode flag (a glibc extension) opens the file close-on-exec. If the open fails, the
  // line is dropped.
  if (std::FILE* f = std::fopen((dir + name).c_str(), "ae")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

int RemoveOldLogs(const std::string& dir, int today, int days) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  // A file dated 31 days before today falls below limit and is removed; one dated 30 days before
  // is kept.
  const long limit = Days(today) - days;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Twelve characters are eight digits plus ".log"; any other name is never touched.
    if (name.size() != 12 || name.substr(8) != ".log") continue;
    int date = 0;
    bool digits = true;
    for (int i = 0; i < 8; ++i) {
      if (name[i] < '0' || name[i] > '9') digits = false;
      else date = date * 10 + (name[i] - '0');
    }
    const int month = date / 100 % 100, day = date % 100;
    if (!digits || month < 1 || month > 12 || day < 1 || day > 31) continue;
    if (!it->is_regular_file(ec)) continue;
    if (Days(date) < limit && fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}
}  // namespace pelicart
