/*
 * Makes a mkdtemp folder named .export-XXXXXX beside the target and names the staged file "sheet"
 * plus the target's extension inside it. A writer checks ok(), may call CopyTarget() to start from
 * the present file, writes file(), then calls Commit(). Commit fsyncs the file, renames it over
 * the target and fsyncs the folder. The destructor removes the folder.
 */
#include "market/core/sheet_staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pelicart::market {
namespace {
std::string Folder(const std::string& path) {
  // "a/b.csv" gives "a", "/b.csv" gives "/", and "b.csv" gives ".".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

SheetStaging::SheetStaging(const std::string& target) : target_(target) {
  const std::string folder = Folder(target);
  std::string pattern = folder + "/.export-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    error_ = std::strerror(errno);
    return;
  }
  dir_ = pattern;
  const size_t dot = target.rfind('.');
  const size_t slash = target.rfind('/');
  // Only a dot after the last slash counts: "a/b.xlsx" gives ".xlsx", and "v1.2/out" gives none.
  const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? target.substr(dot) : "";
  file_ = dir_ + "/sheet" + ext;
}

SheetStaging::~SheetStaging() {
  if (dir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool SheetStaging::CopyTarget() {
  std::error_code ec;
  if (!std::filesystem::exists(target_, ec)) return true;
  if (!std::filesystem::copy_file(target_, file_, std::filesystem::copy_options::overwrite_existing, ec)) {
    error_ = ec.message();
    return false;
  }
  return true;
}

bool SheetStaging::Commit() {
  if (!SyncPath(file_, O_RDONLY)) {
    error_ = std::strerror(errno);
    return false;
  }
  if (std::rename(file_.c_str(), target_.c_str()) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // This result is ignored because the rename has already happened.
  SyncPath(Folder(target_), O_RDONLY | O_DIRECTORY);
  return true;
}

}  // namespace pelicart::market
