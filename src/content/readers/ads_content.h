#pragma once
// The ad controller as the scenes carry it, from assets/ads.json (the controller's identifiers
// and settings). Every scene of the game carries an ad controller "AdmobManager": the first one
// of the run stays for the whole run and the ones that later scenes bring remove themselves, so
// the game has one whichever scene it starts in.

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ads/admob_manager.h"
#include "content/readers/loaded.h"

namespace engine {
class World;
}  // namespace engine

namespace content {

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

}  // namespace content
