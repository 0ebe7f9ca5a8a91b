#include "rivezd/accounts.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/profile.h"
#include "rivezd/rng.h"

namespace rivezd {
namespace {
constexpr size_t kMaxAdmittedPerUser = 16;
constexpr size_t kMaxAdmitted = 20000;  // every guest login adds a user: the oldest users go first

std::optional<int> ParseCode(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < -999999 || v > 999999) return std::nullopt;
  return static_cast<int>(v);
}
// Admission of a client that came back with its ticket: the source text it enters the feed with
// is not known to this run, so any brand word is taken.
constexpr std::string_view kAnySource = "\x01any source";
bool IsSourceText(std::string_view text) {
  if (text.empty() || text.size() > 20) return false;
  for (unsigned char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}
}  // namespace

bool Accounts::Parse(std::string_view text) {
  platform::CIniFile ini;
  ini.Parse(text);
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_.clear();
  admitted_.clear();
  ticketKey_ = HashText(text);
  for (auto& [user, password] : ini.Entries("accounts")) {
    if (user.empty() || accounts_.count(user)) continue;
    AccountInfo a;
    a.user = user;
    a.password = password;
    const std::string section = "account " + user;
    std::string v;
    if (ini.Get(section, "code", v)) a.code = ParseCode(v);
    ini.Get(section, "name", a.name);
    ini.Get(section, "enddate", a.endDate);
    ini.Get(section, "grade", a.grade);
    ini.Get(section, "pclass", a.productClass);
    ini.Get(section, "news", a.news);
    ini.Get(section, "exchange", a.exchange);
    if (ini.Get(section, "delay", v)) a.delaySeconds = std::max(0.0, std::min(3600.0, std::strtod(v.c_str(), nullptr)));
    if (ini.Get(section, "guest", v)) a.guest = v == "1";
    accounts_.emplace(user, std::move(a));
  }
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

const AccountInfo* Accounts::FindLocked(std::string_view user) const {
  auto it = accounts_.find(user);
  if (it != accounts_.end()) return &it->second;
  for (const auto& [name, a] : accounts_)
    if (a.guest && name.size() == user.size() && ::strncasecmp(name.data(), user.data(), user.size()) == 0) return &a;
  return nullptr;
}

std::optional<AccountInfo> Accounts::Find(std::string_view user) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const AccountInfo* a = FindLocked(user);
  if (!a) return std::nullopt;
  return *a;
}

Accounts::Check Accounts::ChangePassword(std::string_view user, std::string_view oldPassword,
                                         std::string_view newPassword) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(user);
  if (it == accounts_.end()) return Check::kUnknownUser;
  if (it->second.password != oldPassword) return Check::kWrongPassword;
  it->second.password = std::string(newPassword);
  if (it->second.code == -5) it->second.code.reset();
  return Check::kOk;
}

void Accounts::Admit(std::string_view user, std::string_view secret) {
  if (user.empty() || secret.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto range = admitted_.equal_range(user);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.secret == secret) return;
  if (static_cast<size_t>(std::distance(range.first, range.second)) >= kMaxAdmittedPerUser) admitted_.erase(range.first);
  if (admitted_.size() >= kMaxAdmitted) {
    auto oldest = admitted_.begin();
    for (auto it = admitted_.begin(); it != admitted_.end(); ++it)
      if (it->second.serial < oldest->second.serial) oldest = it;
    admitted_.erase(oldest);
  }
  admitted_.emplace(std::string(user), Admission{std::string(secret), nextAdmission_++});
}

std::string Accounts::Ticket(std::string_view user, int number) const {
  // Login numbers are 1 ... 999999, and -5 for a first login: any number maps into five hex digits.
  const uint32_t n = static_cast<uint32_t>(number) % 1000000u;
  const uint64_t h = Mix(Mix(ticketKey_, HashText(user)), n);
  // Eleven characters, so that it fits the 12-byte text fields of a request header: the number in
  // five hex digits (at most 999999), then 24 bits of the hash.
  char text[24];
  std::snprintf(text, sizeof text, "%05x%06x", static_cast<unsigned>(n),
                static_cast<unsigned>(h & 0xFFFFFF));
  return text;
}

Accounts::Check Accounts::Verify(std::string_view user, std::string_view password) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto range = admitted_.equal_range(user);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.secret == password) return Check::kOk;
  // A ticket of an earlier run with the same accounts file: the client logs in again after a
  // restart; it may then also enter the feed with its source text, as after a web login.
  if (password.size() == 11 && !user.empty()) {
    const std::string digits(password.substr(0, 5));
    if (digits.find_first_not_of("0123456789abcdef") == std::string::npos &&
        Ticket(user, static_cast<int>(std::strtol(digits.c_str(), nullptr, 16))) == password) {
      if (range.first == range.second) {
        admitted_.emplace(std::string(user), Admission{std::string(password), nextAdmission_++});
        admitted_.emplace(std::string(user), Admission{std::string(kAnySource), nextAdmission_++});
      }
      return Check::kOk;
    }
  }
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.secret == kAnySource && IsSourceText(password)) return Check::kOk;
  auto it = accounts_.find(user);
  if (it == accounts_.end()) return range.first != range.second ? Check::kWrongPassword : Check::kUnknownUser;
  return it->second.password == password ? Check::kOk : Check::kWrongPassword;
}

}  // namespace rivezd
