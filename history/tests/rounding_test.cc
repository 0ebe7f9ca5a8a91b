// The integer rounding helpers against the rules written out directly in 128-bit arithmetic:
// R(a / b) = trunc(trunc(10a / b + 5) / 10), P(a / b) = trunc(trunc(100000a / b + 5) / 10).
#include "rounding.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace history_core;

namespace {

// trunc(n / d) of the rational n / d; C++ integer division truncates toward zero.
// Results beyond the 64-bit range are clamped to it.
__int128 TruncDiv(__int128 n, __int128 d) { return n / d; }
int64_t Clamp(__int128 v) { return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : static_cast<int64_t>(v); }
int64_t RuleR(int64_t a, int64_t b) { return Clamp(TruncDiv(TruncDiv(__int128{10} * a + 5 * __int128{b}, b), 10)); }
int64_t RuleP(int64_t a, int64_t b) { return Clamp(TruncDiv(TruncDiv(__int128{100000} * a + 5 * __int128{b}, b), 10)); }

// Values of every magnitude up to 2^bits, both signs, and the edges of the fast paths.
std::vector<int64_t> Samples(int bits, std::mt19937_64& rng, int count) {
  std::vector<int64_t> v = {0, 1, -1, 2, -2, 3, 5, -5, 9, 10, -10, 99, 100, 101, 4999, 5000, 5001};
  for (int e : {31, 37, 40, 50, 52}) {
    if (e > bits) continue;
    int64_t p = int64_t{1} << e;
    for (int64_t x : {p - 1, p, p + 1}) v.push_back(x), v.push_back(-x);
  }
  for (int i = 0; i < count; ++i) {
    int width = static_cast<int>(rng() % bits) + 1;
    int64_t x = static_cast<int64_t>(rng() >> (64 - width));
    v.push_back(rng() & 1 ? -x : x);
  }
  return v;
}

TEST(Rounding, RatiosFollowTheRulesExactly) {
  std::mt19937_64 rng(1);
  std::vector<int64_t> nums = Samples(60, rng, 300), dens = Samples(50, rng, 300);
  for (int64_t a : nums)
    for (int64_t b : dens) {
      if (b == 0) continue;
      ASSERT_EQ(RuleR(a, b), RoundRatio(a, b)) << a << " / " << b;
      ASSERT_EQ(RuleP(a, b), PercentRatio(a, b)) << a << " / " << b;
    }
}

// Quotients that land exactly on a rounding boundary, where a floating-point quotient could
// fall short: x.5 for R and x.xxxx5 for P.
TEST(Rounding, ExactBoundaries) {
  for (int64_t b : {2, 3, 7, 10, 20, 30, 100, 1000, 100000, 999983}) {
    for (int64_t k = -2000; k <= 2000; ++k) {
      int64_t a = k * b + b / 2;  // k + 1/2 when b is even
      ASSERT_EQ(RuleR(a, b), RoundRatio(a, b)) << a << " / " << b;
      ASSERT_EQ(RuleP(k, b), PercentRatio(k, b)) << k << " / " << b;
      ASSERT_EQ(RuleP(k * 7 + 3, 2 * b), PercentRatio(k * 7 + 3, 2 * b));
    }
  }
}

TEST(Rounding, FixedDivisorsMatchPlainDivision) {
  std::mt19937_64 rng(2);
  std::vector<int64_t> nums = Samples(52, rng, 2000);
  std::vector<int64_t> divisors = {1,
                                   2,
                                   3,
                                   4,
                                   5,
                                   6,
                                   7,
                                   10,
                                   12,
                                   13,
                                   26,
                                   27,
                                   250,
                                   1000,
                                   65535,
                                   65536,
                                   65537,
                                   (int64_t{1} << 31) - 1,
                                   int64_t{1} << 31,
                                   (int64_t{1} << 38) + 12345};
  for (int i = 0; i < 50; ++i) divisors.push_back(static_cast<int64_t>(rng() % (int64_t{1} << 38)) + 1);
  for (int64_t d : divisors) {
    CDivisor div(2 * d);
    CFixedRatio ratio(d);
    for (int64_t n : nums) {
      if (n <= -(int64_t{1} << 52) || n >= (int64_t{1} << 52)) continue;
      ASSERT_EQ(n / (2 * d), div.Div(n)) << n << " / " << 2 * d;
      ASSERT_EQ(RoundRatio(n, d), ratio.Round(n)) << n << " / " << d;
      ASSERT_EQ(PercentRatio(n, d), ratio.Percent(n)) << n << " / " << d;
    }
  }
}

}  // namespace
