// A real-time feed read through the protocol client (wend) and the packet resolver (zel) into
// the store, like the session API's reader, with every packet's sequence number checked on the
// way. Used where a test must see the sequence numbers, which the session API keeps inside.
// The resolver callback carries no context for real-time packets: one probe at a time.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wend/wend_sock.h"

namespace e2e {

class FeedProbe {
 public:
  FeedProbe();
  ~FeedProbe();
  FeedProbe(const FeedProbe&) = delete;
  FeedProbe& operator=(const FeedProbe&) = delete;

  // TCP feed: connects, logs in (action log), registers for `codes` (empty: the whole market);
  // the full quotes of the reply go to the store. Then reads on a thread of its own.
  bool StartTcp(uint16_t port, const std::vector<std::string>& codes, std::string& error);
  // Multicast feed: joins the group on 127.0.0.1 first, then takes the full quotes from a
  // registration on a temporary TCP connection, then reads on a thread of its own.
  bool StartMulticast(uint16_t port, const std::string& group, uint16_t groupPort, std::string& error);
  void Stop();

  uint32_t netId() const { return netId_; }
  uint32_t first() const { return first_.load(); }
  uint32_t last() const { return last_.load(); }
  uint64_t packets() const { return packets_.load(); }
  // Packets whose number was not the one after the previous packet's.
  uint64_t gaps() const { return gaps_.load(); }
  // The read failure that ended the reader, if any.
  std::string failure();

  void Record(uint32_t sequence);

 private:
  void Read();

  CWendSock sock_;
  bool multicast_ = false;
  uint32_t netId_ = 0;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<uint32_t> first_{0}, last_{0};
  std::atomic<uint64_t> packets_{0}, gaps_{0};
  std::mutex mutex_;
  std::string failure_;
};

}  // namespace e2e
