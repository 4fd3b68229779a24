#include "engine/core/application.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/internal/system_opener.h"
#include "engine/core/log.h"

namespace engine {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (lower != prefix[i]) {
      return false;
    }
  }
  return true;
}

// An Android application id: two or more dot-separated segments of ASCII letters, digits and
// underscores, each starting with a letter.
bool is_package_name(std::string_view id) {
  constexpr std::size_t kMaxLength = 255;
  if (id.empty() || id.size() > kMaxLength) {
    return false;
  }
  int segments = 0;
  bool segment_start = true;
  for (const char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '.') {
      if (segment_start) {
        return false;
      }
      segment_start = true;
      continue;
    }
    const bool letter = std::isalpha(byte) != 0 && byte < 0x80;
    const bool allowed = letter || (std::isdigit(byte) != 0 && byte < 0x80) || c == '_';
    if (!allowed || (segment_start && !letter)) {
      return false;
    }
    if (segment_start) {
      ++segments;
    }
    segment_start = false;
  }
  return !segment_start && segments >= 2;
}

// The desktop has no store app: a store link of the form market://details?id=ID (and nothing
// more) opens the store's web page for ID.
std::optional<std::string> store_web_page(std::string_view url) {
  constexpr std::string_view kStoreLink = "market://details?id=";
  constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";
  if (!starts_with_ignoring_case(url, kStoreLink)) {
    return std::nullopt;
  }
  const std::string_view id = url.substr(kStoreLink.size());
  if (!is_package_name(id)) {
    return std::nullopt;
  }
  return std::string(kStorePage) + std::string(id);
}

// Web addresses only: the desktop opener would just as well run a local file, a script or an
// app behind a custom scheme.
bool is_web_address(std::string_view url) {
  constexpr std::array<std::string_view, 2> kSchemes = {"http://", "https://"};
  for (const std::string_view scheme : kSchemes) {
    if (starts_with_ignoring_case(url, scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    }
  }
  return false;
}

// C0 controls, DEL and the C1 controls as UTF-8 (0xC2 0x80 … 0xC2 0x9F): none belongs in an
// address, and each could cut it short or forge lines in whatever reads it next.
bool has_control_characters(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    const bool c1 = byte == 0xC2 && i + 1 < url.size() &&
                    static_cast<unsigned char>(url[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(url[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      return true;
    }
  }
  return false;
}

}  // namespace

Application::Application(std::filesystem::path data_path, Log& log)
    : data_path_(std::move(data_path)), log_(log) {
  set_url_opener(nullptr);
}

void Application::press_fullscreen_key() {
  if (fullscreen_key_) {
    fullscreen_key_();
    return;
  }
  request_fullscreen(!fullscreen_);
}

void Application::set_target_frame_rate(int fps) {
  target_frame_rate_ = fps > 0 ? fps : kPlatformFrameRate;
}

void Application::set_screen_dpi(float dpi) {
  if (!std::isfinite(dpi) || dpi <= 0.0F) {
    log_.warn(fmt::format("application: ignoring screen density {} dpi", dpi));
    return;
  }
  screen_dpi_ = dpi;
}

bool Application::open_url(std::string_view url) {
  std::string address = store_web_page(url).value_or(std::string(url));
  if (!is_web_address(address) || has_control_characters(address)) {
    log_.warn(fmt::format("application: refused to open {}: only http and https addresses "
                          "without control characters are opened",
                          quoted_for_log(url)));
    return false;
  }
  if (!url_opener_(address)) {
    return false;
  }
  opened_urls_.push_back(std::move(address));
  return true;
}

void Application::set_url_opener(UrlOpener opener) {
  if (!opener) {
    opener = [&log = log_](const std::string& url) { return open_with_system(url, log); };
  }
  url_opener_ = std::move(opener);
}

}  // namespace engine
