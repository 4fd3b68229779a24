/*
 * Turns the argument list into a checked `Options`, or into one message saying what is wrong.
 * `parse_options` wraps `parse`, which walks the arguments once from left to right, converts
 * numbers and settings through the small helpers above it, and stops at the first bad argument.
 * Rules that involve two options are tested only after the walk, so the order on the command line
 * does not matter. A non-empty error string is the sole sign of failure: fields may already hold
 * rejected values by then, and `parse_options` drops them all.
 */
#include "options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

#include "engine/core/compat.h"
#include "engine/core/log.h"

namespace app {
namespace {

// Options that may be given once; --set may repeat, one setting each.
constexpr std::array<std::string_view, 14> kOptionNames = {
    "--headless", "--dump-state", "--fullscreen", "--help",   "-h",       "--scene",      "--script",
    "--data-dir", "--screenshot", "--seconds",    "--frames", "--size",   "--stats-every", "--record"};

// A week of play; beyond it a run is a typo, and the frame count would stop being exact.
constexpr float kMaxSeconds = 7.0F * 24.0F * 3600.0F;

// The whole string must be consumed, so "1.5s" fails because parsing stops before the "s". The
// finite check keeps infinity and NaN away from the callers' range comparisons, which NaN would
// slip through.
bool to_float(const std::string& s, float& out) {
  const auto [end, ec] = compat::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}

bool to_int(const std::string& s, int& out) {
  const auto [end, ec] = compat::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && end == s.data() + s.size();
}

/// "Settings.Graphics=0" as a setting and a value in its range; empty `error` on success.
std::pair<Setting, int> to_setting(const std::string& s, std::string& error) {
  // Without a '=' `equals` is npos and `key` becomes the whole string, so a bare
  // "Settings.Graphics" still finds its setting and gets the message with that setting's range.
  const auto equals = s.find('=');
  const std::string key = s.substr(0, equals);
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<Setting>(i);
    const SettingInfo& info = setting_info(setting);
    if (info.key != key) continue;
    int value = 0;
    // The npos test has to come first: npos + 1 wraps to 0, and the whole string would be parsed
    // as the value.
    if (equals == std::string::npos || !to_int(s.substr(equals + 1), value) || value < info.min || value > info.max) {
      error = "--set " + key + " needs a whole number from " + std::to_string(info.min) + " to " +
              std::to_string(info.max);
    }
    // Also reached with `error` set; the pair then counts for nothing, since `parse` returns
    // before reading another argument.
    return {setting, value};
  }
  error = "--set needs KEY=VALUE with a settings key such as Settings.Graphics, got " + engine::quoted_for_log(s);
  return {};
}

}  // namespace

std::string usage() {
  return "usage: rotorcity [--scene NAME] [--data-dir DIR] [--fullscreen] [--size WxH] [--frames N] [--record FILE]\n"

         "       rotorcity --headless [--scene NAME] [--seconds S] [--script FILE] [--data-dir DIR] "
         "[--dump-state] [--stats-every S] [--record FILE]\n"
         "       rotorcity --screenshot FILE [--frames N] [--scene NAME] [--script FILE] [--data-dir DIR]\n"
         "Each form also takes --set KEY=VALUE, repeatable: a player setting such as Settings.Graphics=0\n"
         "(the low preset), taken and stored as the settings screen would.\n";
}

namespace {

// `options` is meaningful only while `error` is empty.
struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult parse(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--scene --headless" names a scene
    // "--headless". Advancing `i` makes the loop skip the value, while `a` stays bound to the
    // option for messages.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // A second value would silently win over the first; say so instead.
    const bool known = compat::ranges::find(kOptionNames, a) != kOptionNames.end();
    // Both help spellings are stored as one name, so "-h --help" counts as a repeat.
    if (known && !seen.insert(a == "-h" ? "--help" : a).second) {
      r.error = a + " is given more than once";
      return r;
    }
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump-state") {
      o.dump_state = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (!value(v)) return r;
      o.scene = v;
    } else if (a == "--script") {
      if (!value(v)) return r;
      o.script = v;
    } else if (a == "--set") {
      if (!value(v)) return r;
      o.settings.push_back(to_setting(v, r.error));
    } else if (a == "--record") {
      if (!value(v)) return r;
      o.record = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      o.data_dir = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return r;
      o.screenshot = v;
    } else if (a == "--seconds") {
      if (!value(v)) return r;
      if (!to_float(v, o.seconds) || o.seconds < 0.0F || o.seconds > kMaxSeconds) {
        r.error = "--seconds needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
      }
    } else if (a == "--stats-every") {
      if (!value(v)) return r;
      float every = 0.0F;
      if (!to_float(v, every) || every <= 0.0F || every > kMaxSeconds) {
        r.error = "--stats-every needs a number of seconds above 0";
      }
      o.stats_every = every;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      if (!to_int(v, o.frames) || o.frames < 1) r.error = "--frames needs a whole number >= 1";
      o.frames_given = true;
    } else if (a == "--size") {
      if (!value(v)) return r;
      o.size_given = true;
      const auto x = v.find('x');
      // Splits at the first 'x': "1280x720" gives 1280 and 720, while "800x600x2" fails because
      // "600x2" is not a whole number.
      if (x == std::string::npos || !to_int(v.substr(0, x), o.width) || !to_int(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64) {
        r.error = "--size needs WIDTHxHEIGHT, each at least 64";
      }
    } else {
      r.error = "unknown option " + engine::quoted_for_log(a);
    }
    if (!r.error.empty()) return r;
  }
  // Each failing check here overwrites the message before it, so the last one that fails is
  // reported.
  if (o.script && !o.headless && !o.screenshot) r.error = "--script needs --headless or --screenshot";
  if (o.stats_every && !o.headless) r.error = "--stats-every needs --headless";
  if (o.dump_state && !o.headless) r.error = "--dump-state needs --headless";
  // What only a window uses would be silently ignored by a headless run.
  for (const std::string_view windowed : {"--screenshot", "--fullscreen", "--frames", "--size"}) {
    // Asks `seen` rather than the option values, so "--frames 60" is refused too although it
    // equals the default.
    if (o.headless && seen.contains(windowed)) {
      r.error = std::string(windowed) + " needs a window and cannot be used with --headless";
    }
  }
  return r;
}

}  // namespace

engine::Result<Options> parse_options(const std::vector<std::string>& args) {
  ParseResult r = parse(args);
  if (!r.error.empty()) return engine::Failure{std::move(r.error)};
  // A member is not moved implicitly on return, so without std::move the options would be copied.
  return std::move(r.options);
}

}  // namespace app
