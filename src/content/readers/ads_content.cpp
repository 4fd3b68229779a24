// The ad controller's authored values and the controller object every scene carries.

#include "content/readers/ads_content.h"

#include <array>
#include <utility>

#include "content/readers/assets.h"
#include "content/readers/json_reader.h"
#include "engine/core/world.h"

namespace content {
namespace {

using engine::GameObject;
using engine::World;

// The order matters: read_ads casts the index found here straight to AdmobManager::BannerAdSizes,
// so entry i must name the enumerator of value i.
constexpr std::array<std::string_view, 6> kBannerSizes{"StandardBanner_320x50", "LargeBanner_320x100",
                                                       "IABMediumRectangle_300x250", "IABBanner_468x60",
                                                       "Leaderboard_728x90", "SmartBanner"};
// Bound by the same index cast, here to AdmobManager::AdPosition: "Bottom" gives 1, which must be
// the value of that enumerator.
constexpr std::array<std::string_view, 7> kPositions{"Top", "Bottom", "TopLeft", "TopRight",
                                                     "BottomLeft", "BottomRight", "Center"};

// The file writes a flag as the whole number 0 or 1. An empty result means no usable value, which
// keeps a bad field apart from a flag that is off.
std::optional<bool> read_flag(const Field& f) {
  const auto v = f.integer(0, 1);
  if (!v) return std::nullopt;
  return *v == 1;
}

/// An identifier in the ad service's form: text without spaces or control characters.
std::optional<std::string> read_id(const Field& f) {
  auto text = f.string();
  if (!text) return std::nullopt;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and count
  // as a control character. An empty text has no character to refuse and passes this loop.
  for (const char c : *text) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      f.fail("must be an identifier without spaces");
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace

Loaded<AdsConfig> read_ads(const nlohmann::json& document, const std::string& file) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"android", "ios", "banner_size", "banner_position", "load_banner_in_start", "test_ads",
                    "test_scene_to_load"})) {
    return problems.error();
  }
  const Field android = root["android"];
  const Field ios = root["ios"];
  // The two platforms take different keys: android has a rewarded id each for fuel and vehicle,
  // ios has one for both. A refused android object ends the test before ios is looked at.
  if (!android.object({"app", "banner", "interstitial", "rewarded_fuel", "rewarded_vehicle"}) ||
      !ios.object({"app", "banner", "interstitial", "rewarded"})) {
    return problems.error();
  }
  AdsConfig c;
  // Ties each field to the member it fills. The pointers lead into `c`, so `c` must stay where it
  // is until the loop is done.
  const std::pair<Field, std::string*> ids[] = {
      {android["app"], &c.app_id},           {android["banner"], &c.banner_id},
      {android["interstitial"], &c.interstitial_id}, {android["rewarded_fuel"], &c.rewarded_fuel_id},
      {android["rewarded_vehicle"], &c.rewarded_vehicle_id}, {ios["app"], &c.ios_app_id},
      {ios["banner"], &c.ios_banner_id},     {ios["interstitial"], &c.ios_interstitial_id},
      {ios["rewarded"], &c.ios_rewarded_id},
  };
  // Stops at the first bad identifier, whereas the settings below are all read before any of them
  // is tested.
  for (const auto& [field, out] : ids) {
    const auto id = read_id(field);
    if (!id) return problems.error();
    *out = *id;
  }
  const auto size = root["banner_size"].one_of(kBannerSizes, "banner size");
  const auto position = root["banner_position"].one_of(kPositions, "banner position");
  const auto in_start = read_flag(root["load_banner_in_start"]);
  const auto test = read_flag(root["test_ads"]);
  const auto scene = root["test_scene_to_load"].string();
  // These test whether a value was read, not the value itself, so a flag of 0 passes.
  if (!size || !position || !in_start || !test || !scene) return problems.error();
  c.banner_size = static_cast<AdmobManager::BannerAdSizes>(*size);
  c.banner_position = static_cast<AdmobManager::AdPosition>(*position);
  c.load_banner_in_start = *in_start;
  c.test_ads = *test;
  c.test_scene_to_load = *scene;
  return c;
}

Loaded<AdsConfig> load_ads(const std::filesystem::path& assets_dir) {
  const std::string file = asset_label(assets_dir, "ads.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "ads.json", file);
  // The error is wrapped anew because the two Loaded types differ; its message passes on
  // unchanged.
  if (!document) return LoadError{document.error()};
  return read_ads(document.value(), file);
}

// Copies the identifiers and settings one by one, so a new config field needs its own line here.
// `test_scene_to_load` is not handed to the controller and stays in the config.
AdmobManager& add_ad_controller(World& world, const AdsConfig& config) {
  auto& ads = world.create_object("AdmobManager").add_component<AdmobManager>();
  ads.ANDROID_AppId = config.app_id;
  ads.ANDROID_BannerId = config.banner_id;
  ads.ANDROID_InterstitialId = config.interstitial_id;
  ads.ANDROID_RewardedId_Fuel = config.rewarded_fuel_id;
  ads.ANDROID_RewardedId_Vehicle = config.rewarded_vehicle_id;
  ads.IOS_AppId = config.ios_app_id;
  ads.IOS_BannerId = config.ios_banner_id;
  ads.IOS_InterstitialId = config.ios_interstitial_id;
  ads.IOS_RewardedId = config.ios_rewarded_id;
  ads.bannerAdsize = config.banner_size;
  ads.bannerAdPosition = config.banner_position;
  ads.loadBannerInStart = config.load_banner_in_start;
  ads.testAds = config.test_ads;
  return ads;
}

}  // namespace content
