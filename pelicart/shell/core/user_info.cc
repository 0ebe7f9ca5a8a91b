#include "user_info.h"

namespace pelicart {
bool UserInfo::Allowed(const std::string& function) const {
  if (rights.empty()) return true;
  auto it = rights.find(function);
  return it != rights.end() && it->second;
}

void UserInfo::SetConnected(bool connected, const std::string& text) {
  std::lock_guard<std::mutex> lock(m_);
  connected_ = connected;
  connectionText_ = text;
}

std::string UserInfo::ConnectionText() const {
  std::lock_guard<std::mutex> lock(m_);
  return connectionText_;
}

UserInfo& User() {
  static UserInfo* user = new UserInfo;  // outlives every thread that may still read it at exit
  return *user;
}
}  // namespace pelicart
