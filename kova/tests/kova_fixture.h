// The session API's test fixture: a fresh application home, the library started, access
// granted through a test authenticator, a fake quote server with the day's universe, and a
// notifier that records every message. TearDown leaves the feed and cleans up.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "kova/kova.h"
#include "kova_testing/quote_server.h"
#include "kova_testing/universe.h"
#include "platform_testing/temp_home.h"
#include "quarry/quarry.h"
#include "zel/zel.h"

namespace kova_test {

// Holds copies of the message code and parameter, so nothing refers to the library's message
// struct after Receive returns.
struct Note {
  uint16_t code;
  intptr_t param;
};

// Storage is static and shared by all tests; the mutex lets Receive add notes while a test reads
// them from another thread.
class Notes {
 public:
  static void Attach() { KovaAttachZelNotifier(&Notes::Receive); }
  static void Clear() {
    std::lock_guard<std::mutex> lock(m_);
    notes_.clear();
  }
  static size_t Count(uint16_t code) {
    std::lock_guard<std::mutex> lock(m_);
    size_t n = 0;
    // The comparison yields a bool that adds as 1 for a match and 0 otherwise.
    for (const auto& note : notes_) n += note.code == code;
    return n;
  }
  // Returns a copy so callers can iterate without holding the lock.
  static std::vector<Note> All() {
    std::lock_guard<std::mutex> lock(m_);
    return notes_;
  }

 private:
  static void Receive(tagZELNOTIFYMSG* m) {
    std::lock_guard<std::mutex> lock(m_);
    notes_.push_back(Note{m->wMsgCode, m->lParam});
  }
  static inline std::mutex m_;
  static inline std::vector<Note> notes_;
};

// The authenticator handed to KovaSysLogin; it returns 0 whatever it is given.
inline int Accept(const char*, int, int, const char*, const char*) { return 0; }

inline const std::vector<kova_testing::Stock>& Universe() {
  static const std::vector<kova_testing::Stock> stocks = {
      {"600000K", "Pudong", 101, 1050},
      {"000001K", "Pingan", 102, 1230},
      {"399001J", "Index", 103, 1000000},
  };
  return stocks;
}

class KovaTest : public ::testing::Test {
 protected:
  // Sent back in the fixture's quote replies; registration tests compare the first four bytes of
  // their payload with it.
  static constexpr uint32_t kServerNetId = 0x00ABCDEF;

  void SetUp() override {
    // The library is started and logged in to this server before notes are cleared and the
    // notifier attached, so only messages from this test's feed entry onwards are counted.
    ASSERT_EQ(KovaStartup(), 0);
    ASSERT_EQ(KovaSysLogin("127.0.0.1", server.port(), 5, "user", "pw", &Accept), 0);
    Notes::Clear();
    Notes::Attach();
    ServeUniverse();
  }
  // Undoes SetUp starting with the notifier, so Notes receives nothing while the library exits the
  // feed and shuts down.
  void TearDown() override {
    KovaDetachZelNotifier();
    KovaExitTrade(nullptr, 0);
    KovaCleanup();
    KovaSysLogout();
  }

  // Replies of the enter-feed sequence.
  void ServeUniverse() {
    using namespace kova_testing;
    // One queued answer per request of the enter-feed sequence; each is answered with status 0.
    server.Answer(rivez::kActionLog, 0, "");
    server.Answer(rivez::kTradeStatus, 0, TradeStatus(2024, 3, 15, 0xBB, 240));
    server.Answer(rivez::kParams, 0, Params("7"));
    server.Answer(rivez::kStockByGroup, 0, StockTable(Universe()));
    server.Answer(rivez::kDownload, 0, FilePayload(StockTypeFile("7")));
    server.Answer(rivez::kRtStkQuo, 0, QuoteReply(kServerNetId, Universe()));
  }

  // Enters the feed registering one stock, 600000K, with every selector bit set; the timeout
  // defaults to 0.
  int EnterTcp(int timeout = 0) {
    tagRIVEZ_STKQUOHDR header;
    header.count1 = 1;
    tagRIVEZ_STKFIDID field;
    std::strcpy(field.code, "600000K");
    field.selector = 0xFFFFFFFFu;
    return KovaEnterTrade("127.0.0.1", server.port(), timeout, 7, "user", "pw", &header, &field, 0x5A, 3, nullptr,
                          0);
  }

  // Declared before server, so the temporary home is created before the quote server and destroyed
  // after it.
  platform_testing::TempHome home;
  kova_testing::QuoteServer server;
};

}  // namespace kova_test
