/*
 * Decides, for each of the day's three directory files, whether the copy on disk matches the date
 * the server gave for it, and downloads any copy that does not on an open session.
 * RefreshDirectoryFiles creates the sys directory first and checks the files in table order. It
 * stops at the first failed download, so the files after it are left unchecked.
 */
#include "feedlink/directory_files.h"

#include <fstream>
#include <string>

#include "kova/kova.h"
#include "platform/home.h"
#include "quarry/quarry.h"

namespace feedlink {

bool DirectoryFileCurrent(const std::string& path, long serverDate) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  std::getline(in, line);
  // Leading blanks are skipped. A missing file, or an empty or all-blank first line, counts as not
  // current.
  const size_t begin = line.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return false;
  const size_t end = line.find_first_of(" \t\r", begin);
  // The comparison is between texts, not numbers: a first line "417 rest" matches 417, but "0417"
  // does not.
  return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin) == std::to_string(serverDate);
}

int RefreshDirectoryFiles(CWendSock* session, std::string* failed) {
  struct File {
    const char* name;
    int (*date)();
    int (*download)(CWendSock*, const char*);
  };
  const File files[] = {
      {"sys/stk000.dat", &RdmGetLastStk000Date, &KovaDWLStk000FileEx},
      {"sys/stk001.dat", &RdmGetLastStk001Date, &KovaDWLStk001FileEx},
      {"sys/stk002.dat", &RdmGetLastStk002Date, &KovaDWLStk002FileEx},
  };
  platform::MakeDirs(platform::AppPath("sys"));
  for (const File& f : files) {
    const std::string path = platform::AppPath(f.name);
    // The date is asked for at each check, so a date the server has just announced is the one
    // used.
    if (DirectoryFileCurrent(path, f.date())) continue;
    const int rc = f.download(session, path.c_str());
    if (rc != 0) {
      if (failed) *failed = f.name;
      return rc;
    }
  }
  return 0;
}

}  // namespace feedlink
