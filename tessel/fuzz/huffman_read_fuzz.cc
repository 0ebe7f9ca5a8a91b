// Huffman_Read on any bytes with any output length: the first two bytes choose the output length,
// the rest is the stream. The decoder must stay inside both buffers (the sanitizers watch) and
// report a count no larger than asked for. The same bytes, encoded, must also decode back to
// themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tessel/huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned outputLength = static_cast<unsigned>(data[0]) << 8 | data[1];
  const uint8_t* stream = data + 2;
  const int streamLength = static_cast<int>(size - 2);

  // Exact-size copies, so that any read or write past them is caught.
  std::vector<uint8_t> input(stream, stream + streamLength);
  std::vector<char> output(outputLength);
  const int produced = Huffman_Read(output.data(), outputLength, input.data(), streamLength);
  if (produced < 0 || static_cast<unsigned>(produced) > outputLength) std::abort();

  int encodedLength = 0;
  const char* encoded = Huffman_WriteTo(input.data(), static_cast<unsigned>(streamLength), &encodedLength);
  if (!encoded) std::abort();
  std::vector<uint8_t> copy(encoded, encoded + encodedLength);
  std::vector<char> back(static_cast<size_t>(streamLength));
  if (Huffman_Read(back.data(), static_cast<unsigned>(streamLength), copy.data(), encodedLength) != streamLength)
    std::abort();
  if (streamLength > 0 && std::memcmp(back.data(), input.data(), back.size()) != 0) std::abort();
  return 0;
}
