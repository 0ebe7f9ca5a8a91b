// Private-profile files: the reading rules, the buffer rules, writes, and interrupted writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/home.h"
#include "platform/profile.h"
#include "platform_testing/temp_home.h"

using namespace platform;
using platform_testing::TempHome;
using platform_testing::WaitFor;

namespace {
// A byte-order mark, CRLF and LF lines, comments, quotes, duplicates, a preamble.
const char* const kIni =
    "\xEF\xBB\xBF; comment before everything\r\n"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "  Name =  Ann Lee  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"x'\r\n"
    "Lone=\"\r\n"
    "Empty=\r\n"
    "Eq=a=b\r\n"
    ";Hidden=1\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "\t[ Spaced Section ]  \n"
    "k=v\n"
    "[main]\n"
    "Late=in the second copy\n";

// Returns only the file names. directory_iterator gives no set order, so comparing against a list
// is only reliable when there is a single entry.
std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

std::string Slurp(const std::string& path) {
  std::string text;
  ReadFile(path, text);
  return text;
}

// Reads with a buffer of exactly size bytes (so the sanitizer sees any write past it).
struct Read {
  uint32_t count;
  // strnlen stops at the first NUL, or at size if the buffer holds none. A buffer with no
  // terminator therefore never causes a read past its end.
  std::string text;  // up to the first NUL
  std::string raw;   // all size bytes
};
// The buffer is filled with 'X' so that bytes the call does not write can be seen in raw. A size
// of 0 passes nullptr, to test the call without a buffer.
Read ReadWith(const char* section, const char* key, const char* def, uint32_t size, const std::string& file) {
  std::vector<char> buffer(size, 'X');
  uint32_t n = GetPrivateProfileString(section, key, def, size ? buffer.data() : nullptr, size, file.c_str());
  std::string raw(buffer.begin(), buffer.end());
  return {n, std::string(raw.c_str(), strnlen(raw.data(), raw.size())), raw};
}
}  // namespace

// home_ is declared before file_. Members are initialised in declaration order, so file_ can
// already build its path from home_.
class Profile : public ::testing::Test {
 protected:
  TempHome home_;
  std::string file_ = home_ / "test.ini";
};

TEST_F(Profile, ReadingRules) {
  ASSERT_TRUE(WriteFileAtomic(file_, kIni));
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"names without case, trimmed", "MAIN", " name ", "d", "Ann Lee"},
      {"double quotes dropped", "Main", "Quoted", "d", "  spaced  "},
      {"single quotes dropped", "Main", "Single", "d", "x"},
      {"unmatched quotes kept", "Main", "Mixed", "d", "\"x'"},
      {"a lone quote kept", "Main", "Lone", "d", "\""},
      {"an empty value is a value", "Main", "Empty", "d", ""},
      {"the first '=' splits", "Main", "Eq", "d", "a=b"},
      {"a comment is no key", "Main", "Hidden", "d", "d"},
      {"the first of two keys", "Main", "DUP", "d", "first"},
      {"section names trimmed", "spaced section", "K", "d", "v"},
      {"the first of two sections", "Main", "Late", "d", "d"},
      {"no section before the first", "", "orphan", "d", "d"},
      {"missing section", "Nope", "Name", "d", "d"},
      {"missing key, default's blanks dropped", "Main", "Nope", "dflt \t ", "dflt"},
      {"null default", "Main", "Nope", nullptr, ""},
  };
  // Each case is checked three ways: the text in the buffer, the returned count (the text length
  // without the NUL), and ReadProfileString. A null default is passed to ReadProfileString as "".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadWith(c.section, c.key, c.def, 256, file_);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_EQ(r.count, std::strlen(c.expected));
    EXPECT_EQ(ReadProfileString(c.section, c.key, c.def ? c.def : "", file_), c.expected);
  }
  // A file that does not exist behaves like a missing key, so the default comes back.
  EXPECT_EQ(ReadWith("Main", "Name", "missing file", 256, home_ / "none.ini").text, "missing file");

  // Sections are listed once, in the order they first appear and with the file's spelling, so the
  // later "[main]" adds no entry. Keys come only from the first copy of Main, so "Late" is absent.
  // "Dup" appears once, and the commented ";Hidden" is not a key.
  CIniFile ini;
  ASSERT_TRUE(ini.Load(file_));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Main", "Spaced Section"}));
  EXPECT_EQ(ini.Keys("main"),
            (std::vector<std::string>{"Name", "Quoted", "Single", "Mixed", "Lone", "Empty", "Eq", "Dup"}));
}

