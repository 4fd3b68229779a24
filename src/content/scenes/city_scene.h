#pragma once
// The city scene "TheCity 2": the city's static world, the gameplay controller with every field
// it needs, the flyable helicopters, the garage with its displays and orbiting camera, the flight
// camera rig, the spawn marker and the screens. Everything is read from the assets folder
// (city.json, helicopters.json, screens.json, missions.json) when the scene is first entered, and
// checked before anything is built, so faulty content gives one message and never leaves half a
// scene.
//
// Objects of the scene by name:
//   GameController     carries canvas_handler
//   City               the static world (see city_builder.h)
//   MainCamera         the flight camera rig: FollowTargetCamera, the controller's sounds and the
//                      graphics preset (GraphicsQuality);
//                      child 0 "FlightView" is the camera (tagged "MainCamera")
//   position_to_creat  the spawn marker
//   Garage             the hangar: floor, walls, podium, the camera's path; "Displays" holds the
//                      garage displays ("<name> Display")
//   GarageObj          the garage camera rig: a path follower circling the podium, with the
//                      camera "GarageCamera" (hidden until the garage opens)
//   AdmobManager       the scene's ad controller (the run's, or a duplicate; see ads_content.h)
//   AdmobManager       the scene's ad controller (the run's, or a duplicate; see ads_content.h)
//   UI                 the screens (see screens.h and assets/screens.json)
//   WaypointManager    the mission movers' paths (see mission_builder.h and assets/missions.json)
//   TuvikManager       the promotion manager behind the menu's banner slots (assets/promo.json)

#include <filesystem>
#include <string_view>

#include "content/readers/ads_content.h"
#include "content/readers/city_data.h"
#include "content/builders/city_map.h"
#include "content/builders/helicopter_builder.h"
#include "content/readers/loaded.h"
#include "content/readers/mission_data.h"
#include "content/readers/promo_settings.h"
#include "content/screens/screens.h"

namespace engine {
class SceneManager;
class World;
}  // namespace engine

namespace content {

inline constexpr std::string_view kCitySceneName = "TheCity 2";

/// Everything the city scene is built from, read and checked.
struct CityContent {
  CityData city;
  HelicopterSet helicopters;
  ScreenLayout screens;
  AdsConfig ads;
  PromoSettings promo;
  MissionSet missions;
  /// The minimap's picture of the city, drawn from `city` once.
  CityMap map;
};

/// Reads and checks the city's content files; the first fault found is the message.
[[nodiscard]] Loaded<CityContent> load_city_content(const std::filesystem::path& assets_dir);

/// Builds the scene from checked content into `world`, in one build scope: the controller wakes
/// with all its fields set.
void build_city_scene(engine::World& world, const CityContent& content);

/// Appends "TheCity 2" to the build list; returns its build index. The content is read when the
/// scene is first entered: faulty content builds nothing, the scene is not entered and the load
/// gives its message ("<file>: <field>: <what>").
int register_city_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir);

}  // namespace content
