#pragma once
// Downloads over HTTP and HTTPS: libcurl's multi interface on the desktop (downloads_desktop.cpp),
// the browser's fetch on the web (downloads_web.cpp), with the same limits. Nothing blocks: the
// world polls the transfers once per frame on the main thread, and a routine waits for one with
//
//   engine::DownloadRef feed = world().downloads().get(url);
//   co_await engine::Operation{feed};
//   if (feed->ok()) use(feed->text());
//
// A wait for a download ends when the outside world answers (or a time-out strikes), whatever
// the time scale. Every request has a connect and a total time-out, a low-speed limit and a size
// cap counted as the bytes arrive; only http:// and https:// addresses are fetched, redirects
// included. Failures complete the download with an error text; nothing is thrown.
//
// Files the game cached itself are read by path (`read_file`), never through a file:// address.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Log;

struct DownloadLimits {
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{60'000};
  /// A transfer slower than this many bytes per second for `low_speed_time` is abandoned.
  long low_speed_bytes_per_second = 64;
  std::chrono::seconds low_speed_time{15};
  /// The response body may not grow beyond this.
  std::size_t max_bytes = 8U << 20U;
  int max_redirects = 5;
};

class Download final : public OperationState {
 public:
  explicit Download(std::string url) : url_(std::move(url)) {}

  [[nodiscard]] const std::string& url() const { return url_; }
  /// Why it failed; empty while running and on success.
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] bool ok() const { return is_done() && error_.empty(); }
  /// The HTTP status of the last response (0 for files and failed connections).
  [[nodiscard]] long status() const { return status_; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return body_; }
  [[nodiscard]] std::string text() const { return {body_.begin(), body_.end()}; }

  /// Completes with a body (the downloads service and file reads).
  void finish(std::vector<std::uint8_t> body, long status);
  /// Completes with an error.
  void fail(std::string error);

 private:
  std::string url_;
  std::string error_;
  std::vector<std::uint8_t> body_;
  long status_ = 0;
};
using DownloadRef = std::shared_ptr<Download>;

class Downloads {
 public:
  /// `log` must outlive the service.
  explicit Downloads(Log& log);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  /// Starts a GET of `url`. An address that is not http:// or https:// completes at once with an
  /// error. Dropping every reference to the download cancels it.
  [[nodiscard]] DownloadRef get(std::string url, const DownloadLimits& limits = {});
  /// Reads `file` as a completed download (error when missing, unreadable or over `max_bytes`).
  [[nodiscard]] static DownloadRef read_file(const std::filesystem::path& file, std::size_t max_bytes);

  /// Moves every transfer on and completes the finished ones; the world calls it once per frame.
  void poll();
  /// On: poll waits until every transfer under way has finished or failed (each has its time-outs),
  /// so in a fixed-step replay a download completes in the same frame however fast the machine
  /// runs. For headless runs; a window never waits, nor does the web (its headless host, node,
  /// fetches nothing).
  void set_wait_for_transfers(bool on) { wait_for_transfers_ = on; }
  /// Transfers under way.
  [[nodiscard]] std::size_t active() const { return transfers_.size(); }
  /// Requests started since the service was made (refused addresses not counted).
  [[nodiscard]] std::size_t started() const { return started_; }

 /// The transport's state of one request (defined with the service).
  struct Transfer;

 private:
  void remove(Transfer& transfer);

  Log& log_;
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::size_t started_ = 0;
  bool wait_for_transfers_ = false;
};

/// True for an http:// or https:// address (scheme in any case) with something after it.
[[nodiscard]] bool is_web_address(std::string_view url);

}  // namespace engine
