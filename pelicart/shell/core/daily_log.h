// The daily log: <home>/log/YYYYMMDD.log (local date), one line per server or gateway exchange:
//   HHMMSSmmmm|HHMMSS|TAG|text          local time (milliseconds in four digits), market trade time
// Each line is appended with the file opened and closed again; lines from several threads never
// interleave. Secrets never reach the file: the values of Pwd=, Password=, BSvrPwd= and
// PwdNew= are replaced by asterisks and BSvrID= by "xxxxxx", whatever the tag.
#pragma once
#include <string>
#include <string_view>

namespace pelicart {
void LogLine(std::string_view tag, std::string_view text);
std::string MaskSecrets(std::string_view text);
std::string FormatLogLine(int hour, int minute, int second, int millis, int tradeHour, int tradeMinute,
                          int tradeSecond, std::string_view tag, std::string_view text);
// Removes <dir>/YYYYMMDD.log files dated more than `days` days before today (YYYYMMDD); other
// files stay. Returns how many were removed.
int RemoveOldLogs(const std::string& dir, int today, int days = 30);
int TodayYyyymmdd();
}  // namespace pelicart
