// The group directory: the stock types (boards, categories) read from the stock type file, in
// file (row) order, with look-ups by group name and group ID. String getters follow the buffer
// rule of quarry/stock_dir.h; number getters give 0 for an unknown key.
//
// Stock type file: a header line (its first token is the file's sequence number), then records of
// nine whitespace-separated tokens: GroupID, Type, UsedByProtocol, Available, ExPosID,
// TypeByExPos, (unused), RtNo, Name. Tokens longer than 79 characters are cut to 79; a trailing
// record of fewer than nine tokens is ignored.
#pragma once
#include <string>
#include "quarry/export.h"

class QUARRY_EXPORT CGroupMaster {
 public:
  CGroupMaster() = default;
  CGroupMaster(const CGroupMaster&) = default;
  CGroupMaster& operator=(const CGroupMaster&) = default;
  virtual ~CGroupMaster();

  void getName(std::string& out) const { out = m_strName; }
  void getType(std::string& out) const { out = m_strType; }
  void getTypeByExPos(std::string& out) const { out = m_strTypeByExPos; }
  void getExPosID(std::string& out) const { out = m_strExPosID; }
  unsigned long getName(char* buf, unsigned long size) const;
  unsigned long getType(char* buf, unsigned long size) const;
  unsigned long getTypeByExPos(char* buf, unsigned long size) const;
  unsigned long getExPosID(char* buf, unsigned long size) const;
  unsigned short getGroupID() const { return m_nGroupID; }
  unsigned short getRtNo() const { return m_nRtNo; }
  int isUsedByProtocol() const { return m_nUsedByProtocol; }
  int isAvailable() const { return m_nAvailable; }

  void setName(const std::string& v) { m_strName = v; }
  void setType(const std::string& v) { m_strType = v; }
  void setTypeByExPos(const std::string& v) { m_strTypeByExPos = v; }
  void setExPosID(const std::string& v) { m_strExPosID = v; }
  void setGroupID(unsigned short v) { m_nGroupID = v; }
  void setRtNo(unsigned short v) { m_nRtNo = v; }
  void setUsedByProtocol(int v) { m_nUsedByProtocol = v; }
  void setAvailable(int v) { m_nAvailable = v; }

 private:
  std::string m_strName;
  std::string m_strType;
  std::string m_strTypeByExPos;
  std::string m_strExPosID;
  unsigned short m_nGroupID = 0;
  unsigned short m_nRtNo = 0;
  int m_nUsedByProtocol = 0;
  int m_nAvailable = 0;
};

// All members are static: one process-wide directory.
class QUARRY_EXPORT CGroupDir {
 public:
  virtual ~CGroupDir();

  // Replaces the directory with the groups of the stock type file at `path`. When the file cannot
  // be opened returns the system error number (errno) and leaves the directory unchanged; else 0.
  // Rows keep every record; a later group with the same ID or name takes over that look-up.
  static int import(const char* path);
  static void removeAll();
  static unsigned long getCount();

  static unsigned long getNameAtIndex(int index, char* buf, unsigned long size);
  static unsigned long getNameAtGroupID(unsigned short groupID, char* buf, unsigned long size);
  static unsigned short getGroupIDAtIndex(int index);
  static unsigned short getGroupIDAtName(const char* name);
  static unsigned long getTypeAtIndex(int index, char* buf, unsigned long size);
  static unsigned long getTypeAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getTypeAtGroupID(unsigned short groupID, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtIndex(int index, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getTypeByExPosAtGroupID(unsigned short groupID, char* buf, unsigned long size);
  static unsigned long getExPosIDAtIndex(int index, char* buf, unsigned long size);
  static unsigned long getExPosIDAtName(const char* name, char* buf, unsigned long size);
  static unsigned long getExPosIDAtGroupID(unsigned short groupID, char* buf, unsigned long size);
  static unsigned short getRtNoAtIndex(int index);
  static unsigned short getRtNoAtName(const char* name);
  static unsigned short getRtNoAtGroupID(unsigned short groupID);
  static int isUsedByProtocolAtIndex(int index);
  static int isUsedByProtocolAtName(const char* name);
  static int isUsedByProtocolAtGroupID(unsigned short groupID);
  static int isAvailableAtIndex(int index);
  static int isAvailableAtName(const char* name);
  static int isAvailableAtGroupID(unsigned short groupID);

  // A copy of one group (false for an unknown row).
  static bool copyMasterAtIndex(int index, CGroupMaster& out);
};
