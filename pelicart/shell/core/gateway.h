// Gateway requests of the shell: a record of a 65-byte header and a payload
//   0 kind ('0' account services, 'G' information)   36 password (20) or "********"
//   1 function code (2 digits)                         56 service level (1 character)
//   3 'A'                                              57 payload length, decimal, left-aligned (8)
//   4 identity "<source>-<account>" (32)               65 payload
// blank-filled, text fields cut to their slots. Sent through kovaRequestGWYData to the sites of the
// login site list in order (Config.ini CONNECT_<site>) until one answers with a status of 0..100;
// one log line per attempt under the request's tag, the password never in it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pelicart {
inline constexpr size_t kGwyHeaderLength = 65;

struct GwyIdentity {
  std::string source, account, password, level;
};
std::string BuildGwyRecord(char kind, std::string_view function, const GwyIdentity& who, bool withPassword,
                           std::string_view payload);

struct GwyReply {
  int status = -1;  // -1: no site configured; 0 success; 1..100 the service's answer; else no connection
  unsigned long recordSize = 0;
  std::string data;
};
// The identity comes from User(); needs a logged-in server connection (KovaSysLogin).
GwyReply RequestGateway(std::string_view tag, char kind, std::string_view function, bool withPassword,
                        std::string_view payload);
// The same with another identity (the password change sends the password the user typed).
GwyReply RequestGatewayAs(const GwyIdentity& who, std::string_view tag, char kind, std::string_view function,
                          bool withPassword, std::string_view payload);

// Function rights ("32"): a ';'-separated list of allowed function codes.
std::vector<std::string> ParseRights(std::string_view data);

// Announcements ("73"): 764-byte records of date (8), title (256) and body (500). Other record
// sizes give no announcement.
struct Announcement {
  std::string date, title, body;
};
std::vector<Announcement> ParseAnnouncements(std::string_view data, unsigned long recordSize);
// One page: "%d.%s/%s/%s" (1-based number, year, month, day), the title, "\r\n", the body.
std::string AnnouncementPage(const Announcement& a, int number);

// Password change ("02", tag PWDMOD): the new password is the 20-byte payload.
enum class PasswordChange { Ok, Refused, NoConnection };
PasswordChange ClassifyPasswordStatus(int status);
}  // namespace pelicart
