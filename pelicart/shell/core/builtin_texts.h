// Built-in Simplified Chinese texts of the login box and the download (sections IDD_PROGRESSBOX
// and DOWNLOAD_TREAD) for keys chosen at run time, and the text key of a download report code.
#pragma once
#include <cstdint>
#include <string_view>

namespace pelicart {
// "" for a key without a built-in text.
const char* BuiltinText(std::string_view section, std::string_view key);
// DOWNLOAD_TREAD key of a report code: 0 SERVER_CONNECTING, 0x10001 DNLRPTMSG_STKNAMEF, ...,
// anything else DNLRPTMSG_DEFAULT.
const char* DownloadReportKey(uint32_t code);
}  // namespace pelicart
