// The city scene, assembled: content loading, the controller's sounds, the flight camera rig, the
// garage, and registration in the build list.

#include "content/scenes/city_scene.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/read_on_entry.h"
#include "content/builders/city_builder.h"
#include "content/screens/screens_minimap.h"
#include "content/builders/layers.h"
#include "content/builders/missile_builder.h"
#include "content/screens/settings_screen.h"
#include "content/scenes/fire_view.h"
#include "content/builders/mission_builder.h"
#include "content/builders/sounds.h"
#include "content/screens/touch_controls.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "flight/camera_views.h"
#include "flight/control_input.h"
#include "flight/follow_target_camera.h"
#include "flight/sound_volumes.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_mover.h"
#include "gameplay/objective.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"
#include "render/tuning_overlay.h"
#include "render/graphics_quality.h"
#include "render/limit_render_distance.h"
#include "render/mirror_reflection.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// ---- Sounds ----

void wire_sounds(canvas_handler& c) {
  c.btn_click = sound_clip(Sound::click);
  c.Beep = sound_clip(Sound::beep);
  c.SmallHit = sound_clip(Sound::small_hit);
  c.HeliCrash = sound_clip(Sound::crash);
  c.Massign = sound_clip(Sound::mission_offered);
  c.Mcom = sound_clip(Sound::mission_completed);
  c.Mfail = sound_clip(Sound::mission_failed);
}

// ---- Cameras ----

constexpr float kFieldOfView = 60.0F;
constexpr float kFarClip = 2200.0F;
// The flight view sits behind and above the helicopter, looking a little down past it.
constexpr Vec3 kFlightViewOffset{0.0F, 7.0F, -19.0F};
// In degrees, and positive looks down. From 7 up and 19 back, the line of sight falls 19 *
// tan(13°), about 4.4, on its way to the rig, so it passes about 2.6 above the rig's origin.
constexpr float kFlightViewPitch = 13.0F;
// The far chase the player can choose: back and up far enough to show the whole helicopter,
// rotor disc and tail, from above, with more of the city around it.
constexpr Vec3 kFarChaseOffset{0.0F, 16.0F, -26.0F};
// Steeper than the near view to match the higher offset: over 26 back the sight line falls about
// 12.7 of the 16, so it passes about 3.3 above the rig's origin, close to where the near view
// passes it.
constexpr float kFarChasePitch = 26.0F;
constexpr float kGarageFieldOfView = 45.0F;
// Before the first flight the rig hovers over the spawn point, so the main menu shows the city.
constexpr float kMenuViewHeight = 28.0F;

// Past these distances small things are a few pixels, mostly lost in the haze (fog ends at 900).
const std::vector<LayerRenderLimitData> kFlightViewLimits{
    {std::string(kTreesLayerName), 550.0F},
    {std::string(kStreetFurnitureLayerName), 300.0F},
    {std::string(kPropsLayerName), 400.0F},
};

// Both the flight view and the garage camera are made here, so they share the tag, the sky and the
// far clip and differ only in field of view. Sharing the tag relies on the garage rig starting
// inactive.
void add_camera(GameObject& object, const Sky& sky, float field_of_view) {
  object.set_tag("MainCamera");
  auto& camera = object.add_component<engine::Camera>();
  camera.set_field_of_view(field_of_view);
  camera.set_far_clip(kFarClip);
  apply_sky(object, sky);
}

