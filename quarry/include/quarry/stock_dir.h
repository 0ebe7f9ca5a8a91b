// The day's stock directory: one process-wide table of stock masters in insertion (row) order,
// with look-ups by code (ID), short name and real-time number (No).
//
// String getters follow one buffer rule: with a null buffer or an unknown key nothing is copied
// and 0 is returned; otherwise at most `size` bytes are written (the text cut to size - 1
// characters, always NUL-terminated) and the result is min(length + 1, size). Number getters give
// 0 for an unknown key. A row is unknown when negative or past the end.
//
// The directory is rebuilt wholesale by import() and read from any thread; a reader-writer lock
// keeps a read that overlaps a rebuild safe (it sees the old or the new directory).
#pragma once
#include <string>
#include "quarry/export.h"

// One stock. Texts are kept without a length limit; the stock-table record bounds them.
class QUARRY_EXPORT CStockMaster {
 public:
  CStockMaster() = default;
  CStockMaster(const CStockMaster&) = default;
  CStockMaster& operator=(const CStockMaster&) = default;
  virtual ~CStockMaster();

  void getID(std::string& out) const { out = m_strID; }
  void getName(std::string& out) const { out = m_strName; }
  void getExtName(std::string& out) const { out = m_strExtName; }
  void getExPosition(std::string& out) const { out = m_strExPosition; }
  void getCatg(std::string& out) const { out = m_strCatg; }
  void getType(std::string& out) const { out = m_strType; }
  void getTypeByExPos(std::string& out) const { out = m_strTypeByExPos; }
  unsigned long getID(char* buf, unsigned long size) const;
  unsigned long getName(char* buf, unsigned long size) const;
  unsigned long getExtName(char* buf, unsigned long size) const;
  unsigned long getExPosition(char* buf, unsigned long size) const;
  unsigned long getCatg(char* buf, unsigned long size) const;
  unsigned long getType(char* buf, unsigned long size) const;
  unsigned long getTypeByExPos(char* buf, unsigned long size) const;
  unsigned short getNo() const { return m_nNo; }
  void getListDate(int& year, int& month, int& day) const;
  void getListDate(int* year, int* month, int* day) const;  // null pointers are skipped

  void setID(const std::string& v) { m_strID = v; }
  void setName(const std::string& v) { m_strName = v; }
  void setExtName(const std::string& v) { m_strExtName = v; }
  void setExPosition(const std::string& v) { m_strExPosition = v; }
  void setCatg(const std::string& v) { m_strCatg = v; }
  void setType(const std::string& v) { m_strType = v; }
  void setTypeByExPos(const std::string& v) { m_strTypeByExPos = v; }
  void setNo(unsigned short no) { m_nNo = no; }
  void setListDate(int year, int month, int day) { m_nListYear = year, m_nListMonth = month, m_nListDay = day; }

 private:
  std::string m_strID;  // trailing blanks removed
  std::string m_strName;
  std::string m_strExtName;
  std::string m_strExPosition;
  std::string m_strCatg;
  std::string m_strType;
  std::string m_strTypeByExPos;
  unsigned short m_nNo = 0;
  int m_nListYear = 0;  // no source fills the listing date; it reads as zero
  int m_nListMonth = 0;
  int m_nListDay = 0;
};

// All members are static: one process-wide directory.
class QUARRY_EXPORT CStockDir {
 public:
  virtual ~CStockDir();

  // Replaces the whole directory with the stock-table records in `records` (84 bytes each,
  // quarry/records.h). Reads only whole records within `length`: a trailing partial record is
  // dropped. A null `records` returns 0x80004003 and leaves the directory as it was; otherwise 0.
  // A record whose ID is already present overwrites that master's fields (its row stays).
  static int import(const void* records, unsigned long length);
  // Files a master (the directory takes ownership): a new ID is appended as a new row; a known ID
  // copies the master's fields over the existing one (its row stays, the name and number
  // look-ups follow the new name and number) and deletes `master`. Null is ignored.
  static void addStock(CStockMaster* master);
  static void removeAll();
  static unsigned long getCount();

  static unsigned long getIDAtRow(int row, char* buf, unsigned long size);
  static unsigned long getIDAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getIDAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getNameAtRow(int row, char* buf, unsigned long size);
  static unsigned long getNameAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getNameAtID(const char* id, char* buf, unsigned long size);
  static unsigned long getExtNameAtRow(int row, char* buf, unsigned long size);
  static unsigned long getExtNameAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getExtNameAtID(const char* id, char* buf, unsigned long size);
  static unsigned long getExtNameAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getExPositionAtRow(int row, char* buf, unsigned long size);
  static unsigned long getExPositionAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getExPositionAtID(const char* id, char* buf, unsigned long size);
  static unsigned long getExPositionAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getCatgAtRow(int row, char* buf, unsigned long size);
  static unsigned long getCatgAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getCatgAtID(const char* id, char* buf, unsigned long size);
  static unsigned long getCatgAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getTypeAtRow(int row, char* buf, unsigned long size);
  static unsigned long getTypeAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getTypeAtID(const char* id, char* buf, unsigned long size);
  static unsigned long getTypeAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtRow(int row, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtNo(unsigned short no, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtID(const char* id, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtName(const char* name, char* buf, unsigned long size);

  static unsigned short getNoAtRow(int row);
  static unsigned short getNoAtID(const char* id);
  static unsigned short getNoAtName(const char* name);
  // Write nothing for an unknown key; null pointers are skipped.
  static void getListDateAtRow(int row, int* year, int* month, int* day);
  static void getListDateAtNo(unsigned short no, int* year, int* month, int* day);
  static void getListDateAtID(const char* id, int* year, int* month, int* day);
  static void getListDateAtName(const char* name, int* year, int* month, int* day);

  // Copies of one master (false for an unknown key), for callers inside the process that want
  // every field at once.
  static bool copyMasterAtRow(int row, CStockMaster& out);
  static bool copyMasterAtID(const char* id, CStockMaster& out);
};
