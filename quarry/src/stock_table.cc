// Plain exported accessors over the stock and group directories.
#include "quarry/stock_table.h"

#include "quarry/group_dir.h"
#include "quarry/stock_dir.h"

extern "C" {
// Every function below forwards its arguments unchanged to a static CStockDir or CGroupDir call
// and returns that result as is. Nothing here checks pointers, rows or sizes, so a null name or
// buffer or a negative row reaches the directory as given.
unsigned long RdmGetCountOfAllStocks() { return CStockDir::getCount(); }

// Stock fields are selected by a row, a stock number, a code or a name. buf and size are handed on
// with the selector for the directory to fill.
unsigned long RdmGetStkTblIDAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getIDAtRow(row, buf, size);
}
// Stock numbers are unsigned short, so the selector ranges from 0 to 65535.
unsigned long RdmGetStkTblIDAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getIDAtNo(no, buf, size);
}
// Looks up a code from a name, the reverse of RdmGetStkTblNameAtID.
unsigned long RdmGetStkTblIDAtName(const char* name, char* buf, unsigned long size) {
  return CStockDir::getIDAtName(name, buf, size);
}
// The name family has row, number and code selectors; selecting a name by itself is not offered.
unsigned long RdmGetStkTblNameAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getNameAtRow(row, buf, size);
}
unsigned long RdmGetStkTblNameAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getNameAtNo(no, buf, size);
}
unsigned long RdmGetStkTblNameAtID(const char* id, char* buf, unsigned long size) {
  return CStockDir::getNameAtID(id, buf, size);
}
// Extended names, exchange positions, categories and types each have all four selectors.
unsigned long RdmGetStkTblExtNameAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getExtNameAtRow(row, buf, size);
}
unsigned long RdmGetStkTblExtNameAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getExtNameAtNo(no, buf, size);
}
unsigned long RdmGetStkTblExtNameAtID(const char* id, char* buf, unsigned long size) {
  return CStockDir::getExtNameAtID(id, buf, size);
}
unsigned long RdmGetStkTblExtNameAtName(const char* name, char* buf, unsigned long size) {
  return CStockDir::getExtNameAtName(name, buf, size);
}
unsigned long RdmGetStkTblExPositionAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getExPositionAtRow(row, buf, size);
}
unsigned long RdmGetStkTblExPositionAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getExPositionAtNo(no, buf, size);
}
unsigned long RdmGetStkTblExPositionAtID(const char* id, char* buf, unsigned long size) {
  return CStockDir::getExPositionAtID(id, buf, size);
}
unsigned long RdmGetStkTblExPositionAtName(const char* name, char* buf, unsigned long size) {
  return CStockDir::getExPositionAtName(name, buf, size);
}
unsigned long RdmGetStkTblCatgAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getCatgAtRow(row, buf, size);
}
unsigned long RdmGetStkTblCatgAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getCatgAtNo(no, buf, size);
}
unsigned long RdmGetStkTblCatgAtID(const char* id, char* buf, unsigned long size) {
  return CStockDir::getCatgAtID(id, buf, size);
}
unsigned long RdmGetStkTblCatgAtName(const char* name, char* buf, unsigned long size) {
  return CStockDir::getCatgAtName(name, buf, size);
}
// The plain type and the type by exchange position are separate directory calls with parallel
// selectors.
unsigned long RdmGetStkTblTypeAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getTypeAtRow(row, buf, size);
}
unsigned long RdmGetStkTblTypeAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getTypeAtNo(no, buf, size);
}
unsigned long RdmGetStkTblTypeAtID(const char* id, char* buf, unsigned long size) {
  return CStockDir::getTypeAtID(id, buf, size);
}
unsigned long RdmGetStkTblTypeAtName(const char* name, char* buf, unsigned long size) {
  return CStockDir::getTypeAtName(name, buf, size);
}
unsigned long RdmGetStkTblTypeByExPosAtRow(int row, char* buf, unsigned long size) {
  return CStockDir::getTypeByExPosAtRow(row, buf, size);
}
unsigned long RdmGetStkTblTypeByExPosAtNo(unsigned short no, char* buf, unsigned long size) {
  return CStockDir::getTypeByExPosAtNo(no, buf, size);
}
unsigned long RdmGetStkTblTypeByExPosAtID(const char* id, char* buf, unsigned long size) {
  return CStockDir::getTypeByExPosAtID(id, buf, size);
}
unsigned long RdmGetStkTblTypeByExPosAtName(const char* name, char* buf, unsigned long size) {
  return CStockDir::getTypeByExPosAtName(name, buf, size);
}
// Numbers come back directly as unsigned short instead of through a buffer. There is no by-number
// variant, since the number is the key itself.
unsigned short RdmGetStkTblNoAtRow(int row) { return CStockDir::getNoAtRow(row); }
unsigned short RdmGetStkTblNoAtID(const char* id) { return CStockDir::getNoAtID(id); }
unsigned short RdmGetStkTblNoAtName(const char* name) { return CStockDir::getNoAtName(name); }