/// The rig waits high over the first flight's spawn point, facing its start marker; the first
/// flight brings it down to the helicopter.
GameObject& build_camera_rig(World& world, const CityData& city) {
  GameObject& rig = world.create_object("MainCamera");
  // The city needs at least one marker, because front() of an empty list is undefined. The spawn
  // point is a ground position: its y becomes the world's z, here and in build_city_scene.
  const Vec2 spawn = city.markers.front().spawn_point();
  rig.transform().set_position({spawn.x, kMenuViewHeight, spawn.y});
  rig.add_component<engine::AudioSource>();
  rig.add_component<FollowTargetCamera>();
  // This has to stay the rig's first child: build_city_scene fetches the flight view as child(0)
  // when it wires the water. The offset and pitch are local, so the view keeps its place behind
  // the rig however the rig moves and turns.
  GameObject& view = world.create_object("FlightView", &rig.transform());
  view.transform().set_local_position(kFlightViewOffset);
  view.transform().set_local_euler_angles({kFlightViewPitch, 0.0F, 0.0F});
  add_camera(view, city.sky, kFieldOfView);
  view.add_component<engine::AudioListener>();
  view.add_component<LimitRenderDistance>(kFlightViewLimits);
  auto& views = rig.add_component<CameraViews>();
  views.View = view;
  views.FarChaseOffset = kFarChaseOffset;
  views.FarChasePitch = kFarChasePitch;
  // FireView looks up CameraViews on its own object, so the two have to sit on the rig together.
  rig.add_component<FireView>();
  return rig;
}

// ---- Garage ----

constexpr int kOrbitPoints = 36;
constexpr float kHallSize = 60.0F;
constexpr float kWallHeight = 16.0F;
constexpr float kWallThickness = 0.6F;
constexpr float kPodiumHeight = 0.5F;
constexpr float kPodiumRadius = 9.0F;
// The camera aims just above the podium, so a helicopter stands above the garage's bottom bar.
constexpr float kLookHeight = 0.3F;
constexpr Vec4 kFloor{0.42F, 0.43F, 0.45F, 1.0F};
constexpr Vec4 kWall{0.7F, 0.73F, 0.76F, 1.0F};
constexpr Vec4 kPodium{0.2F, 0.21F, 0.24F, 1.0F};
constexpr Vec4 kStripe{0.95F, 0.75F, 0.1F, 1.0F};
constexpr Vec4 kLamp{1.0F, 0.98F, 0.9F, 1.0F};
constexpr Vec4 kCrate{0.55F, 0.42F, 0.28F, 1.0F};

