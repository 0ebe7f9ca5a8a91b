// The command line of kovamon:
//   kovamon [--host H] [--port P] [--user U] [--password W] [--multicast GROUP:PORT]
//           [--codes C1,C2,...] [--once] [--format table|csv|json]
// Defaults: 127.0.0.1, 7400, demo, demo, the TCP feed, the whole market, the live screen.
// --format csv or json prints one snapshot and exits, as --once does.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace kovamon {

enum class Format { kTable, kCsv, kJson };

struct Options {
  std::string host = "127.0.0.1";
  int port = 7400;
  std::string user = "demo";
  std::string password = "demo";
  bool multicast = false;
  std::string group;   // dotted IPv4 multicast address
  int groupPort = 0;
  std::vector<std::string> codes;  // empty: the whole market
  bool once = false;
  Format format = Format::kTable;
};

// Parses the arguments into options. Returns -1 to go on, or the exit status to leave with
// (0 after --help, 2 after a usage error); help and errors go to out and err.
int ParseOptions(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err);

}  // namespace kovamon