// The stock type table is the group directory. Its selectors are a row, a name and a group id, and
// each Row wrapper passes row as the directory's index argument.
unsigned long RdmGetCountOfStkType() { return CGroupDir::getCount(); }
unsigned long RdmGetStkTypeNameAtRow(int row, char* buf, unsigned long size) {
  return CGroupDir::getNameAtIndex(row, buf, size);
}
unsigned long RdmGetStkTypeNameAtGroupID(unsigned short groupID, char* buf, unsigned long size) {
  return CGroupDir::getNameAtGroupID(groupID, buf, size);
}
// Group ids, like stock numbers, are returned directly as unsigned short.
unsigned short RdmGetStkTypeGroupIDAtRow(int row) { return CGroupDir::getGroupIDAtIndex(row); }
unsigned short RdmGetStkTypeGroupIDAtName(const char* name) { return CGroupDir::getGroupIDAtName(name); }
unsigned long RdmGetStkTypeAtRow(int row, char* buf, unsigned long size) {
  return CGroupDir::getTypeAtIndex(row, buf, size);
}
unsigned long RdmGetStkTypeAtName(const char* name, char* buf, unsigned long size) {
  return CGroupDir::getTypeAtName(name, buf, size);
}
unsigned long RdmGetStkTypeAtGroupID(unsigned short groupID, char* buf, unsigned long size) {
  return CGroupDir::getTypeAtGroupID(groupID, buf, size);
}
unsigned long RdmGetStkTypeByExPosAtRow(int row, char* buf, unsigned long size) {
  return CGroupDir::getTypeByExPosAtIndex(row, buf, size);
}
unsigned long RdmGetStkTypeByExPosAtName(const char* name, char* buf, unsigned long size) {
  return CGroupDir::getTypeByExPosAtName(name, buf, size);
}
unsigned long RdmGetStkTypeByExPosAtGroupID(unsigned short groupID, char* buf, unsigned long size) {
  return CGroupDir::getTypeByExPosAtGroupID(groupID, buf, size);
}
unsigned long RdmGetStkTypeExPosIDAtRow(int row, char* buf, unsigned long size) {
  return CGroupDir::getExPosIDAtIndex(row, buf, size);
}
unsigned long RdmGetStkTypeExPosIDAtName(const char* name, char* buf, unsigned long size) {
  return CGroupDir::getExPosIDAtName(name, buf, size);
}
unsigned long RdmGetStkTypeExPosIDAtGroupID(unsigned short groupID, char* buf, unsigned long size) {
  return CGroupDir::getExPosIDAtGroupID(groupID, buf, size);
}
// Rt numbers have the same three selectors and return unsigned short.
unsigned short RdmGetStkTypeRtNoAtRow(int row) { return CGroupDir::getRtNoAtIndex(row); }
unsigned short RdmGetStkTypeRtNoAtName(const char* name) { return CGroupDir::getRtNoAtName(name); }
unsigned short RdmGetStkTypeRtNoAtGroupID(unsigned short groupID) { return CGroupDir::getRtNoAtGroupID(groupID); }
// The protocol-use and availability queries return the directory's int result unchanged.
int RdmGetStkTypeUsedByProtocolAtRow(int row) { return CGroupDir::isUsedByProtocolAtIndex(row); }
int RdmGetStkTypeUsedByProtocolAtName(const char* name) { return CGroupDir::isUsedByProtocolAtName(name); }
int RdmGetStkTypeUsedByProtocolAtGroupID(unsigned short groupID) { return CGroupDir::isUsedByProtocolAtGroupID(groupID); }
int RdmIsStkTypeAvailableAtRow(int row) { return CGroupDir::isAvailableAtIndex(row); }
int RdmIsStkTypeAvailableAtName(const char* name) { return CGroupDir::isAvailableAtName(name); }
int RdmIsStkTypeAvailableAtGroupID(unsigned short groupID) { return CGroupDir::isAvailableAtGroupID(groupID); }
}  // extern "C"
