// The file download reply: the file after the 12-byte header replaces the target whole, and a
// reply too short for its header leaves the old file untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "zel/resolver.h"

namespace {

int Download(std::string reply, const std::string& path) {
  // The path travels as the extra argument; const_cast is needed because the handler takes a
  // non-const pointer.
  return CZelResolver::ZelResolver(1019, reply.data(), reply.size(), const_cast<char*>(path.c_str()));
}

std::string Contents(const std::string& path) {
  std::string data;
  EXPECT_TRUE(platform::ReadFile(path, data));
  return data;
}

TEST(DownloadTest, WritesTheBytesAfterTheHeaderOverTheOldFile) {
  platform_testing::TempHome home;
  const std::string path = home / "stk000.dat";
  // The first 12 bytes are a header whatever they contain; only the rest reaches the file.
  ASSERT_EQ(Download("HEADER123456first version", path), 0);
  EXPECT_EQ(Contents(path), "first version");
  ASSERT_EQ(Download(std::string(12, '\0') + "20240315,x\n", path), 0);
  EXPECT_EQ(Contents(path), "20240315,x\n");
  // A reply of exactly 12 bytes leaves the target present but empty.
  ASSERT_EQ(Download(std::string(12, 'h'), path), 0);  // an empty file
  EXPECT_EQ(Contents(path), "");
  size_t files = 0;
  // Apart from registry.ini, only the target may remain, so each replace leaves no temporary
  // beside it.
  for (const auto& entry : std::filesystem::directory_iterator(home.path())) files += entry.path().filename() != "registry.ini";
  EXPECT_EQ(files, 1u);  // no temporary left behind
}

TEST(DownloadTest, ShortReplyOrMissingArgumentsWriteNothing) {
  platform_testing::TempHome home;
  const std::string path = home / "stktype.dat";
  ASSERT_EQ(Download("HEADER123456kept", path), 0);
  // Eleven bytes is one short of the header, so 87 is returned and the earlier contents stay.
  EXPECT_EQ(Download("HEADER12345", path), 87);
  EXPECT_EQ(Contents(path), "kept");
  std::string reply = "HEADER123456x";
  // Both a null path and a null buffer are refused with 87 before anything is written.
  EXPECT_EQ(CZelResolver::ZelResolver(1019, reply.data(), reply.size(), nullptr), 87);
  EXPECT_EQ(CZelResolver::ZelResolver(1019, nullptr, 20, const_cast<char*>(path.c_str())), 87);
  EXPECT_EQ(Contents(path), "kept");
}

TEST(DownloadTest, AFolderThatCannotBeWrittenReportsTheSystemError) {
  platform_testing::TempHome home;
  const std::string path = home / "missing/folder/file.dat";
  // Missing folders are not created; the system's ENOENT is returned and no file appears.
  EXPECT_EQ(Download("HEADER123456data", path), ENOENT);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
