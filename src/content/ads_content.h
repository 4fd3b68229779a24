#pragma once
// The ad controller as the scenes carry it, and the ad test scene, from assets/ads.json (the
// controller's identifiers and settings) and assets/ad_test_screens.json (the test scene's
// buttons). Every scene of the game carries an ad controller "AdmobManager": the first one of the
// run stays for the whole run and the ones that later scenes bring remove themselves, so the
// game has one whichever scene it starts in.
//
// Objects of the ad test scene by name:
//   AdTestCamera   a camera that clears to a plain colour
//   AdmobTestCall  the script its buttons call
//   AdmobManager   the scene's ad controller (a duplicate when the run came from another scene)
//   UI             the buttons (see assets/ad_test_screens.json)

#include <filesystem>
#include <string>
#include <string_view>

#include "ads/admob_manager.h"
#include "content/loaded.h"
#include "content/screens.h"

namespace engine {
class SceneManager;
class World;
}  // namespace engine

namespace content {

inline constexpr std::string_view kAdTestSceneName = "AdTest";

/// The ad controller's authored values.
struct AdsConfig {
  std::string app_id;
  std::string banner_id;
  std::string interstitial_id;
  std::string rewarded_fuel_id;
  std::string rewarded_vehicle_id;
  std::string ios_app_id;
  std::string ios_banner_id;
  std::string ios_interstitial_id;
  std::string ios_rewarded_id;
  AdmobManager::BannerAdSizes banner_size = AdmobManager::BannerAdSizes::StandardBanner_320x50;
  AdmobManager::AdPosition banner_position = AdmobManager::AdPosition::Bottom;
  bool load_banner_in_start = false;
  bool test_ads = false;
  /// The scene the test scene's scene-load button opens.
  std::string test_scene_to_load;
};

[[nodiscard]] Loaded<AdsConfig> read_ads(const nlohmann::json& document, const std::string& file);
/// Reads `assets_dir`/ads.json.
[[nodiscard]] Loaded<AdsConfig> load_ads(const std::filesystem::path& assets_dir);

/// A root object "AdmobManager" with the controller set from `config`.
AdmobManager& add_ad_controller(engine::World& world, const AdsConfig& config);

/// The test scene script's tables for its screens.
[[nodiscard]] ScreenBindings ad_test_bindings();

/// Reads ads.json and ad_test_screens.json and appends the ad test scene to the build list.
[[nodiscard]] Loaded<int> register_ad_test_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir);

}  // namespace content
