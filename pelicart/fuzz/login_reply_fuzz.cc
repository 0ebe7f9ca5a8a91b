// Bytes from the web login, the gateway and the downloaded directory file: the reply parser, the
// log masking and the record readers must take anything without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/core/daily_log.h"
#include "shell/core/gateway.h"
#include "shell/core/startup_tables.h"
#include "shell/core/version_check.h"
#include "shell/core/web_login.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pelicart::WebLoginReply reply = pelicart::ParseWebLoginReply(bytes);
  (void)reply;
  (void)pelicart::MaskWebLoginReply(bytes);
  (void)pelicart::MaskSecrets(bytes);
  (void)pelicart::ParseRights(bytes);
  for (const auto& a : pelicart::ParseAnnouncements(bytes, 764)) (void)pelicart::AnnouncementPage(a, 1);
  (void)pelicart::ParseTypeTables(bytes);
  (void)pelicart::VersionOutdated("20260101", bytes);
  return 0;
}
