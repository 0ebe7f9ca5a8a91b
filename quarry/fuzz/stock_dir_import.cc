// CStockDir::import over arbitrary bytes: whole records only, never past the length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quarry/quarry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);  // exactly size bytes, so overreads are caught
  const unsigned long length = static_cast<unsigned long>(size);
  if (CStockDir::import(bytes.empty() ? data : bytes.data(), length) != 0 && !bytes.empty()) __builtin_trap();
  if (RdmGetCountOfAllStocks() > size / 84) __builtin_trap();
  char buf[64];
  for (unsigned long row = 0; row < RdmGetCountOfAllStocks(); ++row) {
    RdmGetStkTblIDAtRow(static_cast<int>(row), buf, sizeof buf);
    const unsigned short no = RdmGetStkTblNoAtRow(static_cast<int>(row));
    RdmGetStkTblNameAtNo(no, buf, sizeof buf);
    RdmGetStkTblExtNameAtID(buf, buf, sizeof buf);
  }
  return 0;
}
