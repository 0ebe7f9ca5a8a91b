/*
 * Reads and appends history files, each a fixed header (code, tag, record count, record size)
 * followed by fixed-size records. The read path trusts the header only as far as the file backs
 * it: ReadHistoryFile loads just the records the header counts and the file wholly holds, and
 * ParseImage applies the same clamp to a buffer. AppendServerBlock turns a block of records from
 * network order into file order and appends it under one process-wide lock. It writes and syncs
 * the records before it raises the header's count, so an interrupted append leaves only uncounted
 * bytes that the next append overwrites.
 */
#include "history_core/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace history_core {
namespace {

// InfoOf indexes this table by the FileKind value, so its entries must stay in the order of that
// enumeration.
constexpr KindInfo kKinds[] = {
    {kTagMargin, kMarginSize, ".hbo", 16, 20}, {kTagForeign, kForeignSize, ".twf", 16, 20},
    {kTagDayV1, kBarV1Size, ".day", 18, 24},   {kTagMinV1, kBarV1Size, ".min", 18, 24},
    {kTagDayV2, kBarSize, ".day", 18, 24},     {kTagMin1V2, kBarSize, ".min", 18, 24},
    {kTagDayV3, kBarV3Size, ".day", 18, 24},
};

// Appends to one file at a time: two threads appending to the same file would otherwise
// interleave their records and header updates.
std::mutex& AppendLock() {
  static std::mutex m;
  return m;
}

// Owns one descriptor and closes it on scope exit, so every early return in the functions below
// releases it; copying is deleted so it is closed only once, and a negative value means nothing to
// close.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Loops over short reads and retries on EINTR; a read error or an early end of file (pread
// returning 0) before n bytes gives false.
bool ReadAt(int fd, uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    at += r;
  }
  return true;
}

bool WriteAt(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t r = ::pwrite(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    at += r;
  }
  return true;
}

// Falls back to EIO when errno is 0, so a failure is never reported as 0, the success code.
int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace

const KindInfo& InfoOf(FileKind kind) { return kKinds[static_cast<int>(kind)]; }

bool IsSafeCode(std::string_view code) {
  // The code becomes both a file name and the header's code field, so it must be one path
  // component shorter than kCodeSize; the explicit length 3 keeps the NUL in the set of rejected
  // characters.
  if (code.empty() || code.size() >= kCodeSize || code == "." || code == "..") return false;
  return code.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string HistoryPath(std::string_view dir, std::string_view code, std::string_view extension) {
  // An empty path is the failure result; AppendServerBlock checks for it.
  if (!IsSafeCode(code)) return {};
  std::string path(dir);
  // For example dir "data\day", code "600000" and extension ".day" give "data/day/600000.day".
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(code);
  path.append(extension);
  return path;
}

bool ParseImage(std::span<const uint8_t> bytes, ImageView& out) {
  out = ImageView{};
  if (bytes.size() < kHeaderSize) return false;
  out.header = DecodeHeader(bytes.data());
  out.recordSize = out.header.recordSize;
  // A zero record size would divide by zero below.
  if (out.recordSize == 0) return false;
  // For example a header count of 10 with 32-byte records and 200 bytes after the header gives 6
  // whole records, so count is 6.
  size_t present = (bytes.size() - kHeaderSize) / out.recordSize;
  out.count = std::min<size_t>(out.header.count, present);
  out.records = bytes.data() + kHeaderSize;
  return true;
}

bool ReadHistoryFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return false;
  size_t size = static_cast<size_t>(st.st_size);
  // A file too short for a header is returned as it is; ParseImage later rejects it.
  if (size < kHeaderSize) {
    bytes.resize(size);
    return ReadAt(fd.get(), bytes.data(), size, 0) || size == 0;
  }
  uint8_t head[kHeaderSize];
  if (!ReadAt(fd.get(), head, kHeaderSize, 0)) return false;
  FileHeader h = DecodeHeader(head);
  size_t want = kHeaderSize;
  if (h.recordSize != 0) {
    size_t present = (size - kHeaderSize) / h.recordSize;
    // Only counted, whole records are read, so the uncounted tail of an interrupted append is
    // never loaded.
    want += std::min<size_t>(h.count, present) * h.recordSize;
  }
  bytes.resize(want);
  std::memcpy(bytes.data(), head, kHeaderSize);
  return ReadAt(fd.get(), bytes.data() + kHeaderSize, want - kHeaderSize, kHeaderSize);
}

