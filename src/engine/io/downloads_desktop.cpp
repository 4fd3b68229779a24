/*
 * Runs each request as a libcurl easy handle on one shared multi handle, driven by poll(). get()
 * ties a Transfer to its handle, on_body gathers the response in it, and the handle's private
 * pointer leads poll() back to it once libcurl reports the end. A Transfer refers to its Download
 * only weakly, so the caller's references decide whether the request goes on.
 */
#include "engine/io/downloads.h"

#include <curl/curl.h>

#include <array>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"

// The desktop's transfers: libcurl's multi interface.

namespace engine {

// libcurl keeps raw pointers to this object and its error buffer, so it must stay at one address
// until the easy handle is cleaned up; transfers_ holds it by unique_ptr for that.
struct Downloads::Transfer {
  CURL* easy = nullptr;
  std::weak_ptr<Download> target;
  std::vector<std::uint8_t> body;
  std::size_t max_bytes = 0;
  bool too_large = false;
  std::array<char, CURL_ERROR_SIZE> error{};
};

namespace {

// The cap is checked before the bytes are kept, so an endless body never grows past it.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Downloads::Transfer*>(user);
  const std::size_t n = size * count;
  // The body never exceeds the cap, so the subtraction cannot wrap: with a cap of 100 and 90 bytes
  // held, 10 more fit and 11 are refused.
  if (n > t.max_bytes - t.body.size()) {
    t.too_large = true;
    // Taking fewer bytes than offered makes libcurl abort the transfer with a write error.
    return 0;
  }
  t.body.insert(t.body.end(), reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + n);
  return n;
}

void configure(CURL* easy, const std::string& url, const DownloadLimits& limits, Downloads::Transfer& t) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.max_redirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes_per_second);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
  // Refuses a body whose announced length is over the cap; on_body covers those that announce
  // none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "RotorCity");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error.data());
}

// The cap is tested first, since a stop by on_body would otherwise read as a plain write error.
// libcurl's own message, when it left one, says more than the general text for the code.
std::string failure_text(const Downloads::Transfer& t, CURLcode code) {
  if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) return fmt::format("response larger than {} bytes", t.max_bytes);
  if (t.error[0] != '\0') return t.error.data();
  return curl_easy_strerror(code);
}

}  // namespace

Downloads::Downloads(Log& log) : log_(log) {}

Downloads::~Downloads() {
  for (auto& t : transfers_) {
    // Each easy handle leaves the multi handle before its cleanup, and the multi handle goes last.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

DownloadRef Downloads::get(std::string url, const DownloadLimits& limits) {
  auto download = std::make_shared<Download>(url);
  if (!is_web_address(url)) {
    download->fail("only http and https addresses are fetched");
    return download;
  }
  // The multi handle is made on the first request, so a run that fetches nothing touches no network code.
  if (multi_ == nullptr) multi_ = curl_multi_init();
  CURL* easy = curl_easy_init();
  if (multi_ == nullptr || easy == nullptr) {
    if (easy != nullptr) curl_easy_cleanup(easy);
    log_.error("Downloads: cannot start libcurl");
    download->fail("cannot start a transfer");
    return download;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = easy;
  transfer->target = download;
  transfer->max_bytes = limits.max_bytes;
  configure(easy, url, limits, *transfer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    // The easy handle points into `transfer`, which is freed on return, so it is cleaned up first.
    curl_easy_cleanup(easy);
    download->fail("cannot start a transfer");
    return download;
  }
  transfers_.push_back(std::move(transfer));
  ++started_;
  return download;
}

void Downloads::remove(Transfer& transfer) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  // Frees the Transfer, so the caller's reference is dead from here on.
  std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
}

void Downloads::poll() {
  if (transfers_.empty()) return;
  // Downloads nobody waits for any more are cancelled.
  std::vector<Transfer*> abandoned;
  // Gathered first and removed afterwards, because remove() erases from the vector walked here.
  for (auto& t : transfers_) {
    if (t->target.expired()) abandoned.push_back(t.get());
  }
  for (Transfer* t : abandoned) remove(*t);
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  while (wait_for_transfers_ && running > 0) {
    // Sleeps until a transfer has activity, at most 100 ms a round.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    curl_multi_perform(multi, &running);
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    // Result and status are read before remove(), which ends the life of both the message and its
    // handle.
    const CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    if (DownloadRef d = t->target.lock()) {
      if (code != CURLE_OK) {
        d->fail(failure_text(*t, code));
      } else if (status < 200 || status > 299) {
        d->fail(fmt::format("HTTP {}", status));
      } else {
        d->finish(std::move(t->body), status);
      }
    }
    remove(*t);
  }
}

}  // namespace engine
