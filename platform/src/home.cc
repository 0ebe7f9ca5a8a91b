// The application home and whole-file helpers.
#include "platform/home.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ascii.h"

namespace fs = std::filesystem;

namespace platform {
namespace {
// Uses HOME when it is set and not empty. Otherwise it looks up the real user in the password
// database with the reentrant getpwuid_r and a 16 KiB buffer. If the lookup fails or the buffer is
// too small, it falls back to "/tmp".
std::string UserHome() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/tmp";
}

// A relative path of the system: separators folded, no leading '/', "config/" as "Config/".
std::string FoldRelative(std::string_view relative) {
  // Traced example: "\config\a.ini" becomes "/config/a.ini", then "config/a.ini", then
  // "Config/a.ini". A path of only slashes gives npos, so the whole string is erased and "" is
  // returned.
  std::string rel = NativePath(relative);
  size_t start = rel.find_first_not_of('/');
  rel.erase(0, start == std::string::npos ? rel.size() : start);
  if (ascii::StartsWithNoCase(rel, "config/"))
    rel.replace(0, 7, "Config/");
  else if (ascii::EqualsNoCase(rel, "config"))
    rel = "Config";
  return rel;
}

// write may accept fewer bytes than asked, so the loop resubmits the rest and retries on EINTR.
// Any other error returns false, and the bytes written so far stay in the file.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Fsyncs the folder so that a rename into it reaches the disk. A bare file name has an empty
// parent and syncs ".". A folder that cannot be opened is silently skipped.
void SyncFolder(const std::string& file) {
  std::string dir = fs::path(file).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

// Only turns backslashes into slashes. Nothing else is resolved or removed.
std::string NativePath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// The home is chosen in this order: PELICART_HOME as given, an absolute XDG_DATA_HOME plus
// "/pelicart", or the user home plus "/.local/share/pelicart". A relative result is made absolute
// against the current folder. The folder is created on every call, and whether that succeeds is
// not checked.
std::string AppHome() {
  std::string home;
  const char* own = std::getenv("PELICART_HOME");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (own && *own)
    home = own;
  else if (xdg && xdg[0] == '/')  // a relative XDG_DATA_HOME is invalid and ignored
    home = std::string(xdg) + "/pelicart";
  else
    home = UserHome() + "/.local/share/pelicart";
  if (home.front() != '/') {
    std::error_code ec;
    fs::path absolute = fs::absolute(home, ec);
    if (!ec) home = absolute.string();
  }
  // The trailing '/' lets callers append relative names directly, e.g. AppPath("config/x.ini")
  // gives "<home>/Config/x.ini".
  if (home.back() != '/') home += '/';
  MakeDirs(home);
  return home;
}

std::string AppPath(std::string_view relative) { return AppHome() + FoldRelative(relative); }

// Errors from creation are ignored. Success means a directory exists afterwards, so an existing
// folder passes and a plain file at the path fails.
bool MakeDirs(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

// Writes a new sibling file and renames it over the target, so a reader sees either the whole old
// content or the whole new content.
bool WriteFileAtomic(const std::string& path, std::string_view data) {
  if (path.empty() || path.back() == '/') return false;
  std::string target = path;
  struct stat st;
  // If realpath fails, as it does for a dangling link, target stays the link path, and the rename
  // then replaces the link itself.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link names, not the link.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // A file that exists keeps its permission bits. A new file gets 0666 less the umask.
  bool keepMode = ::stat(target.c_str(), &st) == 0;

  static std::atomic<unsigned> counter{0};
  // The pid and a process-wide counter keep temporary names apart across threads and processes.
  // O_EXCL also refuses any name that is already taken.
  const std::string temp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Data, mode and fsync are all settled before the rename, so the target name never shows partial
  // content.
  bool ok = WriteAll(fd, data) && (!keepMode || ::fchmod(fd, st.st_mode & 07777) == 0) && ::fsync(fd) == 0;
  // close runs even after a failure, so the descriptor is never leaked.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  // On any failure the temporary file is removed and the target stays untouched.
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(target);
  return true;
}

// Reads 64 KiB chunks until end of file, retrying on EINTR. On failure data is left empty rather
// than partial.
bool ReadFile(const std::string& path, std::string& data) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;  // EISDIR for a folder, or an I/O error
      break;
    }
    data.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) data.clear();
  return ok;
}

// Copies each regular file under shareDir into the home at its folded relative path. It keeps
// going past errors on single files and reports false if any copy failed or the walk itself
// stopped with an error.
bool SeedHome(const std::string& shareDir) {
  std::error_code ec;
  if (!fs::is_directory(shareDir, ec)) return false;
  const std::string home = AppHome();
  bool ok = true;
  fs::recursive_directory_iterator it(shareDir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string target = home + FoldRelative(fs::relative(it->path(), shareDir, fileEc).generic_string());
    if (fileEc) {
      ok = false;
      continue;
    }
    // symlink_status makes a dangling link at the target count as present, so it is not written
    // through.
    if (fs::exists(fs::symlink_status(target, fileEc))) continue;  // the home's own copy wins
    std::string data;
    // ok comes last in the chain so that an earlier failure does not skip copying this file.
    ok = MakeDirs(fs::path(target).parent_path().string()) && ReadFile(it->path().string(), data) &&
         WriteFileAtomic(target, data) && ok;
  }
  return ok && !ec;
}

}  // namespace platform
