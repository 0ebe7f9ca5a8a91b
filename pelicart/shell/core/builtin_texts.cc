/*
 * Holds a fixed table of Simplified Chinese message texts keyed by section and key, and a table
 * from download report codes to keys of the DOWNLOAD_TREAD section. DownloadReportKey maps a code
 * to a key and BuiltinText maps section and key to text, both by linear search. Every key in
 * kReports, and the fallback DNLRPTMSG_DEFAULT, has a row in kTexts, so chaining the two for
 * DOWNLOAD_TREAD always yields a non-empty text.
 */
#include "builtin_texts.h"

namespace pelicart {
namespace {
// All three members point at string literals with static storage, so a returned text stays valid
// for the whole run.
struct Text {
  const char* section;
  const char* key;
  const char* text;
};
// Searched front to back and the first match wins, so a repeated section and key pair would hide
// its later row; a key read at run time needs a row here or it gets an empty text.
constexpr Text kTexts[] = {
    {"IDD_PROGRESSBOX", "LOGIN_IDNO_ERR1", "请输入身份证号码！"},
    {"IDD_PROGRESSBOX", "LOGIN_IDNO_ERR2", "身份证号码不能超过32个字符！"},
    {"IDD_PROGRESSBOX", "LOGIN_CUSTNO_ERR1", "请输入账号！"},
    {"IDD_PROGRESSBOX", "LOGIN_CUSTNO_ERR2", "账号不能超过32个字符！"},
    {"IDD_PROGRESSBOX", "LOGIN_CUSTNO_ERR3", "账号格式不正确！"},
    {"IDD_PROGRESSBOX", "LOGIN_PWD_ERR1", "请输入密码！"},
    {"IDD_PROGRESSBOX", "LOGIN_PWD_ERR2", "密码不能超过20个字符！"},
    {"IDD_PROGRESSBOX", "LOGIN_PWD_ERR3", "密码格式不正确！"},
    {"IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_ACC_ERR", "账号不存在，请重新输入！"},
    {"IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_PWD_ERR", "密码错误，请重新输入！"},
    {"IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_ACC_EXPIRE", "账号已过期，请与客服联系！"},
    {"IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_PWD_TIMES", "密码错误次数过多，请稍后再试！"},
    {"IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_CONN_ERR", "无法连接登录服务器，请检查网络后重试！"},
    {"IDD_PROGRESSBOX", "LOGIN_WEB_STATUS_PWD_FIRST", "首次登录，请先修改密码！"},
    {"DOWNLOAD_TREAD", "CONNECT_ERR", "连接行情服务器失败："},
    {"DOWNLOAD_TREAD", "CREATESYSDOC_ERR", "建立系统资料失败："},
    {"DOWNLOAD_TREAD", "SERVER_CONNECTING", "正在连接行情服务器……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKNAMEF", "正在下载股票名称文件……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKTYPEF", "正在下载股票类别文件……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKVARF", "正在下载代码变更文件……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKQUO", "正在下载行情……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKMPV", "正在下载分时数据……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_HISDATA", "正在下载历史数据……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_NEWSF", "正在下载新闻……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_BACKQUERY", "正在查询……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKMATCHDETAIL", "正在下载成交明细……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKBYGROUPID", "正在下载分类股票……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STK000", "正在下载系统资料（一）……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STK001", "正在下载系统资料（二）……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STK002", "正在下载系统资料（三）……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_COMMODITYINFO", "正在下载商品资料……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKTYPEREC", "正在下载类别记录……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_STKBSD", "正在下载买卖盘……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_UPDNTOTAL", "正在下载涨跌统计……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_PERPRICEORDER", "正在下载分价表……"},
    {"DOWNLOAD_TREAD", "DNLRPTMSG_DEFAULT", "正在准备系统资料……"},
};

// One report code and the DOWNLOAD_TREAD key whose text describes it.
struct Report {
  uint32_t code;
  const char* key;
};
// Codes 0x10001 to 0x1000E are consecutive, then the table jumps to 0x10025 to 0x10028; codes in
// the gap, such as 0x1000F, get the default key.
constexpr Report kReports[] = {
    {0, "SERVER_CONNECTING"},           {0x10001, "DNLRPTMSG_STKNAMEF"},     {0x10002, "DNLRPTMSG_STKTYPEF"},
    {0x10003, "DNLRPTMSG_STKVARF"},     {0x10004, "DNLRPTMSG_STKQUO"},       {0x10005, "DNLRPTMSG_STKMPV"},
    {0x10006, "DNLRPTMSG_HISDATA"},     {0x10007, "DNLRPTMSG_NEWSF"},        {0x10008, "DNLRPTMSG_BACKQUERY"},
    {0x10009, "DNLRPTMSG_STKMATCHDETAIL"}, {0x1000A, "DNLRPTMSG_STKBYGROUPID"}, {0x1000B, "DNLRPTMSG_STK000"},
    {0x1000C, "DNLRPTMSG_STK001"},      {0x1000D, "DNLRPTMSG_STK002"},       {0x1000E, "DNLRPTMSG_COMMODITYINFO"},
    {0x10025, "DNLRPTMSG_STKTYPEREC"},  {0x10026, "DNLRPTMSG_STKBSD"},       {0x10027, "DNLRPTMSG_UPDNTOTAL"},
    {0x10028, "DNLRPTMSG_PERPRICEORDER"},
};
}  // namespace

// Both section and key must match exactly, case included; comparing a string_view with a const
// char* views the literal without copying.
const char* BuiltinText(std::string_view section, std::string_view key) {
  for (const Text& t : kTexts)
    if (section == t.section && key == t.key) return t.text;
  // An empty literal rather than null, so the result can always be used as a C string.
  return "";
}

const char* DownloadReportKey(uint32_t code) {
  for (const Report& r : kReports)
    if (r.code == code) return r.key;
  // Example: 0x10004 gives DNLRPTMSG_STKQUO, while 0x20000 gives DNLRPTMSG_DEFAULT.
  return "DNLRPTMSG_DEFAULT";
}
}  // namespace pelicart
