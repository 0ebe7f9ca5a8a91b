// The news directory: the news items of the session, by row (arrival order), by key, by date and
// time, and by the stock codes an item names; and the latest titled-news notice.
//
// News text block (one item; lines end with CR LF, a lone LF is taken as a line end too):
//   line 1   fields each ended by '.': key, source, type, nation, product type, document format,
//            then any number of stock codes; a field "NULL" is left empty (the key "NULL" is a key)
//   line 2   "%02d/%02d/%04d  %02d:%02d:%02d" (month, day, year, hour, minute, second)
//   line 3   headline
//   line 4.. content: the lines joined with CR, trimmed of white space at both ends ("NULL" or
//            nothing keeps the content the item had)
// A block is read only within its length, whatever its line structure. An item whose key arrives
// again is updated in place (its row stays); a stock lists an item once.
// Titled-news notice: line 1 '.'-ended fields (the fourth the teacher type, the fifth the member
// level, "NULL" empties them), line 2 the title, line 3 the address of the latest titled news;
// lines after the third are joined with CR and replace the title.
//
// String getters follow the buffer rule: null buffer or unknown row/key/date-time -> 0 and nothing
// copied; else at most `size` bytes, always terminated, returning min(length + 1, size).
// Look-ups by date-time find the item last filed under those six numbers (an item is re-filed when
// its date line is read).
//
// The directory is written on the receiving thread and read by the GUI; one reader-writer lock
// guards it, so a read overlapping an import is safe. Pointers to items returned by import() stay
// valid until removeAll().
#pragma once
#include <string>
#include "quarry/export.h"

class QUARRY_EXPORT CNewsItem {
 public:
  CNewsItem() = default;
  CNewsItem(const CNewsItem&) = default;
  CNewsItem& operator=(const CNewsItem&) = default;
  virtual ~CNewsItem();

  void getKey(std::string& out) const { out = m_strKey; }
  void getSource(std::string& out) const { out = m_strSource; }
  void getType(std::string& out) const { out = m_strType; }
  void getNation(std::string& out) const { out = m_strNation; }
  void getPdtType(std::string& out) const { out = m_strPdtType; }
  void getDocFmt(std::string& out) const { out = m_strDocFmt; }
  void getHead(std::string& out) const { out = m_strHead; }
  void getContent(std::string& out) const { out = m_strContent; }
  unsigned long getKey(char* buf, unsigned long size) const;
  unsigned long getSource(char* buf, unsigned long size) const;
  unsigned long getType(char* buf, unsigned long size) const;
  unsigned long getNation(char* buf, unsigned long size) const;
  unsigned long getPdtType(char* buf, unsigned long size) const;
  unsigned long getDocFmt(char* buf, unsigned long size) const;
  unsigned long getHead(char* buf, unsigned long size) const;
  unsigned long getContent(char* buf, unsigned long size) const;
  void getDateTime(unsigned short& year, unsigned short& month, unsigned short& day, unsigned short& hour,
                   unsigned short& minute, unsigned short& second) const;
  // Null pointers are skipped.
  void getDateTime(unsigned short* year, unsigned short* month, unsigned short* day, unsigned short* hour,
                   unsigned short* minute, unsigned short* second) const;

  void setKey(const std::string& v) { m_strKey = v; }
  void setSource(const std::string& v) { m_strSource = v; }
  void setType(const std::string& v) { m_strType = v; }
  void setNation(const std::string& v) { m_strNation = v; }
  void setPdtType(const std::string& v) { m_strPdtType = v; }
  void setDocFmt(const std::string& v) { m_strDocFmt = v; }
  void setHead(const std::string& v) { m_strHead = v; }
  void setContent(const std::string& v) { m_strContent = v; }
  void setDateTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                   unsigned short minute, unsigned short second);

 private:
  unsigned short m_nYear = 0, m_nMonth = 0, m_nDay = 0, m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
  std::string m_strKey;
  std::string m_strSource;
  std::string m_strType;
  std::string m_strNation;
  std::string m_strPdtType;
  std::string m_strDocFmt;
  std::string m_strHead;
  std::string m_strContent;
};

// All members are static: one process-wide directory.
class QUARRY_EXPORT CNewsDir {
 public:
  virtual ~CNewsDir();

  // Reads one news block (above) and returns its item, new or updated; null for a null text or a
  // block without a complete key field. The item belongs to the directory.
  static CNewsItem* import(const char* text, unsigned int length);
  // Replaces the titled-news notice; extra is not used.
  static void importFENWATitle(const char* text, unsigned int length, unsigned int extra);
  static void removeAll();
  static unsigned int getCount();
  // Row of the item with that key, or -1.
  static int getIndexAtKey(const char* key);

