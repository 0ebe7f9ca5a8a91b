// Plain exported accessors over the stock and group directories (quarry/stock_dir.h,
// quarry/group_dir.h). Each forwards to the directory member of the same meaning; "Row" is the
// directory's row (index). String getters follow the buffer rule: null buffer or unknown key -> 0
// and nothing copied; else at most `size` bytes, always terminated, returning min(length + 1, size).
#pragma once
#include "quarry/export.h"

extern "C" {
// Gives C callers the process-wide stock directory (CStockDir) and the stock-type directory, one
// exported function per directory getter. Each call reads the directory as one snapshot, under
// CStockDir's reader-writer lock, but separate calls do not share one. A rebuild by
// CStockDir::import can fall between a count and the row reads that follow it. A caller that walks
// rows should therefore treat a 0 return as the end, and not rely on the count alone.
QUARRY_EXPORT unsigned long RdmGetCountOfAllStocks();

// Rows follow insertion order: 0 .. RdmGetCountOfAllStocks() - 1. A negative or later row is
// unknown. Example: an ID of 6 characters with size 4 writes 3 characters and a NUL and returns 4.
// With size 16 it writes all 6 characters and the NUL and returns 7.
QUARRY_EXPORT unsigned long RdmGetStkTblIDAtRow(int row, char* buf, unsigned long size);
// No is the real-time number. A number that no master carries counts as an unknown key and returns
// 0.
QUARRY_EXPORT unsigned long RdmGetStkTblIDAtNo(unsigned short no, char* buf, unsigned long size);
// When addStock refiles a known ID under a new name, the name look-ups follow that new name, so
// the old name no longer finds the stock.
QUARRY_EXPORT unsigned long RdmGetStkTblIDAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblNameAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblNameAtNo(unsigned short no, char* buf, unsigned long size);
// A non-zero result that equals size may mean the name was cut. Retry with a larger buffer to get
// the whole text.
QUARRY_EXPORT unsigned long RdmGetStkTblNameAtID(const char* id, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExtNameAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExtNameAtNo(unsigned short no, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExtNameAtID(const char* id, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExtNameAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExPositionAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExPositionAtNo(unsigned short no, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExPositionAtID(const char* id, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblExPositionAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblCatgAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblCatgAtNo(unsigned short no, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblCatgAtID(const char* id, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblCatgAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeAtNo(unsigned short no, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeAtID(const char* id, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeByExPosAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeByExPosAtNo(unsigned short no, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeByExPosAtID(const char* id, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTblTypeByExPosAtName(const char* name, char* buf, unsigned long size);
// An unknown row gives 0, which is the same value a master with number 0 returns, so the two cases
// look alike.
QUARRY_EXPORT unsigned short RdmGetStkTblNoAtRow(int row);
QUARRY_EXPORT unsigned short RdmGetStkTblNoAtID(const char* id);
QUARRY_EXPORT unsigned short RdmGetStkTblNoAtName(const char* name);

// The stock-type accessors read the group directory by its row, its name or its group ID. Their
// string getters follow the same buffer rule as the stock getters above.
QUARRY_EXPORT unsigned long RdmGetCountOfStkType();
QUARRY_EXPORT unsigned long RdmGetStkTypeNameAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeNameAtGroupID(unsigned short groupID, char* buf, unsigned long size);
QUARRY_EXPORT unsigned short RdmGetStkTypeGroupIDAtRow(int row);
QUARRY_EXPORT unsigned short RdmGetStkTypeGroupIDAtName(const char* name);
QUARRY_EXPORT unsigned long RdmGetStkTypeAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeAtGroupID(unsigned short groupID, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeByExPosAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeByExPosAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeByExPosAtGroupID(unsigned short groupID, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeExPosIDAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeExPosIDAtName(const char* name, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetStkTypeExPosIDAtGroupID(unsigned short groupID, char* buf, unsigned long size);
QUARRY_EXPORT unsigned short RdmGetStkTypeRtNoAtRow(int row);
QUARRY_EXPORT unsigned short RdmGetStkTypeRtNoAtName(const char* name);
QUARRY_EXPORT unsigned short RdmGetStkTypeRtNoAtGroupID(unsigned short groupID);
QUARRY_EXPORT int RdmGetStkTypeUsedByProtocolAtRow(int row);
QUARRY_EXPORT int RdmGetStkTypeUsedByProtocolAtName(const char* name);
QUARRY_EXPORT int RdmGetStkTypeUsedByProtocolAtGroupID(unsigned short groupID);
QUARRY_EXPORT int RdmIsStkTypeAvailableAtRow(int row);
QUARRY_EXPORT int RdmIsStkTypeAvailableAtName(const char* name);
QUARRY_EXPORT int RdmIsStkTypeAvailableAtGroupID(unsigned short groupID);
}  // extern "C"
