// rotorcity: the game in a window, a headless run or a screenshot.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "flight/player_settings.h"
#include "headless.h"
#include "options.h"
#include "platform/desktop_ad_sdk.h"
#include "scenes.h"
#include "windowed.h"

namespace {

/// Whether `file` can be written, found by opening it as the run's end would, without changing
/// what is there: opened for appending, and a file made only for the check goes again. Whatever
/// is not a regular file (a folder, a pipe that would wait for a reader) is refused unopened.
bool writable(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  const bool existed = std::filesystem::exists(status);
  if (existed && !std::filesystem::is_regular_file(status)) return false;
  const bool opened = std::ofstream(file, std::ios::binary | std::ios::app).is_open();
  if (opened && !existed) std::filesystem::remove(file, ec);
  return opened;
}

// Without --scene this is index 0, the first entry of the build list. A name that is not in the
// list comes back as a negative index, which main checks before it uses the result.
int first_scene(const engine::World& world, const app::Options& options) {
  if (!options.scene) return 0;
  return world.scenes().index_of(*options.scene);
}

/// The run itself: a world made, played in the asked-for form and closed again. Returns the exit
/// code; a headless run's state dump goes to `dump`.
int play(const app::Options& options, std::ofstream& record_file, std::string& dump) {
  engine::WorldConfig config;
  config.log_to_stdout = true;
  config.data_dir = engine::resolve_data_dir(options.data_dir);
  // On the heap: where the browser owns the frame loop, main's stack does not outlive the start.
  const auto world_owner = std::make_unique<engine::World>(config);
  engine::World& world = *world_owner;
  if (const engine::Result<engine::Done> scenes = app::register_scenes(world); !scenes) {
    std::cerr << "rotorcity: " << scenes.error() << "\n";
    return 2;
  }

  for (const auto& [setting, value] : options.settings) PlayerSettings::of(world).set(setting, value);

  // The advertising SDK belongs to the platform: there for every scene, before any starts.
  platform::DesktopAdSdk::install(world);
  const int scene = first_scene(world, options);
  if (scene < 0) {
    std::cerr << "rotorcity: no scene named " << engine::quoted_short_for_log(*options.scene) << "\n";
    return 2;
  }
  std::optional<engine::InputRecorder> recorder;
  if (options.record) world.input().set_recorder(&recorder.emplace(record_file, &world.log()));
  const int result =
      options.headless ? app::run_headless(world, scene, options, dump) : app::run_windowed(world, scene, options);
  world.input().set_recorder(nullptr);
  if (recorder && !recorder->finish()) {
    std::cerr << "rotorcity: the recording " << engine::quoted_for_log(options.record->native()) << " is incomplete\n";
    return result == 0 ? 1 : result;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const engine::Result<app::Options> parsed = app::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::cerr << "rotorcity: " << parsed.error() << "\n" << "rotorcity: --help lists the options\n";
    return 2;
  }
  const app::Options& options = parsed.value();
  if (options.help) {
    std::cout << app::usage();
    return 0;
  }

  // Refused before anything runs, so a long flight is never lost to a path that takes no file.
  std::ofstream record_file;
  std::error_code same_error;
  if (options.record && options.script && std::filesystem::equivalent(*options.record, *options.script, same_error)) {
    std::cerr << "rotorcity: --record would overwrite the --script it replays\n";
    return 2;
  }
  if (options.screenshot && !writable(*options.screenshot)) {
    std::cerr << "rotorcity: --screenshot cannot write " << engine::quoted_for_log(options.screenshot->native()) << "\n";
    return 2;
  }
  if (options.record) {
    record_file.open(*options.record, std::ios::binary | std::ios::trunc);
    if (!record_file) {
      std::cerr << "rotorcity: --record cannot write " << engine::quoted_for_log(options.record->native()) << "\n";
      return 2;
    }
  }

  // The state is printed once the world has closed, after anything its store's last save logs.
  std::string dump;
  const int result = play(options, record_file, dump);
  if (!dump.empty()) std::cout << dump << std::endl;
  return result;
}
