// The reply path of the generic exchange and of the methods that run their own, fed from
// arbitrary bytes over a socket pair: reply header, payload, compression.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "wend/wend.h"

namespace {
int Resolver(unsigned long, void* data, unsigned long length, void*) {
  // Touch every byte the resolver is given: ASan reports a buffer that is shorter than length.
  volatile uint8_t sink = 0;
  for (unsigned long i = 0; i < length; ++i) sink = sink ^ static_cast<uint8_t*>(data)[i];
  return sink;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  int big = 1 << 20;
  ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  // The first byte picks the method, the rest is what the server says.
  const uint8_t pick = data[0];
  size_t at = 1;
  while (at < size) {
    ssize_t n = ::send(fds[1], data + at, size - at, MSG_NOSIGNAL);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  ::shutdown(fds[1], SHUT_WR);

  CWendSock s;
  s.Attach(fds[0]);
  s.SetTimeout(1);
  s.LinkToTranPktResolver(&Resolver);
  try {
    unsigned char* out = nullptr;
    unsigned long length = 0;
    tagRIVEZ_STKID id{};
    tagRIVEZ_STKQUOHDR quo{};
    tagRIVEZ_NEWSPARAM news{};
    news.kind = 3;
    tagRIVEZ_HISQUOTEPARAM his{};
    switch (pick % 10) {
      case 0:
        s.QueryOrderVolDetail(&id, &out, &length);
        if (out) std::memset(out, 0, length);  // the buffer holds length bytes
        break;
      case 1: s.IdxQuote(1040, &id, 1); break;
      case 2: s.RtStkQuo(&quo, nullptr, 1); break;
      case 3: s.NewsInfo(&news); break;
      case 4: s.Histroy(&his); break;
      case 5: {
        tagRIVEZ_TRADESTATUS st;
        s.GetTradeStatus(&st);
        s.GetTradeStatus();
        break;
      }
      case 6: {
        tagRIVEZ_STKTYPE_REC* recs = nullptr;
        unsigned long n = 0;
        s.GetStktypeRec(nullptr, 0, &recs, &n);
        if (recs) std::memset(static_cast<void*>(recs), 0, n * sizeof *recs);
        std::free(recs);
        break;
      }
      case 7: {
        void* bq = nullptr;
        s.BackQuery("", 0, "", "", "", 0, 0, 0, nullptr, &bq, &length);
        if (bq) std::memset(bq, 0, length);
        std::free(bq);
        break;
      }
      case 8: {
        unsigned char quote[444];
        tagRIVEZ_STKLASTQUOV2HDR last;
        s.LastQuo(&last, quote);
        s.FixTran();
        s.DapanLastInfo();
        s.QueryComModifyInfo();
        break;
      }
      default: {
        tagRIVEZ_PARAMS params;
        s.GetRivEzParam(&params);
        s.GetServerAPVer(2);
        tagRIVEZ_IDXLASTINFO info;
        s.GetLastIdxQuote(&id, &info);
        break;
      }
    }
    std::free(out);
  } catch (const CWinSockException&) {
  }
  s.Close();
  ::close(fds[1]);
  return 0;
}
