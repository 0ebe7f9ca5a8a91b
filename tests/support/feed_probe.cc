/*
 * Reads a real-time feed straight from a protocol socket while checking packet sequence numbers.
 * ProbeResolve sees each packet before the regular resolver handles it and hands the number to the
 * probe in the file-wide active pointer, where Record counts packets and gaps. StartTcp or
 * StartMulticast registers, then starts Read on its own thread, which loops until Stop sets stop_
 * and closes the socket to break a blocking read.
 */
#include "support/feed_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "rivez/rivez.h"
#include "zel/zel.h"

namespace e2e {
namespace {

// The one probe ProbeResolve reports to: each Start sets it, and Stop clears it only while it
// still points at that probe.
std::atomic<FeedProbe*> active{nullptr};

int ProbeResolve(unsigned long code, void* data, unsigned long length, void* context) {
  // Only real-time packets of four bytes or more are counted, but every packet still goes on to
  // the regular resolver so the store is filled.
  if (code == rivez::kCodeRtPacket && data && length >= 4) {
    uint32_t sequence = 0;
    std::memcpy(&sequence, data, 4);  // host order by now
    if (FeedProbe* probe = active.load()) probe->Record(sequence);
  }
  return CZelResolver::ZelResolver(code, data, length, context);
}

// Logs in and registers on a connected socket; the full quotes reach the store.
int Register(CWendSock& sock, const std::vector<std::string>& codes, bool multicastHeader) {
  // Login, trade status, then registration; the first nonzero result is returned and later steps
  // are skipped.
  int rc = sock.ActionLog(0, "demo", "demo");
  if (rc == 0) rc = sock.GetTradeStatus();
  if (rc != 0) return rc;
  tagRIVEZ_STKQUOHDR header;
  std::vector<tagRIVEZ_STKFIDID> fields(codes.size());
  // The multicast form sends no code list, so codes is not read on this path.
  if (multicastHeader) {
    header.flags[0] = header.flags[1] = header.flags[2] = 1;
    header.flags[3] = 3;
    header.word12 = 0xFFFF;
    header.word16 = 0xFFFFFFFFu;
    return sock.RtStkQuo(&header, nullptr, 1);
  }
  header.flags[0] = header.flags[1] = header.flags[2] = 1;
  header.count1 = static_cast<uint16_t>(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    std::strncpy(fields[i].code, codes[i].c_str(), sizeof fields[i].code - 1);
    fields[i].selector = 0xFFFFFFFFu;
  }
  return sock.RtStkQuo('A', 1, "demo", "demo", &header, fields.empty() ? nullptr : fields.data());
}

}  // namespace

FeedProbe::FeedProbe() = default;

FeedProbe::~FeedProbe() { Stop(); }

// exchange stores the new number and returns the previous one; the first packet only sets first_,
// later ones add a gap unless they are exactly one higher: after 41, 42 is in order while 44 or a
// repeated 41 each add one.
void FeedProbe::Record(uint32_t sequence) {
  const uint32_t previous = last_.exchange(sequence);
  if (packets_.fetch_add(1) == 0)
    first_.store(sequence);
  else if (sequence != previous + 1)
    gaps_.fetch_add(1);
}

// Locked because the reader thread writes failure_.
std::string FeedProbe::failure() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

bool FeedProbe::StartTcp(uint16_t port, const std::vector<std::string>& codes, std::string& error) {
  // Set before connecting, so real-time packets read during registration already reach this probe.
  active.store(this);
  try {
    sock_.LinkToTranPktResolver(&ProbeResolve);
    sock_.SetTimeout(30);
    sock_.Create(SOCK_STREAM);
    sock_.Connect("127.0.0.1", port);
    const int rc = Register(sock_, codes, false);
    if (rc != 0) {
      error = "registration failed: " + std::to_string(rc);
      sock_.Close();
      return false;
    }
    netId_ = sock_.GetNetID();
    sock_.SetTimeout(0);  // Stop closes the socket to end a waiting read
  } catch (const CWinSockException& e) {
    error = "socket error " + std::to_string(e.GetErrorNo());
    return false;
  }
  // The reader starts only after a successful registration; on failure no thread exists and Stop
  // only closes the socket and clears active.
  reader_ = std::thread([this] { Read(); });
  return true;
}

bool FeedProbe::StartMulticast(uint16_t port, const std::string& group, uint16_t groupPort, std::string& error) {
  active.store(this);
  multicast_ = true;
  try {
    sock_.LinkToTranPktResolver(&ProbeResolve);
    sock_.SetMultiCast(1);
    sock_.Create(SOCK_DGRAM);
    const int on = 1;
    sock_.SetSockopt(SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    // The server sends each second's packets in one burst; room for a burst of the full market.
    const int buffer = 4 << 20;
    sock_.SetSockopt(SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
    sock_.Bind(group.c_str(), groupPort);
    ip_mreq membership{};
    ::inet_pton(AF_INET, group.c_str(), &membership.imr_multiaddr);
    // Joined on the loopback interface, where the test's multicast traffic stays.
    membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    sock_.SetSockopt(IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership), sizeof membership);

    // Joined first, so nothing sent after the full quotes is missed.
    CWendSock temp;
    temp.LinkToTranPktResolver(&ProbeResolve);
    temp.SetTimeout(30);
    temp.Create(SOCK_STREAM);
    temp.Connect("127.0.0.1", port);
    const int rc = Register(temp, {}, true);
    // An exception from CloseSrv is ignored so Close still runs and the registration result alone
    // decides success.
    try {
      temp.CloseSrv();
    } catch (const CWinSockException&) {
    }
    temp.Close();
    if (rc != 0) {
      error = "registration failed: " + std::to_string(rc);
      sock_.Close();
      return false;
    }
  } catch (const CWinSockException& e) {
    error = "socket error " + std::to_string(e.GetErrorNo());
    return false;
  }
  reader_ = std::thread([this] { Read(); });
  return true;
}

void FeedProbe::Read() {
  // A read waiting in the socket ends only when Stop closes it, which raises the exception handled
  // below.
  while (!stop_.load()) {
    try {
      if (multicast_)
        sock_.ReadUdpRtPacket();
      else
        sock_.ReadRtPacket();
    } catch (const CWinSockException& e) {
      // After Stop has set stop_, the error from the closed socket is the expected end and leaves
      // failure_ empty.
      if (!stop_.load()) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = "read failed: " + std::to_string(e.GetErrorNo());
      }
      return;
    }
  }
}

void FeedProbe::Stop() {
  // Set before the socket is closed, so the reader takes the resulting error as a stop rather than
  // a failure.
  stop_.store(true);
  try {
    if (sock_.IsValidSocket()) sock_.Close();
  } catch (const CWinSockException&) {
  }
  // Joined before active is cleared, so no read on this socket can call back into the probe after
  // Stop returns.
  if (reader_.joinable()) reader_.join();
  FeedProbe* self = this;
  // Clears active only while it still points here, so stopping an older probe leaves a newer one
  // in place.
  active.compare_exchange_strong(self, nullptr);
}

}  // namespace e2e
