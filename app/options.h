#pragma once
// The command line of rotorcity.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "flight/player_settings.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<std::string> scene;
  float seconds = 10.0F;
  std::optional<std::filesystem::path> script;
  /// Writes the run's input there as a script that --script replays.
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> data_dir;
  bool dump_state = false;
  /// Headless: a line with the object count and memory every so many simulated seconds.
  std::optional<float> stats_every;
  std::optional<std::filesystem::path> screenshot;
  /// Frames of a screenshot run (60 unless given); a windowed run given --frames ends after them.
  int frames = 60;
  bool frames_given = false;
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  /// --size was given: the window takes it as it is, not fitted to the display.
  bool size_given = false;
  bool help = false;
  /// --set KEY=VALUE (may repeat): player settings taken before the first scene, as the settings
  /// screen would take them (and so stored).
  std::vector<std::pair<Setting, int>> settings;
};

/// The options, or what is wrong with the command line.
[[nodiscard]] engine::Result<Options> parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
