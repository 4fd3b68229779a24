// The desktop advertising SDK's script commands (see desktop_ad_sdk.h): the words of an
// "ad ..." line, checked when a script is read and carried out at the frame it runs.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "platform/desktop_ad_sdk.h"

namespace platform {
namespace {

using Kind = DesktopAdSdk::Kind;

// Matches the exact lower-case word. "all" is not a kind and gives nullopt like an unknown name,
// so ad_command tests for it separately.
std::optional<Kind> kind_named(std::string_view name) {
  if (name == "banner") return Kind::banner;
  if (name == "interstitial") return Kind::interstitial;
  if (name == "video") return Kind::video;
  return std::nullopt;
}

// Returns the text behind the first n words with its inner spacing kept: "fail video Network
// error" with n = 2 gives "Network error". The searches return npos once the text runs out;
// std::min turns that into the remaining length, because remove_prefix must not go beyond the end.
std::string_view after_words(std::string_view s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    s.remove_prefix(std::min(s.find_first_not_of(" \t"), s.size()));
    s.remove_prefix(std::min(s.find_first_of(" \t"), s.size()));
  }
  s.remove_prefix(std::min(s.find_first_not_of(" \t"), s.size()));
  return s;
}

/// Checks an "ad" command's arguments; `apply` (when given) carries it out.
std::optional<std::string> ad_command(std::string_view arguments, DesktopAdSdk* apply) {
  const std::vector<std::string_view> w = engine::script_words(arguments);
  if (w.empty()) return "needs fill, fail, silent, latency, worker, watch or close";
  const std::string_view verb = w[0];
  if (verb == "watch" || verb == "close") {
    if (w.size() != 1) return std::string(verb) + " takes nothing more";
    if (apply == nullptr) return std::nullopt;
    if (verb == "watch") apply->watch_to_end();
    if (verb == "close") apply->close_full_screen();
    return std::nullopt;
  }
  if (verb == "latency") {
    float s = -1.0F;
    const bool number = w.size() == 2 && compat::from_chars(w[1].data(), w[1].data() + w[1].size(), s).ec == std::errc{};
    // NaN compares false with everything, so the test for a negative time would let it through;
    // isfinite is what turns it away.
    if (!number || !std::isfinite(s) || s < 0.0F) return "latency needs a time of 0 or more seconds";
    // Counts for loads started from now on; a pending load keeps the due time that start_load gave
    // it.
    if (apply != nullptr) apply->latency = s;
    return std::nullopt;
  }
  if (verb == "worker") {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return "worker needs on or off";
    if (apply != nullptr) apply->set_worker_thread(w[1] == "on");
    return std::nullopt;
  }
  const bool answer = verb == "fill" || verb == "fail" || verb == "silent";
  if (!answer) return "unknown ad command " + engine::quoted_short_for_log(verb);
  if (w.size() < 2 || (w[1] != "all" && !kind_named(w[1]))) return std::string(verb) + " needs banner, interstitial, video or all";
  if (verb != "fail" && w.size() > 2) return std::string(verb) + " takes only the kind";
  if (apply == nullptr) return std::nullopt;
  const DesktopAdSdk::Answer a = verb == "fill" ? DesktopAdSdk::Answer::fill
                                 : verb == "fail" ? DesktopAdSdk::Answer::fail
                                                  : DesktopAdSdk::Answer::silent;
  // Only "fail" can have words left here; "fill" and "silent" were held to two words above, so
  // they pass on the default text.
  const std::string_view message = after_words(arguments, 2);
  const std::string text = message.empty() ? std::string("No fill") : std::string(message);
  for (const Kind k : {Kind::banner, Kind::interstitial, Kind::video}) {
    if (w[1] == "all" || kind_named(w[1]) == k) apply->set_answer(k, a, text);
  }
  return std::nullopt;
}

}  // namespace

engine::ScriptCommand DesktopAdSdk::script_command() {
  // The null SDK means check only: each verb's branch returns before it would change anything.
  return {"ad", [](std::string_view arguments) -> std::optional<std::string> {
            if (auto problem = ad_command(arguments, nullptr)) return "\"ad\": " + *problem;
            return std::nullopt;
          }};
}

// Takes the line with or without its leading "ad" and repeats the checks of the script reader,
// returning the problem or nullopt. From "ad fail video Network error" the leading blank stays in
// the arguments; after_words skips it.
std::optional<std::string> DesktopAdSdk::run_command(std::string_view line) {
  std::string_view arguments = line;
  if (arguments.starts_with("ad")) arguments.remove_prefix(2);
  return ad_command(arguments, this);
}

}  // namespace platform
