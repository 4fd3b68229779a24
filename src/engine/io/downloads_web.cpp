#include "engine/io/downloads.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"

// The web's transfers: the browser's fetch (emscripten's Fetch API). The browser follows
// redirects itself and only between web addresses; the limits the engine adds are checked as the
// bytes arrive and once per frame: the size cap (from the announced length and from what came),
// the connect time-out (until the response headers), the total time-out and the low-speed limit.

namespace engine {

using Clock = std::chrono::steady_clock;

struct Downloads::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::weak_ptr<Download> target;
  DownloadLimits limits;
  Clock::time_point started = Clock::now();
  Clock::time_point speed_mark = started;
  std::uint64_t bytes_at_mark = 0;
  std::uint64_t bytes = 0;
  bool headers = false;
  bool finished = false;
  std::string error;  // set with `finished` on failure
  long status = 0;
  std::vector<std::uint8_t> body;
};

namespace {

// Node (the headless runs' host) has no XMLHttpRequest for the Fetch API to use.
EM_JS(int, browser_can_fetch, (), { return typeof XMLHttpRequest !== "undefined" ? 1 : 0; });

Downloads::Transfer& transfer_of(emscripten_fetch_t* fetch) { return *static_cast<Downloads::Transfer*>(fetch->userData); }

void on_success(emscripten_fetch_t* fetch) {
  Downloads::Transfer& t = transfer_of(fetch);
  t.finished = true;
  t.status = fetch->status;
  if (fetch->numBytes > t.limits.max_bytes) {
    t.error = fmt::format("response larger than {} bytes", t.limits.max_bytes);
    return;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(fetch->data);
  t.body.assign(data, data + fetch->numBytes);
}

void on_error(emscripten_fetch_t* fetch) {
  Downloads::Transfer& t = transfer_of(fetch);
  t.finished = true;
  t.status = fetch->status;
  t.error = fetch->status != 0 ? fmt::format("HTTP {}", fetch->status) : std::string("the browser could not fetch it");
}

void on_progress(emscripten_fetch_t* fetch) {
  Downloads::Transfer& t = transfer_of(fetch);
  t.headers = true;
  t.bytes = std::max<std::uint64_t>(t.bytes, fetch->dataOffset + fetch->numBytes);
  if (fetch->totalBytes > t.limits.max_bytes || t.bytes > t.limits.max_bytes) {
    t.finished = true;
    t.error = fmt::format("response larger than {} bytes", t.limits.max_bytes);
  }
}

void on_ready_state(emscripten_fetch_t* fetch) {
  if (fetch->readyState >= 2) transfer_of(fetch).headers = true;
}

// The limit the transfer broke by `now`, or empty.
std::string broken_limit(Downloads::Transfer& t, Clock::time_point now) {
  if (!t.headers && now - t.started > t.limits.connect_timeout) return "connection timed out";
  if (now - t.started > t.limits.total_timeout) return "transfer timed out";
  if (now - t.speed_mark >= t.limits.low_speed_time) {
    const double seconds = std::chrono::duration<double>(now - t.speed_mark).count();
    const double rate = static_cast<double>(t.bytes - t.bytes_at_mark) / seconds;
    if (t.headers && rate < static_cast<double>(t.limits.low_speed_bytes_per_second)) return "transfer too slow";
    t.speed_mark = now;
    t.bytes_at_mark = t.bytes;
  }
  return {};
}

}  // namespace

Downloads::Downloads(Log& log) : log_(log) {}

Downloads::~Downloads() {
  for (auto& t : transfers_) {
    if (t->fetch != nullptr) emscripten_fetch_close(t->fetch);
  }
}

DownloadRef Downloads::get(std::string url, const DownloadLimits& limits) {
  auto download = std::make_shared<Download>(url);
  if (!is_web_address(url)) {
    download->fail("only http and https addresses are fetched");
    return download;
  }
  if (browser_can_fetch() == 0) {
    download->fail("no network in this runtime");
    return download;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->target = download;
  transfer->limits = limits;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(limits.total_timeout.count());
  attr.userData = transfer.get();
  attr.onsuccess = &on_success;
  attr.onerror = &on_error;
  attr.onprogress = &on_progress;
  attr.onreadystatechange = &on_ready_state;
  transfer->fetch = emscripten_fetch(&attr, url.c_str());
  if (transfer->fetch == nullptr) {
    log_.error("Downloads: the browser cannot start a transfer");
    download->fail("cannot start a transfer");
    return download;
  }
  transfers_.push_back(std::move(transfer));
  ++started_;
  return download;
}

void Downloads::remove(Transfer& transfer) {
  if (transfer.fetch != nullptr) emscripten_fetch_close(transfer.fetch);
  std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
}

// The browser runs the transfers; a frame only collects what finished and enforces the limits.
// Headless runs under node fetch nothing, so there is never a transfer to wait for.
void Downloads::poll() {
  const Clock::time_point now = Clock::now();
  std::vector<Transfer*> done;
  for (auto& t : transfers_) {
    if (!t->finished) {
      t->error = broken_limit(*t, now);
      t->finished = !t->error.empty();
    }
    if (t->finished || t->target.expired()) done.push_back(t.get());
  }
  for (Transfer* t : done) {
    if (DownloadRef d = t->target.lock(); d && t->finished) {
      if (t->error.empty()) {
        d->finish(std::move(t->body), t->status);
      } else {
        d->fail(t->error);
      }
    }
    remove(*t);
  }
}

}  // namespace engine
