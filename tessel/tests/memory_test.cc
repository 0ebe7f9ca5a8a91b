/*
 * Checks two memory helpers: AlignMemSize rounding a size up to a multiple of a unit, including a
 * zero unit and a result past 32 bits, and ReAllocMem resizing a malloc'd block through a pointer
 * to its pointer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tessel/helpers.h"

namespace {

TEST(AlignMemSize, RoundsUpToTheUnit) {
  struct Case {
    unsigned size, unit, expected;
  } const cases[] = {
      {10, 4, 12}, {12, 4, 12}, {0, 4, 0}, {1, 1, 1}, {1, 4096, 4096}, {4097, 4096, 8192},
      {7, 0, 7},                          // no unit: unchanged instead of a division by zero
      {0xFFFFFFF0u, 16, 0xFFFFFFF0u},     // fits exactly
      {0xFFFFFFF1u, 16, 0},               // would wrap around
  };
  for (const auto& c : cases) EXPECT_EQ(AlignMemSize(c.size, c.unit), c.expected) << c.size << " / " << c.unit;
}

TEST(ReAllocMem, GrowsKeepingContentsAndClearingTheRest) {
  void* block = std::malloc(4);
  std::memcpy(block, "\x01\x02\x03\x04", 4);
  // A return of 1 means success; the four bytes added when growing from 4 to 8 must read as zero.
  ASSERT_EQ(ReAllocMem(&block, 4, 8), 1);
  EXPECT_EQ(std::memcmp(block, "\x01\x02\x03\x04\0\0\0\0", 8), 0);
  ASSERT_EQ(ReAllocMem(&block, 8, 2), 1);
  EXPECT_EQ(std::memcmp(block, "\x01\x02", 2), 0);
  std::free(block);
}

TEST(ReAllocMem, AllocatesForANullBlock) {
  void* block = nullptr;
  ASSERT_EQ(ReAllocMem(&block, 0, 16), 1);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 16);  // the whole block is ours
  std::free(block);
  // With no pointer to fill in, the call returns 0.
  EXPECT_EQ(ReAllocMem(nullptr, 0, 16), 0);
}

}  // namespace