// Everything is placed relative to the hall's centre at ground level. With a hall of 60, `half` is
// 30, and walls 0.6 thick centred there have their inner faces at 29.7.
void build_hall(World& world, ShapeKit& kit, engine::Transform& hall) {
  const float half = kHallSize * 0.5F;
  kit.add_shape(world, hall, "Floor", MeshKind::box, kFloor, {0.0F, 0.1F, 0.0F}, {kHallSize, 0.2F, kHallSize});
  const std::vector<std::pair<Vec3, Vec3>> walls = {
      {{0.0F, kWallHeight * 0.5F, half}, {kHallSize, kWallHeight, kWallThickness}},
      {{0.0F, kWallHeight * 0.5F, -half}, {kHallSize, kWallHeight, kWallThickness}},
      {{half, kWallHeight * 0.5F, 0.0F}, {kWallThickness, kWallHeight, kHallSize}},
      {{-half, kWallHeight * 0.5F, 0.0F}, {kWallThickness, kWallHeight, kHallSize}},
  };
  for (const auto& [at, size] : walls) {
    kit.add_shape(world, hall, "Wall", MeshKind::box, kWall, at, size);
    // The stripe reuses the wall's own box, cut to 0.8 high around y = 1.2, so it runs from 0.8 to
    // 1.6. The extra 0.02 makes it stand 0.01 proud of each face; with equal sizes the two
    // surfaces would coincide and flicker.
    Vec3 band = size;
    band.y = 0.8F;
    kit.add_shape(world, hall, "Stripe", MeshKind::box, kStripe, {at.x, 1.2F, at.z}, band + Vec3{0.02F, 0.0F, 0.02F});
    // Works for both wall directions without asking which is which: the long side shrinks from 60
    // to 48.3 and the thin one becomes 0.6 * 0.8 + 0.3 = 0.78. Pulled in to 0.98 of the wall's
    // distance, the lamps are centred at 29.4 and reach in to about 29.0, clear of the wall's
    // inner face at 29.7.
    Vec3 lamps = size * Vec3{0.8F, 0.0F, 0.8F};
    lamps.y = 0.4F;
    kit.add_shape(world, hall, "Lamps", MeshKind::box, kLamp, {at.x * 0.98F, kWallHeight - 1.5F, at.z * 0.98F},
                  lamps + Vec3{0.3F, 0.0F, 0.3F});
  }
  // The cylinder is scaled by half the height where the boxes take the full one, which fits a
  // cylinder mesh two units high. The podium then spans 0 to 0.5, and the displays, placed at
  // kPodiumHeight, stand on its top.
  kit.add_shape(world, hall, "Podium", MeshKind::cylinder, kPodium, {0.0F, kPodiumHeight * 0.5F, 0.0F},
                {kPodiumRadius * 2.0F, kPodiumHeight * 0.5F, kPodiumRadius * 2.0F});
  // Scaled to 19.2 across against the podium's 18, so it shows 0.6 beyond the edge. The added 0.02
  // of height keeps its top from lying in the same plane as the podium's.
  kit.add_shape(world, hall, "PodiumRing", kit.ring(), kit.lit(kStripe), {0.0F, kPodiumHeight * 0.5F, 0.0F},
                {kPodiumRadius * 2.0F + 1.2F, kPodiumHeight + 0.02F, kPodiumRadius * 2.0F + 1.2F});
  // Two rows of three in one corner: i % 3 picks the column and i / 3 the row. With `half` at 30,
  // x runs -26, -23.4, -20.8 and z is 26, then 23.4. Crates 2.4 wide at steps of 2.6 leave gaps of
  // 0.2.
  for (int i = 0; i < 6; ++i) {
    const float x = -half + 4.0F + static_cast<float>(i % 3) * 2.6F;
    const float z = half - 4.0F - static_cast<float>(i / 3) * 2.6F;
    kit.add_shape(world, hall, "Crate", MeshKind::box, kCrate, {x, 1.2F, z}, Vec3{2.4F});
  }
}

/// A circle around the podium, counter-clockwise seen from above, so the podium lies on the
/// right of the way the camera travels.
std::vector<Vec3> orbit(const GarageSpec& g) {
  std::vector<Vec3> points;
  for (int i = 0; i < kOrbitPoints; ++i) {
    // Points lie 10 degrees apart: i = 0 gives (0, height, radius) and i = 9 gives (radius,
    // height, 0). The first point isn't repeated at the end; the follower's loop mode closes the
    // circle.
    const float a = 2.0F * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(kOrbitPoints);
    points.push_back({g.orbit_radius * std::sin(a), g.orbit_height, g.orbit_radius * std::cos(a)});
  }
  return points;
}

