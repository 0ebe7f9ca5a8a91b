// Recorded real-time streams (--record / --replay). A file is the 8 bytes "RVZREC01" followed
// by entries of 48 bytes: the simulated second the packet was sent at (32-bit, big-endian) and
// the 44-byte packet of the full stream as sent (sequence numbered from 1).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "rivezd/feed.h"

namespace rivezd {

inline constexpr char kRecordingMagic[8] = {'R', 'V', 'Z', 'R', 'E', 'C', '0', '1'};
inline constexpr size_t kRecordingEntrySize = 4 + rivez::kRtPacketSize;

class Recorder {
 public:
  ~Recorder() { Close(); }
  bool Open(const std::string& path, std::string& error);
  // Appends `count` packets (already sequence-stamped) sent at `sec`.
  bool Write(int sec, const uint8_t* packets, size_t count);
  void Close();
  bool open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

class Replay {
 public:
  // Reads a whole recording; a trailing partial entry is ignored. False for a missing file or a
  // file without the magic.
  bool Load(const std::string& path, std::string& error);
  bool empty() const { return entries_.empty(); }
  int firstSecond() const { return entries_.empty() ? 0 : entries_.front().sec; }
  bool done() const { return next_ >= entries_.size(); }
  // Appends the records of every packet recorded at or before `sec` not yet taken; each
  // packet's last record is marked kFlushAfter so the full stream is packed as recorded.
  void Take(int sec, FeedRecords& out);

 private:
  struct Entry {
    int sec;
    uint8_t packet[rivez::kRtPacketSize];
  };
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

}  // namespace rivezd
