/*
 * Serves web login and version requests over HTTP on a background thread. Start registers handlers
 * that read query parameters in any letter case, ask WebLogin for an answer, wait the account's
 * delay, pass any login notice to the sink and return the page. Stop, also run by the destructor,
 * wakes any waiting delay and stops the listener; calls after the first return at once.
 */
#include "rivezd/web_server.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>

namespace rivezd {

struct WebServer::Http {
  httplib::Server server;
};

WebServer::WebServer(Accounts& accounts, std::string versionRecord, NoticeSink onNotice)
    : login_(accounts), version_(std::move(versionRecord)), onNotice_(std::move(onNotice)), http_(std::make_unique<Http>()) {}

WebServer::~WebServer() { Stop(); }

bool WebServer::Delay(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Returns false when Stop sets stopped_ before the deadline, so a login delayed during shutdown
  // ends early instead of holding the listener thread.
  return !stopping_.wait_until(lock, until, [this] { return stopped_; });
}

bool WebServer::Start(const std::string& host, uint16_t port, std::string& error) {
  httplib::Server& s = http_->server;
  auto login = [this](const httplib::Request& request, httplib::Response& response) {
    // Parameter names as the client writes them; any letter case is accepted.
    auto param = [&request](std::string_view name) -> std::string {
      for (const auto& [key, value] : request.params)
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
      return {};
    };
    WebLoginAnswer answer = login_.Answer(param);
    // An interrupted delay answers 503 and sends neither the notice nor the page.
    if (answer.delaySeconds > 0 && !Delay(answer.delaySeconds)) {
      response.status = 503;
      return;
    }
    if (answer.notice && onNotice_) onNotice_(*answer.notice);
    response.set_content(answer.page, "text/plain; charset=utf-8");
  };
  s.Get("/kavweb/GetLoginInfo", login);
  s.Get("/kavweb/GetLevel1LoginInfo", login);
  s.Get(R"(/kavweb/[Vv]ersion\.inf)", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(version_, "text/plain; charset=utf-8");
  });
  // Port 0 lets the library choose a free port and returns it; otherwise the bool from
  // bind_to_port becomes the port or -1.
  const int bound = port == 0 ? s.bind_to_any_port(host) : (s.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    error = "web login: cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  port_ = static_cast<uint16_t>(bound);
  thread_ = std::thread([&s] { s.listen_after_bind(); });
  // Stop must find the server running, or its loop would never end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!s.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void WebServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first call goes on; the same flag is what Delay waits for.
    if (stopped_) return;
    stopped_ = true;
  }
  stopping_.notify_all();
  if (thread_.joinable()) {
    // Ends listen_after_bind so the join below can finish.
    http_->server.stop();
    thread_.join();
  }
}

}  // namespace rivezd
