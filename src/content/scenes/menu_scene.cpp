// The menu scene: reading menu.json, the stage, the orbiting camera with the menu controller, and
// registration in the build list.

#include "content/scenes/menu_scene.h"

#include <memory>
#include <utility>

#include "content/scenes/read_on_entry.h"
#include "content/readers/assets.h"
#include "content/builders/city_builder.h"
#include "content/readers/json_reader.h"
#include "content/screens/settings_screen.h"
#include "content/builders/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "menu/main_menu_handler.h"
#include "flight/sound_volumes.h"
#include "render/graphics_quality.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Vec3;
using engine::World;

constexpr float kFloorRadius = 60.0F;
constexpr float kPodiumRadius = 7.0F;
constexpr float kPodiumHeight = 0.6F;
constexpr float kFieldOfView = 60.0F;
constexpr float kFarClip = 600.0F;
// The displays' rotors idle slowly: degrees per frame about their own axes.
constexpr std::array<int, 3> kRotorSpin{0, 6, 0};

// All parts are read before the one test at the end, and a single bad one rejects the whole stage.
// The caller takes the message from the Problems object behind the fields. Pitch is limited to 80,
// short of looking straight down.
std::optional<MenuStage> read_stage(const Field& f) {
  if (!f.object({"floor", "podium", "ring", "camera", "sun", "sky"})) return std::nullopt;
  const Field camera = f["camera"];
  if (!camera.object({"distance", "height", "pitch"})) return std::nullopt;
  const auto floor = f["floor"].color();
  const auto podium = f["podium"].color();
  const auto ring = f["ring"].color();
  const auto distance = camera["distance"].number(2.0F, 100.0F);
  const auto height = camera["height"].number(0.0F, 50.0F);
  const auto pitch = camera["pitch"].number(-45.0F, 80.0F);
  const auto sun = read_sun(f["sun"]);
  const auto sky = read_sky(f["sky"]);
  if (!floor || !podium || !ring || !distance || !height || !pitch || !sun || !sky) return std::nullopt;
  // Filled by position: the order has to match MenuStage's fields. Several neighbours share a
  // type, so a swap would still compile.
  return MenuStage{*floor, *podium, *ring, *distance, *height, *pitch, *sun, *sky};
}

/// A vehicle: a design of helicopters.json by name, in colours of its own.
std::optional<HelicopterSpec> read_vehicle(const Field& f, const HelicopterSet& designs) {
  if (!f.object({"name", "design", "colors"})) return std::nullopt;
  const Field colors = f["colors"];
  if (!colors.object({"body", "trim", "glass"})) return std::nullopt;
  const auto name = f["name"].string();
  const auto design = f["design"].string();
  const auto body = colors["body"].color();
  const auto trim = colors["trim"].color();
  const auto glass = colors["glass"].color();
  if (!name || !design || !body || !trim || !glass) return std::nullopt;
  // An empty name is still a string and passes the test above, so it needs its own check.
  if (name->empty()) {
    f["name"].fail("must not be empty");
    return std::nullopt;
  }
  // The first design of that name is copied, not referred to, so several vehicles can share one
  // airframe and each keep its own name and colours. The rank is reset to 0; all other values stay
  // the design's.
  for (const HelicopterSpec& d : designs.helicopters) {
    if (d.name != *design) continue;
    HelicopterSpec vehicle = d;
    vehicle.name = *name;
    vehicle.rank = 0;
    vehicle.body_color = *body;
    vehicle.trim_color = *trim;
    vehicle.glass_color = *glass;
    return vehicle;
  }
  // Reached only when no design matched. Recording the fault on the field gives read_menu a
  // message to return.
  f["design"].fail("no helicopter named \"" + *design + "\" in helicopters.json");
  return std::nullopt;
}

void build_stage(World& world, ShapeKit& kit, const MenuStage& stage, GameObject& root) {
  engine::Transform& t = root.transform();
  // Centred 0.05 below zero with a half-height of 0.05, the floor has its top at y = 0, where the
  // podium begins. This takes the cylinder mesh as two units high, as the podium's scale does.
  kit.add_shape(world, t, "Floor", MeshKind::cylinder, stage.floor_color, {0.0F, -0.05F, 0.0F},
                {kFloorRadius * 2.0F, 0.05F, kFloorRadius * 2.0F});
  kit.add_shape(world, t, "Podium", MeshKind::cylinder, stage.podium_color, {0.0F, kPodiumHeight * 0.5F, 0.0F},
                {kPodiumRadius * 2.0F, kPodiumHeight * 0.5F, kPodiumRadius * 2.0F});
  // The ring is 15 across to the podium's 14, so it shows 0.5 beyond the edge, and slightly
  // taller, so the two tops don't share a plane.
  kit.add_shape(world, t, "PodiumRing", kit.ring(), kit.lit(stage.ring_color), {0.0F, kPodiumHeight * 0.5F, 0.0F},
                {kPodiumRadius * 2.0F + 1.0F, kPodiumHeight + 0.02F, kPodiumRadius * 2.0F + 1.0F});
  GameObject& sun = world.create_object("Sun", &t);
  sun.transform().set_local_euler_angles({stage.sun.rotation.x, stage.sun.rotation.y, 0.0F});
  auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
  light.set_color(stage.sun.color);
  light.set_intensity(stage.sun.intensity);
}