/// The hall and its displays, and the camera rig that circles them.
void build_garage(World& world, const HelicopterKit& kit, const CityContent& content, canvas_handler& controller) {
  const GarageSpec& g = content.helicopters.garage;
  GameObject& hall = world.create_object("Garage");
  // The hall gets its position before the path is made and read: the orbit's points are local to
  // the hall, and the rig below starts from a world point of that path.
  hall.transform().set_position({g.position.x, 0.0F, g.position.y});
  build_hall(world, *kit.shapes, hall.transform());
  GameObject& path_object = world.create_object("CameraPath", &hall.transform());
  auto& path = path_object.add_component<platform::WaypointPath>(orbit(g));

  GameObject& displays = world.create_object("Displays", &hall.transform());
  displays.transform().set_local_position({0.0F, kPodiumHeight, 0.0F});
  // Displays are added in the order of the helicopter list, the same order in which
  // build_city_scene fills Player_to_creat. One index therefore means the same design in both
  // lists, so keep the two loops alike.
  for (const HelicopterSpec& design : content.helicopters.helicopters) {
    controller.DummyPlayers.emplace_back(
        build_display_helicopter(world, kit, displays.transform(), design, g.rotor_spin));
  }

  // The rig is a root object, not a child of the hall, so its start is given in world coordinates.
  // Starting on point 0 puts it on the circle from the outset.
  GameObject& rig = world.create_object("GarageObj");
  rig.transform().set_position(path.world_point(0));
  auto& follower = rig.add_component<platform::PathFollower>(&path);
  follower.move_speed = g.orbit_speed;
  follower.loop_mode = platform::LoopMode::loop;
  rig.add_component<MissionMover>().Garage = true;
  GameObject& camera = world.create_object("GarageCamera", &rig.transform());
  // The angle down from the orbit to a point kLookHeight above the podium's top. An orbit 12 out
  // and 6.8 high, for example, has a drop of 6.8 - 0.5 - 0.3 = 6, and atan2(6, 12) is about 26.6
  // degrees. The yaw of 90 turns the camera from the direction of travel to its right, where the
  // podium lies.
  const float pitch = glm::degrees(std::atan2(g.orbit_height - kPodiumHeight - kLookHeight, g.orbit_radius));
  camera.transform().set_local_euler_angles({pitch, 90.0F, 0.0F});
  add_camera(camera, content.city.sky, kGarageFieldOfView);
  // Switched off only once the rig is complete, so opening the garage is just a matter of
  // activating the object the controller is given here.
  rig.set_active(false);
  controller.GarageObj = rig;
}

// ---- Water ----

/// The harbour mirrors the flight view; the tuning overlay (hidden, F3 shows it) tunes the
/// water and the sun. The player's graphics preset, on the camera rig, then applies to both.
void wire_water(World& world, const CityWorld& city, GameObject& rig, GameObject& flight_view) {
  // The results of these lookups are used directly, so the water surface must already carry its
  // mirror and mesh renderer, the sun its light and the view its camera. That is why this runs
  // after build_city_world and build_camera_rig.
  auto* mirror = city.water_surface->get_component<MirrorReflection>();
  mirror->cam = flight_view.get_component<engine::Camera>();
  rig.add_component<GraphicsQuality>();
  GameObject& tuning = world.create_object("Tuning Overlay");
  auto& overlay = tuning.add_component<FrameCount>();
  overlay.directLight = city.sun->get_component<engine::Light>();
  overlay.oceanMat = city.water_surface->get_component<engine::MeshRenderer>()->shared_material();
  // Only the overlay component is disabled. Its object and the key component beside it stay
  // active, so the key can still bring the overlay up.
  overlay.set_enabled(false);
  tuning.add_component<TuningOverlayKey>().overlay = overlay;
}

}  // namespace

// Stops at the first reader that fails and passes its error on, so the order here decides which
// fault is reported when several files are bad. Missions come after the city because they are read
// against its play area.
Loaded<CityContent> load_city_content(const std::filesystem::path& assets_dir) {
  Loaded<CityData> city = load_city(assets_dir);
  if (!city) return LoadError{city.error()};
  Loaded<HelicopterSet> helicopters = load_helicopters(assets_dir);
  if (!helicopters) return LoadError{helicopters.error()};
  Loaded<ScreenLayout> screens = load_screens(assets_dir);
  if (!screens) return LoadError{screens.error()};
  Loaded<AdsConfig> ads = load_ads(assets_dir);
  if (!ads) return LoadError{ads.error()};
  Loaded<PromoSettings> promo = load_promo_settings(assets_dir);
  if (!promo) return LoadError{promo.error()};
  Loaded<MissionSet> missions = load_missions(assets_dir, city.value().play_area);
  if (!missions) return LoadError{missions.error()};
  // Drawn before the return statement, which moves the city's data away; afterwards there would be
  // nothing left to draw from.
  CityMap map = draw_city_map(city.value());
  // The values are matched to CityContent's fields by position, so a new field has to be added at
  // the same place in both.
  return CityContent{std::move(city.value()), std::move(helicopters.value()), std::move(screens.value()),
                     std::move(ads.value()),  std::move(promo.value()),       std::move(missions.value()),
                     std::move(map)};
}

