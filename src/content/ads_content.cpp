// The ad controller's authored values, the controller object every scene carries, and the ad
// test scene.

#include "content/ads_content.h"

#include <array>
#include <memory>
#include <utility>

#include "ads/admob_test_call.h"
#include "content/assets.h"
#include "content/json_reader.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_widgets.h"

namespace content {
namespace {

using engine::GameObject;
using engine::World;

// The order is part of the meaning: read_ads casts the index of the matched name straight to
// BannerAdSizes, so "LargeBanner_320x100" at index 1 becomes the enumerator with value 1. Keep
// both lists in step.
constexpr std::array<std::string_view, 6> kBannerSizes{"StandardBanner_320x50", "LargeBanner_320x100",
                                                       "IABMediumRectangle_300x250", "IABBanner_468x60",
                                                       "Leaderboard_728x90", "SmartBanner"};
// Matched by index to AdmobManager::AdPosition in the same way, so a new name must go where its
// enumerator stands.
constexpr std::array<std::string_view, 7> kPositions{"Top", "Bottom", "TopLeft", "TopRight",
                                                     "BottomLeft", "BottomRight", "Center"};
constexpr engine::Vec4 kTestBackground{0.12F, 0.14F, 0.17F, 1.0F};

// Flags are written as the integers 0 and 1. An empty optional means the field could not be read,
// which callers must keep apart from a flag that is 0.
std::optional<bool> read_flag(const Field& f) {
  const auto v = f.integer(0, 1);
  if (!v) return std::nullopt;
  return *v == 1;
}

/// An identifier in the ad service's form: text without spaces or control characters.
std::optional<std::string> read_id(const Field& f) {
  auto text = f.string();
  if (!text) return std::nullopt;
  for (const char c : *text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and text
    // outside ASCII would be refused as control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      f.fail("must be an identifier without spaces");
      return std::nullopt;
    }
  }
  return text;
}

// ---- The test scene's buttons ----

template <void (AdmobTestCall::*Operation)()>
void bind_click(engine::Component& controller, GameObject& o) {
  // `controller` must be an AdmobTestCall and `o` must already carry a Button; neither is checked
  // here. The operation is a template argument so that each one yields a plain function of the
  // same signature, which the table below can store.
  auto& c = static_cast<AdmobTestCall&>(controller);
  o.get_component<engine::Button>()->on_click.add(c, [&c] { (c.*Operation)(); });
}

// The array size must equal the number of rows: a larger one compiles and leaves empty slots with
// no function to call at the end.
constexpr std::array<ActionSlot, 9> kActionSlots{{
    {"LoadInterstitial", ActionKind::click, &bind_click<&AdmobTestCall::LoadInterstitial>},
    {"ShowInterstitial", ActionKind::click, &bind_click<&AdmobTestCall::ShowInterstitial>},
    {"LoadBanner", ActionKind::click, &bind_click<&AdmobTestCall::LoadBanner>},
    {"ShowBanner", ActionKind::click, &bind_click<&AdmobTestCall::ShowBanner>},
    {"HideBanner", ActionKind::click, &bind_click<&AdmobTestCall::HideBanner>},
    {"DestroyBanner", ActionKind::click, &bind_click<&AdmobTestCall::DestroyBanner>},
    {"ShowRewardedVideo", ActionKind::click, &bind_click<&AdmobTestCall::ShowRewardedVideo>},
    {"LoadRewardedBasedVideo", ActionKind::click, &bind_click<&AdmobTestCall::LoadRewardedBasedVideo>},
    {"SceneLoad", ActionKind::click, &bind_click<&AdmobTestCall::SceneLoad>},
}};

struct AdTestContent {
  AdsConfig ads;
  ScreenLayout screens;
};

void build_ad_test_scene(World& world, const AdTestContent& content) {
  const World::BuildScope scope(world);
  GameObject& camera_object = world.create_object("AdTestCamera");
  camera_object.set_tag("MainCamera");
  auto& camera = camera_object.add_component<engine::Camera>();
  camera.set_clear_mode(engine::CameraClear::solid_color);
  camera.set_background_color(kTestBackground);
  // The script is made before the screens because build_screens needs it as the controller that
  // the buttons are bound to.
  auto& script = world.create_object("AdmobTestCall").add_component<AdmobTestCall>();
  script.sceneToLoad = content.ads.test_scene_to_load;
  add_ad_controller(world, content.ads);
  build_screens(world, content.screens, script);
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
  // The platforms differ in their keys: android has one rewarded identifier for fuel and one for
  // the vehicle, ios a single one. When android fails, the ios check is skipped.
  if (!android.object({"app", "banner", "interstitial", "rewarded_fuel", "rewarded_vehicle"}) ||
      !ios.object({"app", "banner", "interstitial", "rewarded"})) {
    return problems.error();
  }
  AdsConfig c;
  // Pairs each field with the member it fills. The pointers lead into `c`, so `c` must stay in
  // place until the loop is done.
  const std::pair<Field, std::string*> ids[] = {
      {android["app"], &c.app_id},           {android["banner"], &c.banner_id},
      {android["interstitial"], &c.interstitial_id}, {android["rewarded_fuel"], &c.rewarded_fuel_id},
      {android["rewarded_vehicle"], &c.rewarded_vehicle_id}, {ios["app"], &c.ios_app_id},
      {ios["banner"], &c.ios_banner_id},     {ios["interstitial"], &c.ios_interstitial_id},
      {ios["rewarded"], &c.ios_rewarded_id},
  };
  for (const auto& [field, out] : ids) {
    const auto id = read_id(field);
    // Reading ends at the first bad identifier, and the half-filled config is dropped.
    if (!id) return problems.error();
    *out = *id;
  }
  const auto size = root["banner_size"].one_of(kBannerSizes, "banner size");
  const auto position = root["banner_position"].one_of(kPositions, "banner position");
  const auto in_start = read_flag(root["load_banner_in_start"]);
  const auto test = read_flag(root["test_ads"]);
  const auto scene = root["test_scene_to_load"].string();
  // All five values are read before this joint test, so a bad one does not keep the others from
  // being checked.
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
  if (!document) return LoadError{document.error()};
  return read_ads(document.value(), file);
}

// The values are copied once the component exists, so code that runs inside add_component still
// sees the member defaults. test_scene_to_load is left out because it belongs to the test script,
// not to the controller.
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

// The first table stays empty, as the test scene only has click actions to bind. kActionSlots has
// static storage, so a view of it remains valid after the return.
ScreenBindings ad_test_bindings() { return {{}, kActionSlots}; }

Loaded<int> register_ad_test_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir) {
  // Both files are read before the scene is added, so a failure in either leaves the build list as
  // it was.
  Loaded<AdsConfig> ads = load_ads(assets_dir);
  if (!ads) return LoadError{ads.error()};
  Loaded<ScreenLayout> screens = load_screens(assets_dir, "ad_test_screens.json", ad_test_bindings());
  if (!screens) return LoadError{screens.error()};
  // The builder holds the content through a shared pointer: it can be copied cheaply and run for
  // each load of the scene without reading the files again.
  auto shared = std::make_shared<const AdTestContent>(AdTestContent{std::move(ads.value()), std::move(screens.value())});
  return scenes.add(std::string(kAdTestSceneName), [shared](World& world) { build_ad_test_scene(world, *shared); });
}

}  // namespace content
