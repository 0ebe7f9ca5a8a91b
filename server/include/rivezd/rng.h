// Deterministic pseudo-random numbers for the simulator: the same seed gives the same market on
// every machine. splitmix64 derives independent stream seeds (per stock, per day, per purpose);
// xoshiro256** draws from a stream. Only the operations below are used, so nothing depends on the
// standard library's distribution implementations.
#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>

namespace rivezd {

inline uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A well-mixed 64-bit value from two inputs (order matters).
inline uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t s = a ^ (b * 0xD6E8FEB86659FD93ull + 0x632BE59BD9B4E019ull);
  SplitMix64(s);
  return SplitMix64(s);
}

// FNV-1a over the bytes of a text, for seeding streams by stock code.
inline uint64_t HashText(std::string_view text) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// A uniform value in [0, 1) from a 64-bit hash.
inline double UnitFromHash(uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) {
    for (auto& w : s_) w = SplitMix64(seed);
    spare_ = false;
  }
  uint64_t Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // [0, 1)
  double Uniform() { return UnitFromHash(Next()); }
  // 0 .. n-1 (n > 0)
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) * n >> 32); }
  // Standard normal (Box-Muller, the second value kept for the next call).
  double Normal() {
    if (spare_) {
      spare_ = false;
      return spareValue_;
    }
    double u1 = Uniform();
    double u2 = Uniform();
    if (u1 < 1e-300) u1 = 1e-300;
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double a = 6.283185307179586 * u2;
    spareValue_ = r * std::sin(a);
    spare_ = true;
    return r * std::cos(a);
  }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
  bool spare_ = false;
  double spareValue_ = 0;
};

}  // namespace rivezd
