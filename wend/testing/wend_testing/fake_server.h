// A scripted RIVEZ server for tests: a thread on a loopback port that runs a script of steps on
// the connection it accepts — receive (and record) a number of bytes, send prepared bytes (whole
// or split into chunks), wait for a gate, close — and stays silent when the script runs out.
//
//   FakeServer server;
//   server.Accept().Expect(44).Send(FakeServer::Reply(1002, 0, payload));
//   CWendSock s; FakeServer::Connect(s, server.port());
//   ... s.GetTradeStatus(&status) ...
//   server.WaitIdle(); server.Received();   // the bytes the client sent
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nyx/nyx.h"

namespace wend_testing {

class FakeServer {
 public:
  FakeServer();
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  uint16_t port() const { return port_; }

  // ---- script steps, run in order on the server thread ----
  FakeServer& Accept();                        // takes the next connection (closing the last one)
  FakeServer& Expect(size_t bytes);            // receives exactly that many bytes and records them
  FakeServer& Send(std::string bytes, std::vector<size_t> chunks = {});  // chunks: sizes of separate sends
  FakeServer& Gate();                          // waits until Open() is called
  FakeServer& Close();                         // closes the connection
  FakeServer& DrainUntilClosed();              // records everything until the client closes
  FakeServer& Do(std::function<void()> step);  // anything else (runs on the server thread)

  void Open();
  // Waits (with a deadline) until every step queued so far has run; false on time-out.
  bool WaitIdle(int milliseconds = 10000);
  // Every byte received so far, and clears the record.
  std::string TakeReceived();
  std::string Received();
  // The error of a step that failed (a client that closed early), "" when none.
  std::string Error();

  // ---- reply builders ----
  // A reply header and payload as the server sends them. With compress, the payload is
  // Huffman-encoded and the header says so (decoded length = payload size).
  static std::string Reply(uint32_t service, uint32_t status, const std::string& payload, bool compress = false);
  // A reply with every header word given.
  static std::string RawReply(uint32_t service, uint32_t status, uint32_t compression, uint32_t decodedLength,
                              uint32_t wireLength, const std::string& payload);
  static std::string Compress(const std::string& payload);
  // Create + Connect to 127.0.0.1:port.
  static void Connect(CSyncSock& client, uint16_t port);

 private:
  void Run();
  void Push(std::function<void()> step);

  CSyncSock listener_;
  CSyncSock conn_;
  uint16_t port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> steps_;
  bool busy_ = false;
  bool stop_ = false;
  bool gateOpen_ = false;
  std::string received_;
  std::string error_;
  std::thread thread_;
};

}  // namespace wend_testing
