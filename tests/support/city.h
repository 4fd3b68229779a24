#pragma once
// A small headless city scene for the flight and gameplay tests: a gameplay controller whose
// screens are plain objects, three start markers, three garage displays and two helicopter
// templates built in code. Everything is built inside one build scope, as a loaded scene is, so
// the controller wakes with all its references set. Nothing runs until the test steps the world.
//
// Its world is a `TestWorld`: a fixed step of 0.02 s, the store in a temporary data folder, the log
// captured and input by hand. The helicopters are the flight tests' (support/flight.h).

#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/input/input.h"
#include "engine/render/particles.h"
#include "engine/io/store.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/template.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"
#include "flight/follow_target_camera.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_mover.h"
#include "gameplay/garage_display.h"
#include "platform/minimap.h"
#include "platform/path_follower.h"
#include "platform/text_animation.h"
#include "platform/touch_joystick.h"
#include "support/flight.h"
#include "support/test_world.h"

namespace support {

/// The city scene's controller with its screens.
struct City {
  TestWorld test;
  engine::World& world = test.world;
  engine::ManualInputBackend& input = test.input();
  canvas_handler* ui = nullptr;
  /// The player's control collector, beside the controller as in the city scene.
  ControlInput* controls = nullptr;
  std::vector<engine::GameObject*> markers;
  std::vector<WingsRotator*> displays;
  engine::AudioSource* source = nullptr;
  FollowTargetCamera* follow = nullptr;
  platform::PathFollower* garage_follower = nullptr;
  MissionMover* garage_mover = nullptr;
  engine::Canvas* minimap_canvas = nullptr;
  platform::Minimap* minimap = nullptr;
  platform::TouchJoystick* stick = nullptr;
  std::vector<std::string> opened;

  /// `markers_at` are the start markers' positions; `ranks` the garage displays' `No`.
  explicit City(std::vector<engine::Vec3> markers_at = {{0, 50, 100}, {200, 50, 0}, {-100, 60, 300}},
                std::vector<int> ranks = {0, 1, 2}) {
    world.app().set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    engine::World::BuildScope scope(world);
    engine::GameObject& root = world.create_object("canvas_handler");
    ui = &root.add_component<canvas_handler>();
    controls = &root.add_component<ControlInput>();
    ui->Controls = *controls;
    build_screens(root);
    build_camera_and_map(root);
    build_garage(root, ranks);
    build_tutorial(root);
    build_joystick();
    for (std::size_t i = 0; i < markers_at.size(); ++i) {
      engine::GameObject& marker = world.create_object("Marker" + std::to_string(i + 1));
      marker.transform().set_position(markers_at[i]);
      ui->M_Assign_obj.emplace_back(marker);
      markers.push_back(&marker);
    }
    ui->position_to_creat = world.create_object("position_to_creat");
    ui->Player_to_creat = {helicopter("Heli0", true), helicopter("Heli1", false)};
  }

  engine::GameObject& screen(engine::GameObject& root, const std::string& name, bool active = false) {
    return child(root, name, active);
  }
  engine::Text& label(engine::GameObject& root, const std::string& name) {
    return child(root, name).add_component<engine::Text>();
  }
  engine::Image& image(engine::GameObject& root, const std::string& name) {
    return child(root, name).add_component<engine::Image>();
  }

  void build_screens(engine::GameObject& root) {
    canvas_handler& c = *ui;
    c.MainMenuPanel = screen(root, "MainMenuPanel");
    c.VehicleSelectionPanel = screen(root, "VehicleSelectionPanel");
    c.GamePlay = screen(root, "GamePlay");
    c.Pause_Panel = screen(root, "Pause_Panel");
    c.Quit_Panel = screen(root, "Quit_Panel");
    c.loading_advert_panel = screen(root, "loading_advert_panel");
    c.LoadingPanel = screen(root, "LoadingPanel");
    c.VideoAdPanel = screen(root, "VideoAdPanel");
    c.Missions_Panel = screen(root, "Missions_Panel");
    c.M_failed_Panel = screen(root, "M_failed_Panel");
    c.M_complete_Panel = screen(root, "M_complete_Panel");
    c.RespawnAfterCrash = screen(root, "RespawnAfterCrash");
    c.Rate_us_popup_panel = screen(root, "Rate_us_popup_panel");
    c.blackScreen = screen(root, "blackScreen", true);
    c.SoundOn = screen(root, "SoundOn");
    c.LightOn = screen(root, "LightOn");
    c.MissionsBtn = screen(root, "MissionsBtn");
    c.M_Assign_Parent = screen(root, "M_Assign_Parent");
    c.FuelBar1 = screen(root, "FuelBar1", true);
    c.FuelBar2 = screen(root, "FuelBar2", true);
    c.AltitudeText = label(root, "AltitudeText");
    c.TotalCash = label(root, "TotalCash");
    c.fill_Image = image(root, "fill_Image");
    c.AltitudeFillImg = image(root, "AltitudeFillImg");
    c.btn_click = engine::make_clip("btn_click", 0.1F);
    c.Beep = engine::make_clip("Beep", 0.1F);
    c.Mcom = engine::make_clip("Mcom", 0.1F);
    c.Mfail = engine::make_clip("Mfail", 0.1F);
    c.Massign = engine::make_clip("Massign", 0.1F);
    c.SmallHit = engine::make_clip("SmallHit", 0.1F);
    c.HeliCrash = engine::make_clip("HeliCrash", 0.1F);
  }

