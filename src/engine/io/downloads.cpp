/*
 * Completes downloads and checks addresses, whatever transport does the fetching. A Download ends
 * through finish() or fail(), which store the result first and call complete() last, so whoever
 * waits finds it in place.
 */
#include "engine/io/downloads.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace engine {

namespace {

// The length test comes first, so std::equal never reads past the end of a shorter text.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

// ---- Download ----

void Download::finish(std::vector<std::uint8_t> body, long status) {
  body_ = std::move(body);
  status_ = status;
  complete();
}

void Download::fail(std::string error) {
  error_ = std::move(error);
  // ok() tells success by an empty error text, so a failure must carry some words.
  if (error_.empty()) error_ = "failed";
  body_.clear();
  complete();
}

// ---- Downloads ----

bool is_web_address(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (starts_with_nocase(url, scheme) && url.size() > scheme.size()) return true;
  }
  return false;
}

DownloadRef Downloads::read_file(const std::filesystem::path& file, std::size_t max_bytes) {
  auto download = std::make_shared<Download>(file.string());
  // Reads at once, so the download is already complete when returned; status 0 marks that no HTTP
  // was involved.
  std::optional<std::vector<std::uint8_t>> bytes = engine::read_file(file, max_bytes);
  if (bytes) {
    download->finish(std::move(*bytes), 0);
  } else {
    download->fail("cannot read the file");
  }
  return download;
}

}  // namespace engine
