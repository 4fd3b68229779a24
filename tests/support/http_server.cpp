/*
 * Answers GET requests from a table of routes that tests may change while the server runs. A
 * single catch-all handler counts the request, copies the route for its path and then acts on the
 * route's kind. The table and the counts share one mutex, since the test and the server use them
 * from different threads. An atomic flag tells responses that would otherwise never finish that
 * the server is stopping.
 */
#include "support/http_server.h"

#include <httplib.h>

#include <chrono>
#include <numeric>
#include <stdexcept>

namespace support {

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Route route;
    bool found = false;
    {
      // Held only for the count and the copy: a slow or stalled answer must not block other
      // requests, `set` or `requests`. Counting comes before the lookup, so paths that end in 404
      // count too.
      const std::lock_guard lock(mutex_);
      ++counts_[req.path];
      const auto it = routes_.find(req.path);
      if (it != routes_.end()) {
        route = it->second;
        found = true;
      }
    }
    if (!found) {
      res.status = 404;
      return;
    }
    switch (route.kind) {
      case Kind::body:
        res.set_content(route.body, route.type.c_str());
        break;
      case Kind::redirect:
        res.set_redirect(route.body);
        break;
      case Kind::slow:
        std::this_thread::sleep_for(route.delay);
        res.set_content(route.body, "text/plain");
        break;
      case Kind::stall:
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
      case Kind::endless:
        res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
          static const std::string block(64 * 1024, 'x');
          // Returning false ends the response, either at shutdown or when the write fails because
          // the client has gone.
          return !stopping_ && sink.write(block.data(), block.size());
        });
        break;
    }
  });
  // One request per connection, so stopping never waits for an idle keep-alive.
  server_->set_keep_alive_max_count(1);
  // Binding happens before the thread starts, so the port is known and a failure throws while
  // there is no thread to join.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("HttpServer: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
  // Must come before the join: stalled and endless handlers run until they see this flag, and the
  // listening thread would wait for them.
  stopping_ = true;
  server_->stop();
  thread_.join();
}

std::string HttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpServer::set(const std::string& path, Route route) {
  const std::lock_guard lock(mutex_);
  // Replaces an earlier route for the same path; its request count is kept.
  routes_[path] = std::move(route);
}

void HttpServer::serve(const std::string& path, std::string body, std::string content_type) {
  set(path, {Kind::body, std::move(body), std::move(content_type)});
}
void HttpServer::serve(const std::string& path, const std::vector<std::uint8_t>& body, std::string content_type) {
  serve(path, std::string(body.begin(), body.end()), std::move(content_type));
}
void HttpServer::redirect(const std::string& path, std::string location) { set(path, {Kind::redirect, std::move(location), {}}); }
void HttpServer::slow(const std::string& path, std::string body, std::chrono::milliseconds delay) {
  set(path, {Kind::slow, std::move(body), {}, delay});
}
void HttpServer::stall(const std::string& path) { set(path, {Kind::stall, {}, {}}); }
void HttpServer::endless(const std::string& path) { set(path, {Kind::endless, {}, {}}); }

int HttpServer::requests(std::string_view path) const {
  const std::lock_guard lock(mutex_);
  const auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int HttpServer::requests() const {
  const std::lock_guard lock(mutex_);
  return std::accumulate(counts_.begin(), counts_.end(), 0, [](int n, const auto& kv) { return n + kv.second; });
}

}  // namespace support