  static unsigned long getKeyAtRow(int row, char* buf, unsigned long size);
  static unsigned long getSourceAtRow(int row, char* buf, unsigned long size);
  static unsigned long getSourceAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getSourceAtKey(const char* key, char* buf, unsigned long size);
  static unsigned long getTypeAtRow(int row, char* buf, unsigned long size);
  static unsigned long getTypeAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getTypeAtKey(const char* key, char* buf, unsigned long size);
  static unsigned long getNationAtRow(int row, char* buf, unsigned long size);
  static unsigned long getNationAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getNationAtKey(const char* key, char* buf, unsigned long size);
  static unsigned long getPdtTypeAtRow(int row, char* buf, unsigned long size);
  static unsigned long getPdtTypeAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getPdtTypeAtKey(const char* key, char* buf, unsigned long size);
  static unsigned long getDocFmtAtRow(int row, char* buf, unsigned long size);
  static unsigned long getDocFmtAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getDocFmtAtKey(const char* key, char* buf, unsigned long size);
  static unsigned long getHeadAtRow(int row, char* buf, unsigned long size);
  static unsigned long getHeadAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getHeadAtKey(const char* key, char* buf, unsigned long size);
  static unsigned long getContentAtRow(int row, char* buf, unsigned long size);
  static unsigned long getContentAtDT(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                                  unsigned short minute, unsigned short second, char* buf, unsigned long size);
  static unsigned long getContentAtKey(const char* key, char* buf, unsigned long size);
  // Six out-values (null pointers skipped); 1 when found, else 0 and nothing written.
  static int getDTAtRow(int row, unsigned short* year, unsigned short* month, unsigned short* day,
                        unsigned short* hour, unsigned short* minute, unsigned short* second);
  static int getDTAtKey(const char* key, unsigned short* year, unsigned short* month, unsigned short* day,
                        unsigned short* hour, unsigned short* minute, unsigned short* second);

  // Per stock: the items that name the stock, in the order they were linked.
  static unsigned int getCountOfStkNews(const char* stock);
  static unsigned long getKeyAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getSourceAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getTypeAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getNationAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getPdtTypeAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getDocFmtAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getHeadAtRow(const char* stock, int row, char* buf, unsigned long size);
  static unsigned long getContentAtRow(const char* stock, int row, char* buf, unsigned long size);
  static int getDTAtRow(const char* stock, int row, unsigned short* year, unsigned short* month,
                        unsigned short* day, unsigned short* hour, unsigned short* minute, unsigned short* second);

  // The titled-news notice.
  static unsigned long getFenwaNewsTeacherType(char* buf, unsigned long size);
  static unsigned long getFenwaNewsMemberLevel(char* buf, unsigned long size);
  static unsigned long getFenwaNewsURL(char* buf, unsigned long size);
  static unsigned long getFenwaTitle(char* buf, unsigned long size);
};

extern "C" {
QUARRY_EXPORT unsigned long RdmGetNewsCount();
QUARRY_EXPORT int RdmGetNewsDateTimeAtRow(int row, unsigned short* year, unsigned short* month, unsigned short* day,
                                          unsigned short* hour, unsigned short* minute, unsigned short* second);
QUARRY_EXPORT int RdmGetNewsDateTimeAtKey(const char* key, unsigned short* year, unsigned short* month,
                                          unsigned short* day, unsigned short* hour, unsigned short* minute,
                                          unsigned short* second);
QUARRY_EXPORT unsigned long RdmGetNewsKeyAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsSourceAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsSourceAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsSourceAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsTypeAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsTypeAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsTypeAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsNationAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsNationAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsNationAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsPdtTypeAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsPdtTypeAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsPdtTypeAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsDocFmtAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsDocFmtAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsDocFmtAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsHeadAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsHeadAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsHeadAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsContentAtRow(int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsContentAtDT(unsigned short year, unsigned short month, unsigned short day,
                                              unsigned short hour, unsigned short minute, unsigned short second,
                                              char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNewsContentAtKey(const char* key, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetCountOfStkNews(const char* stock);
QUARRY_EXPORT int RdmGetDateTimeOfStkNewsAtRow(const char* stock, int row, unsigned short* year,
                                               unsigned short* month, unsigned short* day, unsigned short* hour,
                                               unsigned short* minute, unsigned short* second);
QUARRY_EXPORT unsigned long RdmGetKeyOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetSourceOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetTypeOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetNationOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetPdtTypeOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetDocFmtOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetHeadOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetContentOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetFenwaNewsTeacherType(char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetFenwaNewsMemberLevel(char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetFenwaLastNewsURL(char* buf, unsigned long size);
QUARRY_EXPORT unsigned long RdmGetFenwaLastNewsTitle(char* buf, unsigned long size);
}  // extern "C"
