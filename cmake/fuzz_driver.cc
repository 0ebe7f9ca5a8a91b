// Stand-in for the libFuzzer driver in ordinary builds: feeds the target pseudo-random inputs
// (fixed seed, so a failure repeats) and any files named on the command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  long runs = 3000;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0)
      runs = std::strtol(argv[i] + 7, nullptr, 10);
    else
      files.emplace_back(argv[i]);
  }
  for (const auto& name : files) {
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::mt19937 rng(12345);
  std::vector<uint8_t> buf;
  for (long r = 0; r < runs; ++r) {
    // Mostly short inputs, some long; bytes biased towards small values and 0xFF, which
    // reach more branches of length and flag fields than uniform noise does.
    size_t size = (r % 10 == 0) ? rng() % 8192 : rng() % 256;
    buf.resize(size);
    for (auto& b : buf) {
      unsigned pick = rng() % 8;
      b = pick == 0 ? 0 : pick == 1 ? 0xFF : pick == 2 ? static_cast<uint8_t>(rng() % 16) : static_cast<uint8_t>(rng());
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("%ld random inputs and %zu files ran clean\n", runs, files.size());
  return 0;
}