// With size 7, "Ann Lee" is cut to 6 characters plus a NUL, and 6 is returned. Lists of names end
// with a double NUL. With 5 bytes, "a\0bc\0\0" becomes "a\0b\0\0" and the count is 3, so the final
// name is shortened to keep both terminators. Keys of "A" come from the first matching section
// "[a]", so "z" is not listed.
TEST_F(Profile, BufferRules) {
  ASSERT_TRUE(WriteFileAtomic(file_, "[a]\nname=Ann Lee\nx=1\ny=2\n[bc]\n[A]\nz=3\n"));
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    uint32_t size;
    uint32_t count;
    std::string raw;  // the whole buffer afterwards
  } cases[] = {
      {"fits", "a", "name", 9, 7, std::string("Ann Lee\0X", 9)},
      {"fits exactly", "a", "name", 8, 7, std::string("Ann Lee\0", 8)},
      {"cut to size - 1", "a", "name", 7, 6, std::string("Ann Le\0", 7)},
      {"one byte", "a", "name", 1, 0, std::string("\0", 1)},
      {"no buffer", "a", "name", 0, 0, ""},
      {"sections", nullptr, nullptr, 8, 5, std::string("a\0bc\0\0XX", 8)},
      {"sections, exact", nullptr, nullptr, 6, 5, std::string("a\0bc\0\0", 6)},
      {"sections cut", nullptr, nullptr, 5, 3, std::string("a\0b\0\0", 5)},
      {"sections, two bytes", nullptr, nullptr, 2, 0, std::string("\0\0", 2)},
      {"sections, one byte", nullptr, nullptr, 1, 0, std::string("\0", 1)},
      {"keys", "A", nullptr, 12, 9, std::string("name\0x\0y\0\0XX", 12)},
      {"keys cut", "A", nullptr, 8, 6, std::string("name\0x\0\0", 8)},
      {"keys of an empty section", "bc", nullptr, 4, 0, std::string("\0\0XX", 4)},
      {"keys of a missing section", "zz", nullptr, 4, 0, std::string("\0\0XX", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadWith(c.section, c.key, "", c.size, file_);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.raw, c.raw);
  }
}

// Traced values: leading blanks and '+' are accepted, and "0x1F" is 31. "12abc" keeps its leading
// digits, giving 12. Values that overflow are clamped to INT_MAX or INT_MIN. 0xFFFFFFFF wraps to
// -1. A bare "0x" gives 0. Quotes are dropped, so "\"8\"" gives 8. An empty value returns the
// default 9, as a missing key does. The section "N" matches "[n]" without regard to case.
TEST_F(Profile, IntegerRules) {
  ASSERT_TRUE(WriteFileAtomic(file_,
                              "[n]\na=42\nb=  -7\nc=+5\nd=0x1F\ne=12abc\nf=abc\ng=\nh=99999999999\n"
                              "i=-99999999999\nj=0xFFFFFFFF\nk=-0x10\nl=0x\nm=\"8\"\n"));
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 42}, {"b", -7}, {"c", 5}, {"d", 31}, {"e", 12}, {"f", 0}, {"g", 9}, {"h", INT_MAX},
               {"i", INT_MIN}, {"j", -1}, {"k", -16}, {"l", 0}, {"m", 8}, {"missing", 9}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 9, file_.c_str()), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("n", "a", 9, (home_ / "none.ini").c_str()), 9);
}

