// Helpers of the protocol client's tests: a window that keeps the report blocks posted to it, a
// resolver callback that records its calls, and a connection to the scripted server.
#pragma once
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window.h"
#include "rivez/rivez.h"
#include "wend/wend.h"
#include "wend_testing/fake_server.h"

namespace wend_test {
using wend_testing::FakeServer;

// Keeps a copy of every block posted to it and frees the original, as a window procedure does.
class ReportWindow : public platform::CWindowTarget {
 public:
  bool post(unsigned message, uintptr_t wparam, intptr_t lparam) override {
    auto* block = reinterpret_cast<tagREPORTMSG*>(lparam);
    std::lock_guard<std::mutex> lock(m_);
    messages_.push_back(message);
    wparams_.push_back(wparam);
    blocks_.push_back(*block);
    FreeReportMsg(block);
    return true;
  }
  intptr_t send(unsigned, uintptr_t, intptr_t) override { return 0; }
  std::vector<tagREPORTMSG> blocks() {
    std::lock_guard<std::mutex> lock(m_);
    return blocks_;
  }
  std::vector<unsigned> messages() {
    std::lock_guard<std::mutex> lock(m_);
    return messages_;
  }

 private:
  std::mutex m_;
  std::vector<unsigned> messages_;
  std::vector<uintptr_t> wparams_;
  std::vector<tagREPORTMSG> blocks_;
};

// Records the resolver's calls (one recorder at a time: the callback is a plain function).
struct ResolverCall {
  unsigned long code;
  std::string data;
  void* context;
  bool dataWasNull;
};
class Recorder {
 public:
  Recorder() { current() = this; }
  ~Recorder() { current() = nullptr; }
  static int Callback(unsigned long code, void* data, unsigned long length, void* context) {
    Recorder* r = current();
    if (!r) return 0;
    std::lock_guard<std::mutex> lock(r->m_);
    r->calls_.push_back({code, data ? std::string(static_cast<char*>(data), length) : std::string(), context,
                         data == nullptr});
    if (r->onCall) r->onCall(code, data, length, context);
    return r->result;
  }
  std::vector<ResolverCall> calls() {
    std::lock_guard<std::mutex> lock(m_);
    return calls_;
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(m_);
    return calls_.size();
  }
  int result = 0;
  std::function<void(unsigned long, void*, unsigned long, void*)> onCall;

 private:
  static Recorder*& current() {
    static Recorder* r = nullptr;
    return r;
  }
  std::mutex m_;
  std::vector<ResolverCall> calls_;
};

// A client connected to the server, with a 5-second timeout (tests never rely on it).
struct Client {
  FakeServer server;
  CWendSock sock;
  Client() {
    server.Accept();
    FakeServer::Connect(sock, server.port());
    sock.SetTimeout(5);
  }
  ~Client() {
    if (sock.IsValidSocket()) sock.Close();
  }
};

inline std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}
inline std::string Be32(uint32_t v) {
  uint8_t b[4];
  rivez::Store32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}
inline std::string Be16(uint16_t v) {
  uint8_t b[2];
  rivez::Store16(b, v);
  return std::string(reinterpret_cast<char*>(b), 2);
}
inline std::string Text(const char* t, size_t size) {
  std::string s(t);
  s.resize(size, '\0');
  return s;
}
// A request header as the client must send it.
inline std::string Header(uint32_t service, uint32_t sub, uint32_t len, uint32_t len2, uint32_t word,
                          const std::string& text1 = std::string(12, '\0'),
                          const std::string& text2 = std::string(12, '\0')) {
  return Be32(service) + Be32(sub) + Be32(len) + Be32(len2) + Be32(word) + text1 + text2;
}
inline std::string Pattern(size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 5)) & 0xFF);
  return s;
}
}  // namespace wend_test
