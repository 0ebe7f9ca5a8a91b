#include "rivezd/accounts.h"

#include "platform/profile.h"

namespace rivezd {

bool Accounts::Parse(std::string_view text) {
  platform::CIniFile ini;
  ini.Parse(text);
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_.clear();
  for (auto& [user, password] : ini.Entries("accounts"))
    if (!user.empty()) accounts_.emplace(user, password);
  return !accounts_.empty();
}

bool Accounts::Load(const std::string& path, std::string& error) {
  platform::CIniFile ini;
  if (!ini.Load(path)) {
    error = "cannot read " + path;
    return false;
  }
  if (!Parse(ini.Serialize())) {
    error = path + " has no [accounts] entry";
    return false;
  }
  return true;
}

size_t Accounts::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accounts_.size();
}

Accounts::Check Accounts::ChangePassword(std::string_view user, std::string_view oldPassword,
                                         std::string_view newPassword) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(user);
  if (it == accounts_.end()) return Check::kUnknownUser;
  if (it->second != oldPassword) return Check::kWrongPassword;
  it->second = std::string(newPassword);
  return Check::kOk;
}

Accounts::Check Accounts::Verify(std::string_view user, std::string_view password) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(user);
  if (it == accounts_.end()) return Check::kUnknownUser;
  return it->second == password ? Check::kOk : Check::kWrongPassword;
}

}  // namespace rivezd