TEST_F(Profile, WritesUpdateInPlaceCreateAndDelete) {
  const char* f = file_.c_str();
  // With no file present, the write creates the file with LF line ends.
  ASSERT_TRUE(WritePrivateProfileString("LOGIN", "REMAIN", "1", f));  // creates the file
  EXPECT_EQ(Slurp(file_), "[LOGIN]\nREMAIN=1\n");

  // The file starts with CRLF line ends. The rewrite below turns every line into LF, keeps the
  // comment and the blank line, puts a new key at the end of its section, and appends a new
  // section after a blank line.
  ASSERT_TRUE(WriteFileAtomic(file_, "; keep me\r\n[SYSTEM]\r\nLVS=old\r\n\r\n[LOG]\r\nLOG=1\r\n"));
  EXPECT_TRUE(WritePrivateProfileString("system", "lvs", "new", f));  // the file's spelling stays
  EXPECT_TRUE(WritePrivateProfileString("SYSTEM", "CONNECT", "site", f));
  EXPECT_TRUE(WritePrivateProfileString("NEW", "K", "v", f));
  EXPECT_EQ(Slurp(file_), "; keep me\n[SYSTEM]\nLVS=new\nCONNECT=site\n\n[LOG]\nLOG=1\n\n[NEW]\nK=v\n");

  // A null value deletes one key, and a null key deletes the whole section. After these calls
  // "[LOG]" stays as an empty header, and deleting names that do not exist still counts as
  // success.
  EXPECT_TRUE(WritePrivateProfileString("log", "LOG", nullptr, f));
  EXPECT_TRUE(WritePrivateProfileString("System", nullptr, nullptr, f));
  EXPECT_TRUE(WritePrivateProfileString("gone", "gone", nullptr, f));  // nothing to delete
  EXPECT_TRUE(WritePrivateProfileString("gone", nullptr, nullptr, f));
  EXPECT_EQ(Slurp(file_), "; keep me\n[LOG]\n\n[NEW]\nK=v\n");

  // Writes that could not be read back as written fail and leave the file alone.
  struct Refused {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {{"S", "K", "two\nlines"}, {"S", "K", "cr\r"}, {"S", "a=b", "v"}, {"S", "", "v"},
                 {"S", ";k", "v"},         {"S", "[k", "v"},   {"a]b", "K", "v"}, {"a\nb", "K", "v"}};
  for (const auto& r : refused) EXPECT_FALSE(WritePrivateProfileString(r.section, r.key, r.value, f)) << r.key;
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", (home_ / "no/such/folder.ini").c_str()));
  EXPECT_EQ(Slurp(file_), "; keep me\n[LOG]\n\n[NEW]\nK=v\n");
}

// A write that fails half-way (the file-size limit stops the temp file) reports the failure, leaves
// the old file byte for byte and removes its temp file.
TEST_F(Profile, AFailedWriteLeavesTheOldFileIntact) {
  std::string original = "[Keep]\n";
  for (int i = 0; i < 100; ++i) original += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
  ASSERT_TRUE(WriteFileAtomic(file_, original));

  // The file-size limit is set after fork, so only the child is affected and the test process can
  // still read the file afterwards.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the child.
    // That lets the profile write report the failure.
    signal(SIGXFSZ, SIG_IGN);
    // Allows 512 bytes beyond the original file. The 64 KiB value cannot fit in that, so the
    // temporary copy hits the limit part-way through.
    rlimit limit{original.size() + 512, original.size() + 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = WritePrivateProfileString("Keep", "blob", std::string(1 << 16, 'x').c_str(), file_.c_str());
    // The exit code is inverted: 0 means the failure was reported, and 1 means the write claimed
    // success.
    _exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as done";
  EXPECT_EQ(Slurp(file_), original);
  EXPECT_EQ(DirEntries(home_.path()), (std::vector<std::string>{"test.ini"}));
}

// While a writer rewrites a large file again and again, a reader only ever sees complete files,
// and a writer killed at any moment leaves a complete file behind.
TEST_F(Profile, ReadersAndAKilledWriterNeverSeeAHalfWrittenFile) {
  constexpr size_t kBlob = 1 << 20;
  const std::string tail = "\nEnd=yes\n";
  // Each generation replaces Blob with a value of the same length, so any complete file has
  // exactly this size and ends with the End line.
  const size_t fileSize = std::string("[Data]\nBlob=").size() + kBlob + tail.size();
  ASSERT_TRUE(WriteFileAtomic(file_, "[Data]\nBlob=" + std::string(kBlob, 'a') + tail));
  // A shared anonymous mapping keeps the counter visible to both processes after fork. Placement
  // new constructs the atomic inside that mapping.
  auto* writes = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(writes, MAP_FAILED);
  new (writes) std::atomic<int>(0);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child writes forever, cycling the value's letter with gen % 26. It exits with 1 only if
    // a write fails, which the WIFSIGNALED check would catch.
    for (int gen = 1;; ++gen) {
      std::string blob(kBlob, static_cast<char>('a' + gen % 26));
      if (!WritePrivateProfileString("Data", "Blob", blob.c_str(), file_.c_str())) _exit(1);
      ++*writes;
    }
  }
  int reads = 0, incomplete = 0;
  // Each poll reads the whole file and counts any read that is too short or lacks the tail.
  // Polling ends once the child has finished 5 writes, or after 60 seconds.
  bool wrote = WaitFor(
      [&] {
        std::string text;
        ++reads;
        if (!ReadFile(file_, text) || text.size() != fileSize || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
          ++incomplete;
        return writes->load() >= 5;
      },
      std::chrono::seconds(60));
  // SIGKILL lands at an arbitrary point, most likely in the middle of a rewrite. The file checked
  // afterwards must still be one whole generation.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(wrote);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
  EXPECT_EQ(incomplete, 0) << "of " << reads << " reads";

  CIniFile ini;
  ASSERT_TRUE(ini.Load(file_));
  std::string blob, end;
  ASSERT_TRUE(ini.Get("Data", "Blob", blob));
  ASSERT_EQ(blob.size(), kBlob);
  // All 1 MiB of the value must be the same letter. Mixed letters would mean two generations had
  // been spliced together.
  EXPECT_EQ(blob.find_first_not_of(blob[0]), std::string::npos);
  EXPECT_TRUE(ini.Get("Data", "End", end));
  EXPECT_EQ(end, "yes");
  munmap(writes, sizeof(std::atomic<int>));
}
