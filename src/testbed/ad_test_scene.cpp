/*
 * Builds the ad test scene from two content files in two steps handed over at registration: the
 * loader turns both files into one content value or an error, and the builder makes the objects
 * from that value. The buttons reach the script through a table that pairs each action name with a
 * function binding one script method to a click.
 */
#include "testbed/ad_test_scene.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "content/scenes/read_on_entry.h"
#include "ads/admob_test_call.h"
#include "content/readers/ads_content.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_widgets.h"

namespace content {
namespace {

using engine::GameObject;
using engine::World;

constexpr engine::Vec4 kTestBackground{0.12F, 0.14F, 0.17F, 1.0F};

// The method is a template argument, so each instance is a plain function with the same signature
// and fits in the table. The cast is unchecked: these bindings work only with an `AdmobTestCall`
// as controller, which is what the builder passes.
template <void (AdmobTestCall::*Operation)()>
void bind_click(engine::Component& controller, GameObject& o) {
  auto& c = static_cast<AdmobTestCall&>(controller);
  o.get_component<engine::Button>()->on_click.add(c, [&c] { (c.*Operation)(); });
}

// Keep the 9 in step with the rows: an extra row does not compile, but a missing one leaves a
// default slot at the end.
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
  // Made before the screens, because `build_screens` takes it as the controller that the clicks
  // are bound to.
  auto& script = world.create_object("AdmobTestCall").add_component<AdmobTestCall>();
  script.sceneToLoad = content.ads.test_scene_to_load;
  add_ad_controller(world, content.ads);
  build_screens(world, content.screens, script);
}

Loaded<AdTestContent> load_ad_test_content(const std::filesystem::path& assets_dir) {
  // The ads are read first, so when both files are bad the error reported is theirs, and no
  // half-filled content reaches the builder.
  Loaded<AdsConfig> ads = load_ads(assets_dir);
  if (!ads) return LoadError{ads.error()};
  Loaded<ScreenLayout> screens = load_screens(assets_dir, "ad_test_screens.json", ad_test_bindings());
  if (!screens) return LoadError{screens.error()};
  return AdTestContent{std::move(ads.value()), std::move(screens.value())};
}

}  // namespace

ScreenBindings ad_test_bindings() { return {{}, kActionSlots}; }

Loaded<int> register_ad_test_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir) {
  return add_read_on_entry(scenes, kAdTestSceneName, assets_dir, &load_ad_test_content, &build_ad_test_scene);
}

}  // namespace content
