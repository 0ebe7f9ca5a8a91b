/*
 * Tests the pure login rules without a server. CheckLoginForm is checked against a table of forms
 * for the error key, the field to focus and whether the login becomes a guest's. ActOnLoginCode is
 * checked against each web login code for success, message key and which fields to clear.
 * GuestAccount is checked for how it builds a guest account name.
 */
#include "shell/core/login_rules.h"

#include <gtest/gtest.h>

namespace pelicart {
namespace {
using Field = LoginCheck::Field;

TEST(LoginRules, ValidationTable) {
  // These are boundary lengths: 32 is the longest accepted account or identity number and 33 is
  // refused, 20 is the longest password and 21 is refused.
  const std::string a32(32, 'a'), a33(33, 'a'), p20(20, 'p'), p21(21, 'p');
  // Ten CJK characters are 30 bytes: lengths count characters.
  const std::string cjk10 = "账户账户账户账户账户";
  struct Case {
    const char* what;
    LoginForm form;
    const char* error;
    Field focus;
    bool guest;
  };
  // A guest is possible only at level "5": an empty account or the guest name typed in any case.
  // At level "1" the same name is an ordinary account, so its empty password is refused.
  const Case cases[] = {
      {"full level, empty account", {"1", "L1GST", false, "", "", "pw"}, "LOGIN_CUSTNO_ERR1", Field::Account, false},
      {"account too long", {"1", "L1GST", false, "", a33, "pw"}, "LOGIN_CUSTNO_ERR2", Field::Account, false},
      {"account of 32 is fine", {"1", "L1GST", false, "", a32, "pw"}, "", Field::None, false},
      {"password missing", {"5", "L1GST", false, "", "ann", ""}, "LOGIN_PWD_ERR1", Field::Password, false},
      {"password too long", {"5", "L1GST", false, "", "ann", p21}, "LOGIN_PWD_ERR2", Field::Password, false},
      {"password of 20 is fine", {"5", "L1GST", false, "", "ann", p20}, "", Field::None, false},
      {"CJK account counts characters", {"1", "L1GST", false, "", cjk10, "pw"}, "", Field::None, false},
      {"identity number required", {"1", "L1GST", true, "", "ann", "pw"}, "LOGIN_IDNO_ERR1", Field::IdNo, false},
      {"identity number too long", {"1", "L1GST", true, a33, "ann", "pw"}, "LOGIN_IDNO_ERR2", Field::IdNo, false},
      {"basic level, empty account is a guest", {"5", "L1GST", false, "", "", "secret"}, "", Field::None, true},
      {"guest name in any case", {"5", "L1GST", false, "", "l1Gst", "secret"}, "", Field::None, true},
      {"no guest at the full level", {"1", "L1GST", false, "", "l1gst", ""}, "LOGIN_PWD_ERR1", Field::Password, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoginCheck r = CheckLoginForm(c.form);
    EXPECT_EQ(r.errorKey, c.error);
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(r.guest, c.guest);
    // Whatever case was typed, e.g. "l1Gst", the guest's account comes back as exactly "L1GST".
    if (c.guest) {
      EXPECT_EQ(r.account, "L1GST");
      EXPECT_EQ(r.password, "");  // a guest never sends a password
    }
  }
}

TEST(LoginRules, LoginCodes) {
  struct Case {
    int code;
    bool success;
    const char* key;
    bool clearAccount, clearPassword;
    Field focus;
  };
  // -5 counts as a success like any positive number. -1 clears both fields and focuses the
  // account, while -2 and -4 clear only the password. 0 and -6 share the connection error key.
  const Case cases[] = {
      {7, true, "", false, false, Field::None},
      {-5, true, "", false, false, Field::None},
      {-1, false, "LOGIN_WEB_STATUS_ACC_ERR", true, true, Field::Account},
      {-2, false, "LOGIN_WEB_STATUS_PWD_ERR", false, true, Field::Password},
      {-3, false, "LOGIN_WEB_STATUS_ACC_EXPIRE", false, false, Field::None},
      {-4, false, "LOGIN_WEB_STATUS_PWD_TIMES", false, true, Field::Password},
      {0, false, "LOGIN_WEB_STATUS_CONN_ERR", false, false, Field::None},
      {-6, false, "LOGIN_WEB_STATUS_CONN_ERR", false, false, Field::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LoginCodeAction a = ActOnLoginCode(c.code);
    EXPECT_EQ(a.success, c.success);
    EXPECT_EQ(a.messageKey, c.key);
    EXPECT_EQ(a.clearAccount, c.clearAccount);
    EXPECT_EQ(a.clearPassword, c.clearPassword);
    EXPECT_EQ(a.focus, c.focus);
  }
  // The number is padded to six digits after the name, so 42 becomes "000042".
  EXPECT_EQ(GuestAccount("L1GST", 42), "L1GST000042");
}
}  // namespace
}  // namespace pelicart
