// Fuzz target: ZelResolver with a service type chosen by the first byte (every type of the
// dispatch table) and arbitrary bytes, over a store with a few stocks. Real-time inputs are cut
// into 44-byte packets fed in order, so that pending texts and order-volume pieces span packets.
// Every buffer is a heap block of exactly its length, so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "quarry/quarry.h"
#include "zel/zel.h"

namespace {

constexpr unsigned long kTypes[] = {1002, 1006, 1007, 1010, 1013, 1015, 1019, 1027, 1029, 1040, 0x10000000, 0x10000001};

void Put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// A few stocks, numbered 1..8, among them the index stocks the market records name.
void LoadStocks() {
  static const char* const kCodes[] = {"600000K", "000002K", "000001K", "399106K", "399106J", "100000", "100100", "I003"};
  std::vector<unsigned char> reply(16 + 444 * 8, 0);
  Put32(reply.data() + 4, 8);
  for (int i = 0; i < 8; ++i) {
    unsigned char* r = reply.data() + 16 + 444 * i;
    std::memcpy(r, kCodes[i], std::strlen(kCodes[i]));
    std::memcpy(r + 32, i == 1 ? "s1" : "01", 2);
    Put32(r + 80, static_cast<uint32_t>(i + 1));
    r[424] = static_cast<unsigned char>(i % 4);  // decimals
    r[425] = 9;
    r[426] = 30;
    r[427] = 15;
  }
  uint32_t netId = 0;
  CZelResolver::ZelResolver(1006, reply.data(), static_cast<unsigned long>(reply.size()), &netId);
}

int Count(tagZELNOTIFYMSG* m) {
  static int n = 0;
  return m ? ++n : n;
}
void Notifier(tagZELNOTIFYMSG* m) {
  // Touch every record a message points to, so a bad pointer or size shows.
  volatile unsigned char sink = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(m->lParam);
  size_t size = m->wMsgCode == zel::kMsgAlert ? zel::alert::kSize : m->wMsgCode == zel::kMsgPFrame ? zel::pframe::kSize : 0;
  if (m->wMsgCode == zel::kMsgLongText) {
    uint32_t length;
    std::memcpy(&length, p + zel::longtext::kLength, 4);
    size = zel::longtext::kHeaderSize + length;
  }
  for (size_t i = 0; i < size; ++i) sink = sink + p[i];
  Count(m);
}

// The download target: a file in a folder of its own, removed when the program ends.
std::string TempFile() {
  static std::string folder;
  static std::string path = [] {
    char pattern[] = "/tmp/zel-fuzz-XXXXXX";
    if (const char* dir = ::mkdtemp(pattern)) {
      folder = dir;
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      });
    }
    return (folder.empty() ? std::string("/tmp") : folder) + "/download.dat";
  }();
  return path;
}

void Call(unsigned long type, const unsigned char* data, size_t size, void* extra) {
  unsigned char* buffer = size ? static_cast<unsigned char*>(std::malloc(size)) : nullptr;
  if (size) std::memcpy(buffer, data, size);
  CZelResolver::ZelResolver(type, buffer ? buffer : reinterpret_cast<unsigned char*>(&extra), static_cast<unsigned long>(size), extra);
  std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    CZelResolver::AttachNotifier(&Notifier);
    LoadStocks();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  if (RdmGetStockCount() > 64 || RdmGetStockCount() < 8) {
    RdmClearStockContext();
    LoadStocks();
  }
  if (CNewsDir::getCount() > 1000) CNewsDir::removeAll();

  unsigned long type = kTypes[data[0] % std::size(kTypes)];
  data += 1;
  size -= 1;
  switch (type) {
    case 1006:
    case 1010: {
      uint32_t word = 0;
      if (size >= 4) {
        std::memcpy(&word, data, 4);
        data += 4;
        size -= 4;
      }
      Call(type, data, size, &word);
      break;
    }
    case 1015: {
      unsigned char request[24] = {};
      size_t n = size < sizeof request ? size : sizeof request;
      std::memcpy(request, data, n);
      Call(type, data + n, size - n, request);
      break;
    }
    case 1019: {
      std::string path = TempFile();
      Call(type, data, size, path.data());
      break;
    }
    case 0x10000000:
      // Whole packets in order, each with a small sequence word so that most are taken; a
      // trailing part shorter than a packet goes in as it is.
      while (size > 0) {
        unsigned char packet[44] = {};
        size_t n = size < sizeof packet ? size : sizeof packet;
        std::memcpy(packet, data, n);
        if (n == sizeof packet) std::memset(packet + 1, 0, 3);
        Call(type, packet, n, nullptr);
        data += n;
        size -= n;
      }
      break;
    default:
      Call(type, data, size, nullptr);
      break;
  }
  return 0;
}
