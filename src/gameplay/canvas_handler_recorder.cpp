// The flight recorder's save: the pause screen's SAVE FLIGHT writes the run's input so far as a
// script into the data folder, which `rotorcity --headless --script FILE` replays.

#include <time.h>

#include <array>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_history.h"
#include "engine/input/input_script.h"
#include "engine/io/files.h"
#include "engine/ui/ui.h"
#include "gameplay/canvas_handler.h"

namespace {

namespace fs = std::filesystem;

// The name says when; two saves within one second get a counter after the time.
constexpr int kMaxSavesPerSecond = 100;

std::string utc_stamp(engine::UtcTime when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  gmtime_r(&t, &parts);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
  return text.data();
}

/// A file name in `dir` not yet taken, or empty when every one of this second is.
fs::path free_name(const fs::path& dir, const std::string& stamp) {
  for (int n = 1; n <= kMaxSavesPerSecond; ++n) {
    const fs::path file = dir / ("flight-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt");
    std::error_code ec;
    if (!fs::exists(file, ec) && !ec) return file;
  }
  return {};
}

std::string header(const std::string& stamp, const std::string& script, bool complete) {
  const double length = engine::parse_input_script(script).script.length;
  std::string text = "# Rotor City flight saved " + stamp + ", " + std::to_string(static_cast<long>(std::ceil(length))) +
                     " s. Replay it from the progress and the first scene this run started with:\n"
                     "#   rotorcity --headless --script FILE --seconds " +
                     std::to_string(static_cast<long>(std::ceil(length)) + 1) + " --dump-state\n";
  if (!complete) text += "# The run's input passed the recorder's limit: this flight ends where it stopped keeping it.\n";
  return text;
}

/// The saved file, or empty after logging why it could not be written.
fs::path save_flight(engine::World& world) {
  engine::Log& log = world.log();
  const fs::path dir = world.app().data_path() / "flights";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log.error("Flight not saved: cannot make " + engine::quoted_for_log(dir.native()) + ": " + ec.message());
    return {};
  }
  const std::string stamp = utc_stamp(std::chrono::system_clock::now());
  const fs::path file = free_name(dir, stamp);
  if (file.empty()) {
    log.error("Flight not saved: no free name for " + stamp + " in " + engine::quoted_for_log(dir.native()));
    return {};
  }
  engine::InputHistory& history = world.input().history();
  const std::string script = history.script();
  const std::string text = header(stamp, script, history.complete()) + script;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!engine::write_file_atomic(file, std::span(bytes, text.size()), log)) return {};
  log.info("Flight saved: " + engine::quoted_for_log(file.native()));
  return file;
}

}  // namespace

void canvas_handler::SaveFlight() {
  click_sound();
  const fs::path file = save_flight(world());
  world().ui().show_notice(file.empty() ? "THE FLIGHT COULD NOT BE SAVED" : "FLIGHT SAVED: " + file.filename().string());
}