  void build_camera_and_map(engine::GameObject& root) {
    engine::GameObject& camera = world.create_object("MainCamera");
    source = &camera.add_component<engine::AudioSource>();
    follow = &camera.add_component<FollowTargetCamera>();
    child(camera, "FlightView");
    ui->MainCamera = camera;

    engine::GameObject& map = child(root, "MiniMap");
    minimap = &child(map, "widget").add_component<platform::Minimap>();
    minimap_canvas = &child(map, "canvas").add_component<engine::Canvas>();
    ui->MiniMap = map;
  }

  void build_garage(engine::GameObject& root, const std::vector<int>& ranks) {
    canvas_handler& c = *ui;
    engine::GameObject& scenery = world.create_object("GarageObj");
    garage_follower = &scenery.add_component<platform::PathFollower>();
    garage_follower->start_on_creation = false;
    garage_mover = &scenery.add_component<MissionMover>();
    c.GarageObj = scenery;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
      engine::GameObject& d = world.create_object("Display" + std::to_string(i));
      d.set_active(false);
      auto& rotor = d.add_component<WingsRotator>();
      rotor.No = ranks[i];
      rotor.Wings = {child(d, "Rotor"), child(d, "Tail")};
      rotor.Y = 10;
      displays.push_back(&rotor);
      c.DummyPlayers.emplace_back(d);
    }
    c.LockBtn = screen(root, "LockBtn");
    c.Selectbtn = screen(root, "Selectbtn");
    c.VideoAdBtn = screen(root, "VideoAdBtn");
    engine::GameObject& message = screen(root, "GarageText");
    message.add_component<engine::Text>();
    message.add_component<platform::TextAnimation>().characters_per_second = 0.0F;
    c.GarageText = message;
    c.TotalCashIncarSelection = label(root, "TotalCashIncarSelection");
    c.VideosWatched = label(root, "VideosWatched");
    c.VideosToWatch = label(root, "VideosToWatch");
    c.VideosFillImg = image(root, "VideosFillImg");
  }

  void build_tutorial(engine::GameObject& root) {
    engine::GameObject& tutorial = screen(root, "Tutorial");
    engine::GameObject& box = child(tutorial, "Box", false);
    child(box, "Label").add_component<engine::Text>();
    ui->TutorialObjects.emplace_back(box);
    for (int i = 1; i <= 4; ++i) ui->TutorialObjects.emplace_back(child(tutorial, "Highlight" + std::to_string(i), false));
  }

  void build_joystick() {
    stick = &joystick(world);
    controls->STC = *stick;
  }

  // ---- Driving ----
  /// Holds the joystick at movement vector `v`.
  void point_stick(engine::Vec2 v) { point(*stick, v); }
  void frame(float dt = 0.02F) { world.step_frame(dt); }
  /// One frame with `key` down, then one with it up again.
  void tap(engine::Key key) { test.tap(key); }
  void hold(engine::Key key, bool down) { test.hold(key, down); }

  // ---- Reading ----
  /// The object called `name`, active or not.
  [[nodiscard]] engine::GameObject& named(std::string_view name) const { return test.named(name); }
  [[nodiscard]] static bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->active_self(); }
  [[nodiscard]] int store(std::string_view key, int fallback = -1) const { return world.store().get_int(key, fallback); }
  void store(std::string_view key, int value) { world.store().set_int(key, value); }
  [[nodiscard]] HelicopterController& heli() const { return *ui->helicopterController; }
  [[nodiscard]] engine::RigidBody& body() const { return *ui->Player->get_component<engine::RigidBody>(); }
  /// Names of the one-shots the controller played, oldest first.
  [[nodiscard]] std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (const engine::OneShot& s : source->one_shots()) out.push_back(s.clip->name);
    return out;
  }
  /// Starts a flight and waits out the loading pause.
  void fly() {
    ui->Play();
    world.run_seconds(3.0F);
    frame();
  }
};

}  // namespace support