void build_city_scene(World& world, const CityContent& content) {
  // Declared first, so it is destroyed last, after everything below has been made and wired.
  const World::BuildScope scope(world);
  const CityWorld city = build_city_world(world, content.city);

  GameObject& root = world.create_object("GameController");
  auto& controller = root.add_component<canvas_handler>();
  root.add_component<SoundVolumes>();
  controller.Controls = root.add_component<ControlInput>();
  wire_sounds(controller);
  controller.M_Assign_obj = city.markers;
  controller.M_Assign_Parent = city.marker_parent;
  build_waypoint_manager(world, content.missions);
  // Each of these builders gets a shape kit by shared pointer, so what it makes can hold on to the
  // kit after this function has returned.
  controller.mission_environment = make_mission_environments(content.missions, std::make_shared<ShapeKit>());
  controller.Missile = make_missile(std::make_shared<ShapeKit>());
  controller.RopePrefab = make_rope(std::make_shared<ShapeKit>());
  // Descriptions are appended in the order of the mission list, so a description's index is its
  // mission's position there.
  for (const MissionSpec& m : content.missions.missions) controller.Mission_description_string.push_back(m.description);

  HelicopterKit kit;
  // The kit is filled before the first helicopter is made from it. The same kit then serves the
  // garage displays.
  kit.engine_sound = sound_clip(Sound::engine_core);
  kit.rotor_wash_sound = sound_clip(Sound::rotor_wash);
  kit.turbine_sound = sound_clip(Sound::turbine);
  kit.blade_slap_sound = sound_clip(Sound::blade_slap);
  kit.spray_sound = sound_clip(Sound::spray);
  kit.explosion_sound = sound_clip(Sound::explosion);
  for (const HelicopterSpec& design : content.helicopters.helicopters) {
    controller.Player_to_creat.push_back(make_flyable_helicopter(design, kit));
  }
  build_garage(world, kit, content, controller);
  GameObject& rig = build_camera_rig(world, content.city);
  controller.MainCamera = rig;
  wire_water(world, city, rig, rig.transform().child(0).game_object());
  // The spawn marker lies on the ground at the same x and z over which the camera rig hovers, both
  // taken from the first marker.
  GameObject& spawn = world.create_object("position_to_creat");
  const Vec2 first = content.city.markers.front().spawn_point();
  spawn.transform().set_position({first.x, 0.0F, first.y});
  controller.position_to_creat = spawn;
  add_ad_controller(world, content.ads);
  // The screens are built first, as the argument, and their result goes to the touch controls. The
  // minimap step below also has to follow, since it reads the controller's MiniMap. Without a
  // MiniMap, or without a drawing on it, that step is skipped.
  add_touch_controls(world, build_screens(world, content.screens, controller), content.screens);
  if (MinimapDrawing* drawing = controller.MiniMap ? minimap_drawing(*controller.MiniMap) : nullptr) {
    drawing->city = content.map;
    // Asked anew on each call, so the map follows the current objective. The controller is looked
    // up through the world each time instead of being captured, and may be absent. The world is
    // captured by reference and has to outlive the drawing.
    drawing->objective = [&world]() -> std::optional<engine::Vec3> {
      const canvas_handler* game = canvas_handler::instance(world);
      const Objective goal = game != nullptr ? current_objective(*game) : Objective{};
      if (goal.kind == ObjectiveKind::none) return std::nullopt;
      return goal.position;
    };
  }
  build_settings_screen(world);
  build_promotion_manager(world, content.promo);
}

int register_city_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir) {
  // The load and build steps are handed over as function pointers together with the folder;
  // neither is called here.
  return add_read_on_entry(scenes, kCitySceneName, assets_dir, &load_city_content, &build_city_scene);
}

}  // namespace content
