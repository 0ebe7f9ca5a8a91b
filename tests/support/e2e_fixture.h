// Shared pieces of the end-to-end tests: a fresh application home with a folder for the
// simulator, an empty store, a notifier that counts messages by code, and entering the feed
// through the session API in the order the programs use (and leaving it in the reverse order).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "kova/kova.h"
#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "quarry/quarry.h"
#include "support/dump.h"
#include "support/simulator.h"
#include "zel/zel.h"

namespace e2e {

using namespace std::chrono_literals;
using platform_testing::WaitFor;

class Counts {
 public:
  static void Notify(tagZELNOTIFYMSG* m) {
    if (m && m->wMsgCode < counts_.size()) counts_[m->wMsgCode].fetch_add(1, std::memory_order_relaxed);
  }
  static void Clear() {
    for (auto& c : counts_) c.store(0);
  }
  static uint64_t Of(uint16_t code) { return counts_[code].load(); }

 private:
  static inline std::array<std::atomic<uint64_t>, 2048> counts_{};
};

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RdmClearStockContext();
    Counts::Clear();
    simDir = home.path() + "sim";
    platform::MakeDirs(simDir);
  }
  void TearDown() override {
    if (inFeed) LeaveFeed();
    RdmClearStockContext();
  }

  // KovaStartup, KovaSysLogin (demo/demo), the counting notifier, then the TCP feed for codes
  // (empty: the whole market); 0 or the first failing result.
  int EnterTcp(uint16_t port, const std::vector<std::string>& codes = {}) {
    int rc = Login(port);
    if (rc != 0) return rc;
    tagRIVEZ_STKQUOHDR header;
    header.flags[0] = header.flags[1] = header.flags[2] = 1;
    std::vector<tagRIVEZ_STKFIDID> fields(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      std::strncpy(fields[i].code, codes[i].c_str(), sizeof fields[i].code - 1);
      fields[i].selector = 0xFFFFFFFFu;
    }
    header.count1 = static_cast<uint16_t>(codes.size());
    return KovaEnterTrade("127.0.0.1", port, 30, 0, "demo", "demo", &header, fields.empty() ? nullptr : fields.data(),
                          'A', 1, nullptr, 0);
  }
  int EnterMulticast(uint16_t port, const std::string& group, uint16_t groupPort) {
    int rc = Login(port);
    if (rc != 0) return rc;
    return KovaEnterTradeEx("127.0.0.1", port, 30, 0, "demo", "demo", nullptr, nullptr, 1, nullptr, 0, 1, group.c_str(),
                            groupPort);
  }
  void LeaveFeed() {
    KovaDetachZelNotifier();
    if (session) KovaCloseSession(session);
    session = nullptr;
    KovaExitTrade(nullptr, 0);
    KovaSysLogout();
    KovaCleanup();
    inFeed = false;
  }

  platform_testing::TempHome home;
  std::string simDir;
  CWendSock* session = nullptr;
  bool inFeed = false;

 private:
  int Login(uint16_t port) {
    int rc = KovaStartup();
    if (rc != 0) return rc;
    inFeed = true;
    rc = KovaSysLogin("127.0.0.1", port, 30, "demo", "demo", nullptr);
    if (rc != 0) return rc;
    KovaAttachZelNotifier(&Counts::Notify);
    return 0;
  }
};

// A multicast group and a free UDP port for one test (loopback only: joined on 127.0.0.1,
// sent with TTL 0).
struct Group {
  std::string address;
  uint16_t port = 0;
};
Group FreeGroup();

}  // namespace e2e
