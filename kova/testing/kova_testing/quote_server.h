// A small fake quote server for the session API's tests: a loopback listener that serves any
// number of connections at once, each on its own thread. Every RIVEZ request is read whole
// (44-byte header and its payload), recorded, and answered by the handler registered for its
// service. Services without a handler get an
// empty success reply; the close frame gets none and ends the connection. The server can push
// real-time packets on a connection and drop connections, to act as the feed.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nyx/nyx.h"

namespace kova_testing {

struct Request {
  int connection = 0;  // 1, 2, ... in accept order
  uint32_t service = 0;
  uint32_t subType = 0;
  std::string header;   // the 44 bytes as sent
  std::string payload;  // the payload as sent
};

// A plain (uncompressed) reply: the 20-byte header and the payload.
std::string ReplyBytes(uint32_t service, uint32_t status, const std::string& payload);

class QuoteServer {
 public:
  // Returns the reply bytes (header and payload) or "" for no reply.
  using Handler = std::function<std::string(const Request&)>;

  QuoteServer();
  ~QuoteServer();
  QuoteServer(const QuoteServer&) = delete;
  QuoteServer& operator=(const QuoteServer&) = delete;

  uint16_t port() const { return port_; }
  void On(uint32_t service, Handler handler);
  // A fixed reply: status and payload.
  void Answer(uint32_t service, uint32_t status, const std::string& payload);

  std::vector<Request> Requests();
  size_t Count(uint32_t service);
  // Waits (with a deadline) until a request of the service has arrived count times.
  bool WaitForCount(uint32_t service, size_t count, int milliseconds = 10000);
  // The connection of the last request of the service; 0 when none.
  int ConnectionOf(uint32_t service);
  int Accepted();
  // Connections whose client has closed them.
  int Closed();

  // Sends bytes on a connection (between replies, never inside one); false when it is gone.
  bool Push(int connection, const std::string& bytes);
  // Closes a connection from the server's side.
  void Drop(int connection);
  // Makes a service's replies wait until Release().
  void Hold(uint32_t service);
  void Release();

 private:
  struct Conn {
    int id = 0;
    CSyncSock sock;
    std::mutex writeMutex;
    std::thread thread;
    bool closed = false;
  };
  void AcceptLoop();
  void Serve(const std::shared_ptr<Conn>& conn);

  CSyncSock listener_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptThread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::map<uint32_t, Handler> handlers_;
  std::vector<Request> requests_;
  std::vector<std::shared_ptr<Conn>> conns_;
  uint32_t held_ = 0;
  bool holding_ = false;
  int closed_ = 0;
};

}  // namespace kova_testing