// Returns 0 on success, kErrBadArgument for bad input or a file of another format, else an errno
// value.
int AppendServerBlock(FileKind kind, std::string_view code, const uint8_t* block, size_t length, std::string_view dir) {
  const KindInfo& info = InfoOf(kind);
  std::string path = HistoryPath(dir, code, info.extension);
  if (path.empty() || block == nullptr || length < 4) return kErrBadArgument;
  // For example length 100 with 32-byte records allows (100 - 4) / 32 = 3 records, even when the
  // block's own count says 5.
  size_t n = std::min<size_t>(rivez::Load32(block), (length - 4) / info.recordSize);

  // Records in file order: every multi-byte number turned from network to little-endian order.
  std::vector<uint8_t> records(block + 4, block + 4 + n * info.recordSize);
  for (size_t r = 0; r < n; ++r) {
    uint8_t* p = records.data() + r * info.recordSize;
    rivez::Store16LE(p + info.yearOffset, rivez::Load16(p + info.yearOffset));
    for (size_t off = info.swapFrom; off + 4 <= info.recordSize; off += 4) rivez::Store32LE(p + off, rivez::Load32(p + off));
  }

  // Held from the size check through the header write, so another append cannot compute the same
  // base.
  std::lock_guard<std::mutex> lock(AppendLock());
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) return LastError();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return LastError();
  size_t size = static_cast<size_t>(st.st_size);

  FileHeader h;
  size_t base = 0;  // records already in the file that the header counts
  bool fresh = true;
  if (size >= kHeaderSize) {
    uint8_t head[kHeaderSize];
    if (!ReadAt(fd.get(), head, kHeaderSize, 0)) return LastError();
    h = DecodeHeader(head);
    // An all-zero header is what an interrupted first append leaves: start the file anew.
    fresh = h.tag == 0 && h.recordSize == 0 && h.count == 0;
    if (!fresh) {
      // Appending to a file of another tag or record size would mix record layouts, so it is
      // refused.
      if (h.tag != info.tag || h.recordSize != info.recordSize) return kErrBadArgument;
      base = std::min<size_t>(h.count, (size - kHeaderSize) / info.recordSize);
    }
  }
  if (fresh) {
    h = FileHeader{};
    // IsSafeCode, via HistoryPath, keeps the code shorter than kCodeSize, so this copy stays
    // inside the header's code field.
    std::memcpy(h.code, code.data(), code.size());
    h.tag = info.tag;
    h.recordSize = static_cast<uint32_t>(info.recordSize);
  }
  // The header's count is 32 bits.
  if (base + n > UINT32_MAX) return kErrBadArgument;

  uint8_t head[kHeaderSize];
  if (fresh && size < kHeaderSize) {
    // A new file gets its header (counting nothing yet) before any record.
    EncodeHeader(h, head);
    if (!WriteAt(fd.get(), head, kHeaderSize, 0)) return LastError();
  }
  // Writing at the end of the counted records overwrites any uncounted tail left after them.
  off_t at = static_cast<off_t>(kHeaderSize + base * info.recordSize);
  if (!records.empty() && !WriteAt(fd.get(), records.data(), records.size(), at)) return LastError();
  // Drop whatever followed the counted records (the tail of an interrupted append).
  if (::ftruncate(fd.get(), at + static_cast<off_t>(records.size())) != 0) return LastError();
  if (::fdatasync(fd.get()) != 0) return LastError();

  // The records are on disk before the header counts them; a header lost after this point only
  // counts fewer records than the file holds, which the next append overwrites.
  h.count = static_cast<uint32_t>(base + n);
  EncodeHeader(h, head);
  if (!WriteAt(fd.get(), head, kHeaderSize, 0)) return LastError();
  return 0;
}

}  // namespace history_core
