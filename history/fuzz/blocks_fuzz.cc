// Arbitrary bytes as a server block: appended to a history file of each kind (twice, so the
// second append reads the file the first one wrote), then the file opened as a table.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "history/history.h"

namespace {

const std::string& Dir() {
  static const std::string dir = [] {
    // Memory-backed when the machine has it: every append flushes its records to disk.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "history-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    std::string d = made ? std::string(made) + "/" : std::string("./");
    static std::string removeAtExit = d;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return d;
  }();
  return dir;
}

using Convert = int (*)(const char*, const void*, uint32_t, const char*);
volatile int64_t sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = Dir();
  static const Convert converters[] = {hisHboHisToDS,   hisTwfHisToDS,    hisDayHisToDS,  hisMinHisToDS,
                                       hisDayV2HisToDS, his1MinV2HisToDS, hisDayV3HisToDS};
  for (Convert c : converters) {
    c("FUZZ", data, static_cast<uint32_t>(size), dir.c_str());
    c("FUZZ", data, static_cast<uint32_t>(size), dir.c_str());
  }
  for (HISTABLE t : {hisOpenStockDayTable(dir.c_str(), "FUZZ", 2), hisOpenStockMinTable(dir.c_str(), "FUZZ", 1),
                     hisOpenStockHboTable(dir.c_str(), "FUZZ", 3), hisOpenStockTwfTable(dir.c_str(), "FUZZ", 1)}) {
    int count = hisGetRecordCount(t);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
      sum += int64_t{hisGetYearAt(t, i)} + hisGetStockDayRCloseAt(t, i) + hisGetStockMinAmtAt(t, i) +
             hisGetStockOffsetAt(t, i) + hisGetStockForeHoldAt(t, i);
    sink = sum;
    hisCloseTable(t);
  }
  for (const char* ext : {".hbo", ".twf", ".day", ".min"}) ::unlink((dir + "FUZZ" + ext).c_str());
  return 0;
}
