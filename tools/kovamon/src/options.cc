/*
 * Turns the command line into Options. CLI11 parses the plain options, then the multicast group,
 * the comma-separated code list and the host are checked by hand. ParseOptions returns -1 when the
 * program should go on, 0 after help, and 2 after any usage error, with a message on err. A format
 * other than table forces a single snapshot.
 */
#include "kovamon/options.h"

#include <arpa/inet.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <map>
#include <ostream>

namespace kovamon {
namespace {

// "GROUP:PORT" with an IPv4 multicast group (224.0.0.0/4) and a port 1-65535.
std::string ParseGroup(const std::string& text, std::string& group, int& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return "expected GROUP:PORT";
  group = text.substr(0, colon);
  in_addr a{};
  if (::inet_pton(AF_INET, group.c_str(), &a) != 1) return "not an IPv4 address: " + group;
  if ((ntohl(a.s_addr) >> 28) != 0xE) return "not a multicast group: " + group;
  const std::string p = text.substr(colon + 1);
  // At most five digits keeps std::stoi from overflowing. The range check after it then rejects
  // values such as 0 or 99999.
  if (p.empty() || p.size() > 5) return "bad port: " + p;
  for (char c : p)
    if (!std::isdigit(static_cast<unsigned char>(c))) return "bad port: " + p;
  port = std::stoi(p);
  if (port < 1 || port > 65535) return "bad port: " + p;
  return "";
}

// A stock code: 1 to 15 printable characters without blanks or commas.
std::string CheckCode(const std::string& code) {
  if (code.empty() || code.size() > 15) return "bad stock code: '" + code + "'";
  for (char c : code)
    if (!std::isgraph(static_cast<unsigned char>(c))) return "bad stock code: '" + code + "'";
  return "";
}

}  // namespace

int ParseOptions(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err) {
  CLI::App app{"kovamon: a console quote monitor. Logs in to the quote server, enters the real-time feed "
               "and shows a live table of the chosen stocks, or of the whole market sorted by change.\n"
               "Keys: q quit, s change the sort, arrows, PgUp/PgDn, Home and End scroll (left/right: the columns)."};
  std::string multicast;
  std::string codes;
  Format format = Format::kTable;
  const std::map<std::string, Format> formats = {
      {"table", Format::kTable}, {"csv", Format::kCsv}, {"json", Format::kJson}};

  app.add_option("--host", options.host, "quote server host")->capture_default_str();
  app.add_option("--port", options.port, "quote server port")->check(CLI::Range(1, 65535))->capture_default_str();
  app.add_option("--user", options.user, "account")->capture_default_str();
  app.add_option("--password", options.password, "password")->capture_default_str();
  app.add_option("--multicast", multicast, "receive the feed from this multicast group (GROUP:PORT)");
  app.add_option("--codes", codes, "comma-separated stock codes, e.g. 600000K,000001K (default: the whole market)");
  app.add_flag("--once", options.once, "print one snapshot once the full quotes arrived, and exit");
  app.add_option("--format", format, "output: table, csv or json (csv and json imply --once)")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11's exit returns 0 after printing help and non-zero for a parse error, which is mapped
    // to 2.
    return app.exit(e, out, err) == 0 ? 0 : 2;  // help, or a usage error
  }

  options.format = format;
  if (format != Format::kTable) options.once = true;
  if (!multicast.empty()) {
    std::string problem = ParseGroup(multicast, options.group, options.groupPort);
    if (!problem.empty()) {
      err << "--multicast: " << problem << "\n";
      return 2;
    }
    options.multicast = true;
  }
  // Splitting continues while start is not past the end. A trailing comma leaves start equal to
  // the size and yields one empty code, so "600000K," fails on ''. An empty --codes skips the loop
  // and means the whole market.
  options.codes.clear();
  size_t start = 0;
  while (!codes.empty() && start <= codes.size()) {
    size_t comma = codes.find(',', start);
    if (comma == std::string::npos) comma = codes.size();
    std::string code = codes.substr(start, comma - start);
    std::string problem = CheckCode(code);
    if (!problem.empty()) {
      err << "--codes: " << problem << "\n";
      return 2;
    }
    options.codes.push_back(code);
    start = comma + 1;
  }
  if (options.host.empty()) {
    err << "--host: empty\n";
    return 2;
  }
  // -1 tells the caller that parsing succeeded and the monitor should run.
  return -1;
}

}  // namespace kovamon
