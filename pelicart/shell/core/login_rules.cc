/*
 * Checks the login form in a fixed order and stops at the first failure, returning a message key
 * and the field to focus. ActOnLoginCode turns the web login's numeric answer into the message,
 * the fields to clear and the focus. GuestAccount builds the guest account name after a successful
 * guest login.
 */
#include "login_rules.h"

#include <cstdio>

namespace pelicart {
namespace {
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

LoginCheck CheckLoginForm(const LoginForm& form) {
  using Field = LoginCheck::Field;
  LoginCheck out;
  // The lambda writes the key and focus into the shared result and returns a copy of it. Since
  // account and password are set only at the end, every failure returns them empty.
  auto fail = [&](const char* key, Field field) {
    out.errorKey = key;
    out.focus = field;
    return out;
  };
  if (form.asksIdNo) {
    if (form.idNo.empty()) return fail("LOGIN_IDNO_ERR1", Field::IdNo);
    if (Utf8Length(form.idNo) > kMaxIdNoChars) return fail("LOGIN_IDNO_ERR2", Field::IdNo);
  }
  // The guest test comes after the identity number checks but before the account and password
  // checks. So a guest still needs a valid identity number when the brand asks for one, and level
  // "1" never logs in as guest.
  if (form.level != "1" && (form.account.empty() || EqualsNoCase(form.account, form.guestName))) {
    out.guest = true;
    out.account = form.guestName;
    return out;
  }
  if (form.account.empty()) return fail("LOGIN_CUSTNO_ERR1", Field::Account);
  if (Utf8Length(form.account) > kMaxAccountChars) return fail("LOGIN_CUSTNO_ERR2", Field::Account);
  if (form.password.empty()) return fail("LOGIN_PWD_ERR1", Field::Password);
  if (Utf8Length(form.password) > kMaxPasswordChars) return fail("LOGIN_PWD_ERR2", Field::Password);
  out.account = form.account;
  out.password = form.password;
  return out;
}

LoginCodeAction ActOnLoginCode(int code) {
  using Field = LoginCheck::Field;
  LoginCodeAction a;
  // Any positive code succeeds. Code 0 and codes below -5 fall through to the connection error
  // message.
  if (code > 0 || code == -5) {
    a.success = true;
    return a;
  }
  switch (code) {
    case -1:
      a.messageKey = "LOGIN_WEB_STATUS_ACC_ERR";
      a.clearAccount = a.clearPassword = true;
      a.focus = Field::Account;
      break;
    case -2:
      a.messageKey = "LOGIN_WEB_STATUS_PWD_ERR";
      a.clearPassword = true;
      a.focus = Field::Password;
      break;
    case -3:
      a.messageKey = "LOGIN_WEB_STATUS_ACC_EXPIRE";
      break;
    case -4:
      a.messageKey = "LOGIN_WEB_STATUS_PWD_TIMES";
      a.clearPassword = true;
      a.focus = Field::Password;
      break;
    default:
      a.messageKey = "LOGIN_WEB_STATUS_CONN_ERR";
      break;
  }
  return a;
}

std::string GuestAccount(std::string_view guestName, int code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", code);
  return std::string(guestName) + digits;
}
}  // namespace pelicart
