#pragma once
// The dev and test scenes, registered from one table after the game's own scenes. Each row says
// what the scene shows and what drives it, so `rotorcity --scene NAME` is never a guess.

#include <filesystem>
#include <span>
#include <string_view>

#include "engine/core/result.h"

namespace engine {
class SceneManager;
}  // namespace engine

namespace testbed {

/// One dev or test scene.
struct TestbedScene {
  std::string_view name;
  /// What the scene shows, in one line.
  std::string_view shows;
  /// The script or test that drives it.
  std::string_view driven_by;
  /// Appends the scene to the build list, reading what it needs from the assets folder.
  engine::Result<int> (*add)(engine::SceneManager& scenes, const std::filesystem::path& assets_dir);
};

/// The table, in build-list order ("AdTest" first: it is the game's third scene).
[[nodiscard]] std::span<const TestbedScene> testbed_scenes();

/// Appends every scene of the table to the build list, in order; the first failure stops it.
[[nodiscard]] engine::Result<engine::Done> register_testbed_scenes(engine::SceneManager& scenes,
                                                                   const std::filesystem::path& assets_dir);

}  // namespace testbed
