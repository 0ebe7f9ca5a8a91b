// What the login box checks before it asks the web login, and what it does with the code the
// web login answers. Lengths count characters (UTF-8 code points), not bytes.
//   identity number (brands that ask for it): required, at most 32     LOGIN_IDNO_ERR1 / ERR2
//   account: required, at most 32                                      LOGIN_CUSTNO_ERR1 / ERR2
//   password: required, at most 20                                     LOGIN_PWD_ERR1 / ERR2
// At the basic level (any level but "1") an empty account, or the guest name in any letter case,
// is a guest login: no further checks, the account becomes the guest name and the password empty.
#pragma once
#include <string>
#include <string_view>

namespace pelicart {
inline constexpr int kMaxAccountChars = 32;
inline constexpr int kMaxPasswordChars = 20;
inline constexpr int kMaxIdNoChars = 32;

struct LoginForm {
  std::string level = "5";
  std::string guestName = "L1GST";
  bool asksIdNo = false;
  std::string idNo, account, password;
};

struct LoginCheck {
  std::string errorKey;  // IDD_PROGRESSBOX key of the message; empty when the form is valid
  enum class Field { None, IdNo, Account, Password } focus = Field::None;
  bool guest = false;
  std::string account, password;  // what goes to the web login
};

LoginCheck CheckLoginForm(const LoginForm& form);
size_t Utf8Length(std::string_view text);

// What the box does with a web login code.
struct LoginCodeAction {
  bool success = false;       // code > 0 or -5 (-5: the password must be changed first)
  std::string messageKey;     // IDD_PROGRESSBOX key shown in a message box on failure
  bool clearAccount = false;  // the field and the remembered value
  bool clearPassword = false;
  LoginCheck::Field focus = LoginCheck::Field::None;
};
LoginCodeAction ActOnLoginCode(int code);

// A guest's account after a successful login: guest name + code as six digits ("L1GST000007").
std::string GuestAccount(std::string_view guestName, int code);
}  // namespace pelicart
