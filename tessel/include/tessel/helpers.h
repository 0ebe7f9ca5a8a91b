// Small helpers of the utility library: Big5 text to UTF-16, the price tick rules, memory block
// sizing, and the application's directory and file lookup.
#pragma once
#include <cstdint>
#include <span>

#include "tessel/export.h"

extern "C" {

// Converts length bytes of Big5 text into UTF-16 units at output, which must have room for length
// units (2 × length bytes); no terminator is written. A byte below 0x80 is its own unit; a lead
// byte 0xA1..0xF9 with a trail byte 0x40..0x7E or 0xA1..0xFE is looked up in the Big5 table (U+FFFD
// where a cell has no character). A byte that does not start such a pair (a lead byte outside the
// table, a bad trail byte, or a lead byte at the end of the input) becomes U+FFFD on its own and the
// next byte is read afresh. Returns 1 with the output size in bytes in *outputBytes, or 0 for a
// null output or outputBytes, a negative length, or null input with a non-zero length.
TESSEL_EXPORT int CharSysBig5ToUniCode(const unsigned char* big5, int length, char16_t* output,
                                       int* outputBytes);

// The price tick for a price (same integer unit): 0 below 0, then 5, 10, 50, 100, 500 from the
// borders 0, 1500, 5000, 15000, 100000.
TESSEL_EXPORT int StkRule_SkipPrice(int price);

// Decimal places of that tick: 2 for 5, 1 for 10 and 50, 0 for 100 and 500; 0 for a negative price.
TESSEL_EXPORT int StkRule_PointPrice(int price);

// Undoes a list of price adjustments, walking the entries from the last to the first: kind 1 adds
// the value, kind 2 sets price × value / 100 (32-bit unsigned product, truncating division), other
// kinds change nothing. kinds and values are parallel; entries beyond the shorter one are ignored.
TESSEL_EXPORT unsigned StkRule_RevertWtDiv(unsigned price, std::span<const uint8_t> kinds,
                                           std::span<const uint32_t> values);

// size rounded up to a multiple of unit. A unit of 0 returns size; 0 when the result would not fit
// in 32 bits.
TESSEL_EXPORT unsigned AlignMemSize(unsigned size, unsigned unit);

// Resizes the malloc block *block from oldSize to newSize bytes, keeping min(oldSize, newSize)
// bytes and clearing the bytes beyond oldSize. A null *block gets a new, uncleared block of newSize
// bytes. Returns 1 with *block updated, or 0 (and the old block untouched) when memory runs out or
// block is null. Release blocks with free().
TESSEL_EXPORT int ReAllocMem(void** block, unsigned oldSize, unsigned newSize);

// Writes the application home with its trailing '/' (see platform::AppHome) into path, clearing
// the size bytes first. Returns 1, or 0 (path left empty) when it does not fit or size < 1.
TESSEL_EXPORT int GetAppDirectory(char* path, int size);

// 1 when a file or directory matches name, else 0. '*' and '?' are wildcards in any component
// (matching names that begin with '.' too); every other character, '[' included, matches itself;
// '\\' separates folders like '/'.
TESSEL_EXPORT int IsFileExistent(const char* name);

}  // extern "C"