/// The camera looks at the podium from the south; the controller on it turns it around the
/// vehicles.
MainMenu_handler& build_camera(World& world, const MenuStage& stage) {
  // The stage stands at the origin, so a negative z with no yaw faces the podium. The pitch comes
  // from the content and isn't worked out from distance and height: changing either of those in
  // menu.json may call for a new pitch.
  GameObject& rig = world.create_object("MenuCamera");
  rig.set_tag("MainCamera");
  rig.transform().set_position({0.0F, stage.camera_height, -stage.camera_distance});
  rig.transform().set_euler_angles({stage.camera_pitch, 0.0F, 0.0F});
  auto& camera = rig.add_component<engine::Camera>();
  camera.set_field_of_view(kFieldOfView);
  camera.set_far_clip(kFarClip);
  apply_sky(rig, stage.sky);
  rig.add_component<GraphicsQuality>();
  rig.add_component<engine::AudioSource>();
  rig.add_component<SoundVolumes>();
  auto& menu = rig.add_component<MainMenu_handler>();
  menu.button_sound = sound_clip(Sound::click);
  return menu;
}

}  // namespace

// One Problems object collects what the fields and helpers report, so each failed step can simply
// return its error. It is declared before the root field, which uses it, and so outlives it.
Loaded<MenuContent> read_menu(const nlohmann::json& document, const std::string& file, const HelicopterSet& designs) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"stage", "vehicles", "rate_url"})) return problems.error();
  const auto stage = read_stage(root["stage"]);
  const auto rate_url = root["rate_url"].string();
  if (!stage || !rate_url) return problems.error();
  if (!rate_url->starts_with("https://") && !rate_url->starts_with("http://")) {
    root["rate_url"].fail("must be an http or https address");
    return problems.error();
  }
  // At least one vehicle is required, and no more than the shop has places for.
  const auto entries = root["vehicles"].array(1, MainMenu_handler::kShopSize);
  if (!entries) return problems.error();
  // Screens, ads and promotion stay empty here, as they come from other files; load_menu_content
  // fills them in afterwards.
  MenuContent content{*stage, *rate_url, {}, {}, {}, {}};
  for (const Field& e : *entries) {
    auto vehicle = read_vehicle(e, designs);
    if (!vehicle) return problems.error();
    content.vehicles.push_back(std::move(*vehicle));
  }
  return content;
}

Loaded<MenuContent> load_menu_content(const std::filesystem::path& assets_dir) {
  // The designs are read first because the vehicles are looked up in them. Vehicles are copies, so
  // the designs may go when this function returns.
  Loaded<HelicopterSet> designs = load_helicopters(assets_dir);
  if (!designs) return LoadError{designs.error()};
  const std::string file = asset_label(assets_dir, "menu.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "menu.json", file);
  if (!document) return LoadError{document.error()};
  Loaded<MenuContent> menu = read_menu(document.value(), file, designs.value());
  // This result already has the function's return type and can be passed on whole; the other
  // readers' errors have to be wrapped anew.
  if (!menu) return menu;
  Loaded<ScreenLayout> screens = load_screens(assets_dir, "menu_screens.json", menu_bindings());
  if (!screens) return LoadError{screens.error()};
  menu.value().screens = std::move(screens.value());
  Loaded<AdsConfig> ads = load_ads(assets_dir);
  if (!ads) return LoadError{ads.error()};
  menu.value().ads = std::move(ads.value());
  Loaded<PromoSettings> promo = load_promo_settings(assets_dir);
  if (!promo) return LoadError{promo.error()};
  menu.value().promo = std::move(promo.value());
  return menu;
}

void build_menu_scene(World& world, const MenuContent& content) {
  const World::BuildScope scope(world);
  HelicopterKit kit;
  GameObject& stage = world.create_object("MenuStage");
  build_stage(world, *kit.shapes, content.stage, stage);
  GameObject& vehicles = world.create_object("VehicleRoot", &stage.transform());
  vehicles.transform().set_local_position({0.0F, kPodiumHeight, 0.0F});

  // The camera comes before the vehicles and screens because it carries the controller that both
  // are attached to.
  MainMenu_handler& menu = build_camera(world, content.stage);
  menu.vehicleRoot = vehicles;
  menu.RateUrl = content.rate_url;
  // The controller's list keeps the content's shop order, so an index in `cars` is the vehicle's
  // place in menu.json.
  for (const HelicopterSpec& vehicle : content.vehicles) {
    menu.cars.emplace_back(build_display_helicopter(world, kit, vehicles.transform(), vehicle, kRotorSpin));
  }
  add_ad_controller(world, content.ads);
  build_screens(world, content.screens, menu);
  build_settings_screen(world);
  build_promotion_manager(world, content.promo);
}

int register_menu_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir) {
  // Registration calls neither function; it passes both on with the folder.
  return add_read_on_entry(scenes, kMenuSceneName, assets_dir, &load_menu_content, &build_menu_scene);
}

}  // namespace content
