// CNewsDir::import and importFENWATitle over arbitrary bytes, then the getters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quarry/quarry.h"

// The bytes are copied so the block ends exactly at size. An empty input passes "" with length 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  const char* p = text.empty() ? "" : text.data();
  const unsigned int length = static_cast<unsigned int>(size);
  CNewsItem* item = CNewsDir::import(p, length);
  CNewsDir::importFENWATitle(p, length, 0);
  char buf[128];
  if (item) {
    std::string key;
    item->getKey(key);
    const int row = CNewsDir::getIndexAtKey(key.c_str());
    // An item just imported must be found by its own key; otherwise trap, so the fuzzer reports
    // it.
    if (row < 0) __builtin_trap();
    RdmGetNewsContentAtRow(row, buf, sizeof buf);
    unsigned short dt[6];
    RdmGetNewsDateTimeAtRow(row, &dt[0], &dt[1], &dt[2], &dt[3], &dt[4], &dt[5]);
    RdmGetNewsHeadAtDT(dt[0], dt[1], dt[2], dt[3], dt[4], dt[5], buf, sizeof buf);
  }
  RdmGetFenwaLastNewsTitle(buf, sizeof buf);
  // A size of 3 forces the URL to be cut to two characters plus the terminator.
  RdmGetFenwaLastNewsURL(buf, 3);
  // Keeps the process-wide directory from growing without bound across inputs.
  if (CNewsDir::getCount() > 1000) CNewsDir::removeAll();
  // The same bytes as a .news file.
  quarry::NewsSet set;
  const int rc = quarry::DecodeNewsSet(p, size, &set);
  // Re-encoding a decoded set must not yield more bytes than were read.
  if (rc == 0 && quarry::EncodeNewsSet(set).size() > size) __builtin_trap();  // nothing invented
  return 0;
}
