// The web login over HTTP (cpp-httplib), on its own threads:
//   GET /kavweb/GetLoginInfo?LoginType=..&IDNo=<source>-<account>&Pwd=..&AppType=..
//   GET /kavweb/GetLevel1LoginInfo?...   (the same answers; WebLogin)
//   GET /kavweb/version.inf              the version record (ini text: [update] version=, date=)
// An account with a delay answers that much later (Stop cuts the wait short). The login notice
// of a login that goes on is handed to `onNotice` before the page is sent.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "rivezd/web_login.h"

namespace rivezd {

class WebServer {
 public:
  using NoticeSink = std::function<void(const rivez::LoginNotice&)>;
  WebServer(Accounts& accounts, std::string versionRecord, NoticeSink onNotice);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds host:port (0: a free port) and starts serving.
  bool Start(const std::string& host, uint16_t port, std::string& error);
  uint16_t port() const { return port_; }
  void Stop();

 private:
  struct Http;
  // Waits `seconds` or until Stop; false when stopped.
  bool Delay(double seconds);

  WebLogin login_;
  std::string version_;
  NoticeSink onNotice_;
  std::unique_ptr<Http> http_;
  std::thread thread_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
};

}  // namespace rivezd
