#pragma once
// A real HTTP server on 127.0.0.1 for download tests: cpp-httplib on a free port, on a thread of
// its own, started by the constructor and stopped by the destructor. Paths answer with what the
// test set up (a body, a redirect, a late answer, a response that never comes, a body that never ends; anything
// else is 404), and every request is counted by path.
//
//   support::HttpServer server;
//   server.serve("/ad/1.json", feed_text, "application/json");
//   manager.Tuvik_AdURL = server.url("/ad/1.json");
//   EXPECT_EQ(server.requests("/ad/1.json"), 1);

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace support {

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  /// "http://127.0.0.1:<port>" + path.
  [[nodiscard]] std::string url(std::string_view path) const;

  void serve(const std::string& path, std::string body, std::string content_type = "application/octet-stream");
  void serve(const std::string& path, const std::vector<std::uint8_t>& body, std::string content_type = "image/png");
  /// 302 to `location`.
  void redirect(const std::string& path, std::string location);
  /// Answers with `body` after `delay`.
  void slow(const std::string& path, std::string body, std::chrono::milliseconds delay);
  /// Accepts the request and never answers (until the server stops).
  void stall(const std::string& path);
  /// Answers with a chunked body that never ends.
  void endless(const std::string& path);

  /// Requests for `path` (query left out) so far.
  [[nodiscard]] int requests(std::string_view path) const;
  /// Every request so far.
  [[nodiscard]] int requests() const;

 private:
  enum class Kind { body, redirect, slow, stall, endless };
  struct Route {
    Kind kind = Kind::body;
    std::string body;
    std::string type;
    std::chrono::milliseconds delay{0};
  };
  void set(const std::string& path, Route route);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Route, std::less<>> routes_;
  std::map<std::string, int, std::less<>> counts_;
};

}  // namespace support
