#pragma once
// The ad test scene "AdTest": a button for each operation of the ad controller, from
// assets/ads.json (the controller) and assets/ad_test_screens.json (the buttons).
//
// Objects of the scene by name:
//   AdTestCamera   a camera that clears to a plain colour
//   AdmobTestCall  the script its buttons call
//   AdmobManager   the scene's ad controller (a duplicate when the run came from another scene)
//   UI             the buttons (see assets/ad_test_screens.json)

#include <filesystem>
#include <string_view>

#include "content/readers/loaded.h"
#include "content/screens/screens.h"

namespace engine {
class SceneManager;
}  // namespace engine

namespace content {

inline constexpr std::string_view kAdTestSceneName = "AdTest";

/// The test scene script's tables for its screens.
[[nodiscard]] ScreenBindings ad_test_bindings();

/// Appends the ad test scene to the build list; ads.json and ad_test_screens.json are read when it
/// is first entered.
[[nodiscard]] Loaded<int> register_ad_test_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir);

}  // namespace content
