// Accounts the simulator accepts: an ini file whose [accounts] section holds one
// "user=password" line per account (share/simulator/accounts.ini: demo=demo). Thread-safe.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace rivezd {

class Accounts {
 public:
  enum class Check { kOk, kUnknownUser, kWrongPassword };
  // False when the file cannot be read or has no account.
  bool Load(const std::string& path, std::string& error);
  bool Parse(std::string_view text);
  Check Verify(std::string_view user, std::string_view password) const;
  // Changes a password (kept in memory only); the old one must match.
  Check ChangePassword(std::string_view user, std::string_view oldPassword, std::string_view newPassword);
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> accounts_;
};

}  // namespace rivezd
