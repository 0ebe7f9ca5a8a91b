// The gateway reply: its text header parsers, and both forms of the exchange fed from arbitrary
// bytes (the importing form files into the market data store's news, emptied after each input).
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "history/history.h"
#include "quarry/news_dir.h"
#include "wend/wend.h"

namespace {
// A connection whose peer has sent `data` and shut down its side; false when none could be made.
bool Connect(CWendSock& s, int& peer, const uint8_t* data, size_t size) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  int big = 1 << 20;
  ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  size_t at = 0;
  while (at < size) {
    ssize_t n = ::send(fds[1], data + at, size - at, MSG_NOSIGNAL);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  ::shutdown(fds[1], SHUT_WR);
  s.Attach(fds[0]);
  s.SetTimeout(1);
  peer = fds[1];
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WENDSetNewsImporter(&hisImportStockNews);
  if (size >= rivez::kGwyHeaderSize) {
    rivez::GwyHeader h;
    rivez::ParseGwyHeader(data, h);
  }
  if (size >= rivez::kGwyChunkHeaderSize) {
    rivez::GwyChunkHeader c;
    rivez::ParseGwyChunkHeader(data, c);
  }
  if (size > 200000) return 0;
  int peer = -1;
  {
    CWendSock s;
    if (!Connect(s, peer, data, size)) return 0;
    try {
      char code[4];
      unsigned long recordSize = 0, total = 0;
      void* out = nullptr;
      if (s.queryGWYData("G", 1, code, &recordSize, &total, &out) == 0 && out) std::memset(out, 0, total);
      std::free(out);
    } catch (const CWinSockException&) {
    }
    s.Close();
    ::close(peer);
  }
  {
    CWendSock s;
    if (!Connect(s, peer, data, size)) return 0;
    try {
      s.queryGWYData("G", 1, "");
    } catch (const CWinSockException&) {
    }
    s.Close();
    ::close(peer);
    CNewsDir::removeAll();
  }
  return 0;
}
