/*
 * Recorder writes a recording as a magic header followed by entries, each a 4-byte second stamp
 * and one packet, flushed after every Write. Replay reads the whole file into memory and Take
 * unpacks, in file order, each entry due by a given second, once.
 */
#include "rivezd/recording.h"

#include <cerrno>
#include <cstring>

#include "rivez/coding.h"

namespace rivezd {

bool Recorder::Open(const std::string& path, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  if (std::fwrite(kRecordingMagic, 1, sizeof kRecordingMagic, file_) != sizeof kRecordingMagic) {
    error = "cannot write " + path;
    Close();
    return false;
  }
  return true;
}

bool Recorder::Write(int sec, const uint8_t* packets, size_t count) {
  if (!file_) return false;
  uint8_t stamp[4];
  rivez::Store32(stamp, static_cast<uint32_t>(sec));
  for (size_t i = 0; i < count; ++i) {
    if (std::fwrite(stamp, 1, 4, file_) != 4 || std::fwrite(packets + rivez::kRtPacketSize * i, 1, rivez::kRtPacketSize, file_) != rivez::kRtPacketSize)
      return false;
  }
  return std::fflush(file_) == 0;
}

void Recorder::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool Replay::Load(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char magic[sizeof kRecordingMagic];
  if (std::fread(magic, 1, sizeof magic, f) != sizeof magic || std::memcmp(magic, kRecordingMagic, sizeof magic) != 0) {
    std::fclose(f);
    error = path + " is not a rivezd recording";
    return false;
  }
  entries_.clear();
  next_ = 0;
  uint8_t raw[kRecordingEntrySize];
  while (std::fread(raw, 1, sizeof raw, f) == sizeof raw) {
    Entry e;
    const uint32_t sec = rivez::Load32(raw);
    // A stamp above two days is treated as unreadable and takes the previous entry's second, or 0
    // for the first entry. Later stamps are raised so time never goes backwards. A trailing
    // partial entry ends the read loop.
    e.sec = sec > 2 * 86400 ? (entries_.empty() ? 0 : entries_.back().sec) : static_cast<int>(sec);
    std::memcpy(e.packet, raw + 4, rivez::kRtPacketSize);
    if (!entries_.empty() && e.sec < entries_.back().sec) e.sec = entries_.back().sec;  // keep time monotonic
    entries_.push_back(e);
  }
  std::fclose(f);
  return true;
}

// next_ only moves forward, so each packet is unpacked exactly once; later calls with an earlier
// second return nothing new.
void Replay::Take(int sec, FeedRecords& out) {
  while (next_ < entries_.size() && entries_[next_].sec <= sec) UnpackPacket(entries_[next_++].packet, out);
}

}  // namespace rivezd
