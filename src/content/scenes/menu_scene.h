#pragma once
// The menu scene (build index 0): a stage with the shop's vehicles on a podium, the menu camera
// that orbits them and carries the menu controller, and the menu's screens. Read from the assets
// folder (menu.json for the stage and vehicles, menu_screens.json for the screens, helicopters.json
// for the airframes) and checked before anything is built.
//
// Objects of the scene by name:
//   MenuStage      floor, podium and lights; "VehicleRoot" at the podium's centre holds the
//                  vehicles ("<name> Display"), one shown at a time
//   MenuCamera     the camera (tagged "MainCamera"), its audio source and MainMenu_handler
//   AdmobManager   the run's ad controller (see ads_content.h)
//   UI             the screens (see assets/menu_screens.json)
//   TuvikManager   the promotion manager behind the banner slots (assets/promo.json)

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/ads_content.h"
#include "content/readers/city_data.h"
#include "content/builders/helicopter_builder.h"
#include "content/readers/loaded.h"
#include "content/readers/promo_settings.h"
#include "content/screens/screens.h"

namespace engine {
class SceneManager;
class World;
}  // namespace engine

namespace content {

inline constexpr std::string_view kMenuSceneName = "Menu";

/// The stage the vehicles stand on and where the camera starts.
struct MenuStage {
  engine::Vec4 floor_color{1.0F};
  engine::Vec4 podium_color{1.0F};
  engine::Vec4 ring_color{1.0F};
  /// The camera's distance from the podium's centre, its height and its downward pitch.
  float camera_distance = 0.0F;
  float camera_height = 0.0F;
  float camera_pitch = 0.0F;
  Sun sun;
  Sky sky;
};

struct MenuContent {
  MenuStage stage;
  /// The store page of the sibling game that the rate buttons open.
  std::string rate_url;
  /// The shop's vehicles in shop order: an airframe of helicopters.json in colours of their own.
  std::vector<HelicopterSpec> vehicles;
  ScreenLayout screens;
  AdsConfig ads;
  PromoSettings promo;
};

/// The menu controller's tables for its screens.
[[nodiscard]] ScreenBindings menu_bindings();

/// Checks and reads a parsed menu document; designs are looked up in `designs` by name.
[[nodiscard]] Loaded<MenuContent> read_menu(const nlohmann::json& document, const std::string& file,
                                            const HelicopterSet& designs);
/// Reads menu.json, menu_screens.json, helicopters.json and ads.json; the first fault is the
/// message.
[[nodiscard]] Loaded<MenuContent> load_menu_content(const std::filesystem::path& assets_dir);

/// Builds the scene into `world` in one build scope.
void build_menu_scene(engine::World& world, const MenuContent& content);

/// Appends the menu scene to the build list, its content read when it is first entered; returns
/// its build index.
int register_menu_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir);

}  // namespace content
