// Real-time packets: 44 bytes each, from the TCP stream or as UDP datagrams.
#include <cerrno>
#include <cstring>
#include <new>

#include "rivez/coding.h"
#include "rivez/frame.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

namespace {
constexpr size_t kPacket = rivez::kRtPacketSize;
// Room for many packets per system call; a multiple of the packet size.
constexpr size_t kRtBufferSize = kPacket * 1489;  // 65516 bytes
}  // namespace

void CWendSock::FailRt() {
  platform::CSingleLock lock(netIdLock_);
  netId_ = 0;
}

void CWendSock::ReadRtPacket() {
  platform::CSingleLock lock(requestLock_);
  try {
    if (!rtBuffer_) {
      rtBuffer_.reset(new (std::nothrow) uint8_t[kRtBufferSize]);
      if (!rtBuffer_) throw CWinSockException(rivez::kErrOutOfMemory);
      rtBegin_ = rtEnd_ = 0;
    }
    while (rtEnd_ - rtBegin_ < kPacket) {
      if (rtBegin_ > 0) {  // keep the partial packet at the front
        std::memmove(rtBuffer_.get(), rtBuffer_.get() + rtBegin_, rtEnd_ - rtBegin_);
        rtEnd_ -= rtBegin_;
        rtBegin_ = 0;
      }
      initLastTime();
      int n = Receive(reinterpret_cast<char*>(rtBuffer_.get() + rtEnd_), static_cast<int>(kRtBufferSize - rtEnd_),
                      timeout_);
      if (n == 0) Fail(ECONNRESET);
      rtEnd_ += static_cast<size_t>(n);
    }
  } catch (...) {
    rtBegin_ = rtEnd_ = 0;
    FailRt();
    throw;
  }
  while (rtEnd_ - rtBegin_ >= kPacket) {
    uint8_t* packet = rtBuffer_.get() + rtBegin_;
    rtBegin_ += kPacket;
    rivez::NetToHost32(packet);
    CallResolver(rivez::kCodeRtPacket, packet, kPacket, nullptr);
  }
  if (rtBegin_ == rtEnd_) rtBegin_ = rtEnd_ = 0;
}

void CWendSock::ReadUdpRtPacket() {
  platform::CSingleLock lock(requestLock_);
  alignas(4) uint8_t packet[kPacket];
  int n;
  try {
    initLastTime();
    n = ReceiveDatagram(reinterpret_cast<char*>(packet), sizeof packet, nullptr, timeout_);
  } catch (...) {
    FailRt();
    SendDisConnectMsg();
    throw;
  }
  if (n != static_cast<int>(kPacket)) return;  // a short datagram is ignored
  rivez::NetToHost32(packet);
  CallResolver(rivez::kCodeRtPacket, packet, kPacket, nullptr);
}
