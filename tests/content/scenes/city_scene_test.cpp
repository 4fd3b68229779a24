// The city scene as built from the real content: what the controller, the helicopters, the garage
// and the camera rig carry; how the screens lay out at different window sizes; and how faulty
// content stops the game at start with one message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/physics/rigid_body.h"
#include "content/screens/settings_screen.h"
#include "engine/ui/ui.h"
#include "flight/control_input.h"
#include "flight/follow_target_camera.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "gameplay/mission_mover.h"
#include "gameplay/garage_display.h"
#include "platform/path_follower.h"
#include "platform/text_animation.h"
#include "render/graphics_quality.h"
#include "render/mirror_reflection.h"
#include "support/paths.h"
#include "support/real_city.h"
#include "support/temp_dir.h"
#include "support/ui_layout.h"

namespace {

using support::RealCity;
using support::TempDir;
using support::inside;
using support::laid_out;
using support::overlap;
using engine::GameObject;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using json = nlohmann::json;

// ---- The assembled scene ----

TEST(CityScene, WiresEveryFieldOfTheControllerItsScreensAndFlightsUse) {
  RealCity city;
  city.load();
  city.frame();
  const canvas_handler& c = *city.ui;
  // Member pointers let one loop check every field in the list. The list is kept by hand: a new
  // object field of the controller is checked only once it is added here.
  const std::vector<canvas_handler::ObjectRef canvas_handler::*> objects = {&canvas_handler::MainMenuPanel,
                                                                            &canvas_handler::VehicleSelectionPanel,
                                                                            &canvas_handler::GamePlay,
                                                                            &canvas_handler::Pause_Panel,
                                                                            &canvas_handler::blackScreen,
                                                                            &canvas_handler::Quit_Panel,
                                                                            &canvas_handler::loading_advert_panel,
                                                                            &canvas_handler::LoadingPanel,
                                                                            &canvas_handler::RespawnAfterCrash,
                                                                            &canvas_handler::Rate_us_popup_panel,
                                                                            &canvas_handler::MissionsBtn,
                                                                            &canvas_handler::VideoAdPanel,
                                                                            &canvas_handler::LightOn,
                                                                            &canvas_handler::SoundOn,
                                                                            &canvas_handler::LockBtn,
                                                                            &canvas_handler::Selectbtn,
                                                                            &canvas_handler::VideoAdBtn,
                                                                            &canvas_handler::FuelBar1,
                                                                            &canvas_handler::FuelBar2,
                                                                            &canvas_handler::MiniMap,
                                                                            &canvas_handler::GarageText,
                                                                            &canvas_handler::GarageObj,
                                                                            &canvas_handler::MainCamera,
                                                                            &canvas_handler::position_to_creat,
                                                                            &canvas_handler::M_Assign_Parent};
  // A failure prints just the expression `c.*member`, not the field's name; the field has to be
  // found by its place in the list.
  for (const auto member : objects) EXPECT_TRUE(c.*member);
  // The text fields, and the image fields after them, have reference types of their own, so they
  // cannot join the list of objects above.
  for (const auto member :
       {&canvas_handler::AltitudeText, &canvas_handler::TotalCash, &canvas_handler::TotalCashIncarSelection,
        &canvas_handler::VideosWatched, &canvas_handler::VideosToWatch}) {
    EXPECT_TRUE(c.*member);
  }
  for (const auto member :
       {&canvas_handler::fill_Image, &canvas_handler::AltitudeFillImg, &canvas_handler::VideosFillImg}) {
    EXPECT_TRUE(c.*member);
  }
  ASSERT_TRUE(c.Controls);
  EXPECT_TRUE(c.Controls->STC);
  EXPECT_TRUE(c.Source) << "the controller's sounds play on the camera rig";
  // The count is asserted before the first entry is read. That entry's child 0 has to be the text,
  // so the order of children in the content matters.
  ASSERT_EQ(c.TutorialObjects.size(), 5U);
  EXPECT_EQ(c.TutorialObjects[0]->transform().child(0).game_object().name(), "TutorialText");
  EXPECT_EQ(c.M_Assign_obj.size(), 15U);
  for (const auto& marker : c.M_Assign_obj)
    EXPECT_TRUE(marker->transform().is_child_of(c.M_Assign_Parent->transform()));

  std::vector<std::string> clips;
  // The clips are listed in the order of the names expected below. Comparing names catches two
  // sounds wired the wrong way round, which a check for presence alone would let through.
  for (const auto& clip : {c.btn_click, c.Beep, c.SmallHit, c.HeliCrash, c.Massign, c.Mcom, c.Mfail}) {
    ASSERT_TRUE(clip);
    clips.push_back(clip->name);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"click", "beep", "small_hit", "crash", "mission_offered",
                                             "mission_completed", "mission_failed"}));

  // The rig follows the helicopter; its first child is the flight view.
  ASSERT_NE(c.MainCamera->get_component<FollowTargetCamera>(), nullptr);
  const GameObject& view = c.MainCamera->transform().child(0).game_object();
  EXPECT_NE(view.get_component<engine::Camera>(), nullptr);
  EXPECT_EQ(view.tag(), "MainCamera");
  // After the load it is the flight view that draws, not the garage's camera.
  EXPECT_EQ(city.world.render().main_camera(), view.get_component<engine::Camera>());

  // The garage scenery circles the podium on a path of its own, flagged as the garage's.
  const auto* follower = c.GarageObj->get_component<platform::PathFollower>();
  ASSERT_NE(follower, nullptr);
  const auto* mover = c.GarageObj->get_component<MissionMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_TRUE(mover->Garage);
  EXPECT_EQ(follower->loop_mode, platform::LoopMode::loop);
  ASSERT_NE(follower->path(), nullptr);
  EXPECT_GT(follower->path()->size(), 8);
  EXPECT_FALSE(c.GarageObj->active_self());

  // One garage display per flyable helicopter, the first free, ranks rising.
  ASSERT_GE(c.Player_to_creat.size(), 4U);
  // The two lists run in parallel: index i is the same helicopter on the podium and in flight. At
  // index 1, for example, "Kestrel" goes with "Kestrel Display" and a rotor whose No is 1.
  ASSERT_EQ(c.DummyPlayers.size(), c.Player_to_creat.size());
  for (std::size_t i = 0; i < c.DummyPlayers.size(); ++i) {
    const auto* rotor = c.DummyPlayers[i]->get_component<WingsRotator>();
    ASSERT_NE(rotor, nullptr);
    EXPECT_EQ(rotor->No, static_cast<int>(i));
    EXPECT_EQ(c.DummyPlayers[i]->name(), c.Player_to_creat[i].name() + " Display");
    ASSERT_EQ(rotor->Wings.size(), 2U);
    EXPECT_TRUE(rotor->Wings[0] && rotor->Wings[1]);
    // All displays start hidden; browsing the garage brings one up.
    EXPECT_FALSE(c.DummyPlayers[i]->active_self());
  }
}

// Every button on the screens, pressed on its screen, does what it says.
bool on(const engine::Ref<GameObject>& o) { return o && o->active_self(); }

// Each row of the table has three parts: `show` brings up the button's screen, the loop clicks the
// button, and `done` tells whether the click had its effect. The rows run in one city and leave
// their changes to money, sound, store and flight behind, so a row must set up whatever it depends
// on.
TEST(CityScene, EveryButtonPressedDoesWhatItSays) {
  RealCity city;
  city.load();
  std::vector<std::string> opened;
  // Addresses are collected instead of being opened, and the answer `true` tells the game that
  // opening worked. The rows for the store buttons read the last one collected.
  city.world.app().set_url_opener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  city.frame();
  canvas_handler& ui = *city.ui;
  // PREVIOUS on the first display wraps round to this one.
  const int last_display = static_cast<int>(ui.DummyPlayers.size()) - 1;
  const auto main_menu = [&] { ui.ResetScene(); };
  const auto garage = [&] {
    ui.ResetScene();
    ui.GoToGarage();
  };
  // Steps to the second helicopter. Whether it is really locked depends on the stored cash, so the
  // rows that care set the cash before calling this.
  const auto locked = [&] {
    garage();
    ui.Next();
  };
  // A running flight is used again; a new one starts only when there is no player or the flight
  // screen is hidden. The wait outlasts the 3 second loading cover.
  const auto flying = [&] {
    if (!ui.Player || !on(ui.GamePlay)) {
      garage();
      ui.Play();
      city.seconds(3.1F);
    }
  };
  const auto time_scale = [&] { return city.world.time().time_scale(); };
  const auto garage_message = [&] { return ui.GarageText->get_component<platform::TextAnimation>()->text(); };
  const auto rate_prompt = [&] {
    flying();
    ui.Rate_us_popup_panel->set_active(true);
  };
  // Quit() also closes the question when it is open, so it is called only while the question is
  // hidden.
  const auto quit_question = [&] {
    main_menu();
    if (!on(ui.Quit_Panel)) ui.Quit();
  };
  // Written by the light button's `show` and read by its `done`, because the button toggles and
  // the state before the click is not fixed.
  bool light_was_on = false;
  struct Case {
    std::string button;
    std::function<void()> show;
    std::function<bool()> done;
  };
  // Starts from a flight and opens the list only if it is closed, so a row finds it open whatever
  // the row before it left.
  const auto mission_list = [&] {
    flying();
    if (!on(ui.Missions_Panel)) ui.OpenMissionsPanel();
  };
  const auto offer = [&] {
    flying();
    ui.Mission_Assign_panel(0);
    ui.Go_btn_on();
  };
  // Wrapped in a Ref so that `on` can test it like the controller's own fields, with a missing
  // child counting as not shown.
  const auto offer_child = [&](int i) { return engine::Ref<GameObject>(engine::child_of(ui.mission_Assign_panel.get(), i)); };
  // A result panel shows once its mission has ended.
  const auto result = [&](const engine::Ref<GameObject>& panel) {
    // The panel is captured by value, since the returned function runs long after this call has
    // ended. The names captured by reference live as long as the test.
    return [&, panel] {
      flying();
      ui.mission_continue = false;
      panel->set_active(true);
    };
  };
  const auto leave_question = [&] {
    flying();
    if (!on(ui.Pause_Panel)) ui.Pause_Resume();
    // With a mission running Home() asks first; without one it loads the scene again, as the end
    // of this test does on purpose.
    ui.mission_continue = true;
    ui.Home();
  };
  // Both result panels have to be gone and the controls handed back: a flight screen over a
  // helicopter that does not answer would not do.
  const auto back_in_flight = [&] {
    return !on(ui.M_complete_Panel) && !on(ui.M_failed_Panel) && on(ui.GamePlay) && ui.helicopterController->EnableControls;
  };
  std::vector<Case> cases = {
      {"GarageButton", main_menu, [&] { return on(ui.VehicleSelectionPanel); }},
      {"SoundButton", main_menu, [&] { return city.world.audio().volume() == 0.0F && !on(ui.SoundOn); }},
      {"MenuSettingsButton", main_menu,
       [&] {
         // The result is taken before the screen is closed. Closing it here keeps it from lying
         // over the buttons of the rows that follow.
         content::SettingsScreen& settings = *content::SettingsScreen::instance(city.world);
         const bool over_the_menu = settings.is_open() && on(ui.MainMenuPanel);
         settings.close();
         return over_the_menu;
       }},
      {"MoreGamesButton", main_menu, [&] { return !opened.empty() && opened.back().find("/store/apps/developer") != std::string::npos; }},
      {"QuitButton", main_menu, [&] { return on(ui.Quit_Panel) && time_scale() == 0.0F; }},
      {"QuitNoButton", quit_question, [&] { return !on(ui.Quit_Panel) && time_scale() == 1.0F; }},
      {"QuitYesButton", quit_question, [&] { return city.world.app().quit_requested(); }},
      {"NextButton", garage, [&] { return ui.TempForHanger == 1; }},
      {"PreviousButton", garage, [&] { return ui.TempForHanger == last_display; }},
      {"SelectButton",
       [&] {
         // Set before the garage is opened, so that the second helicopter comes up with SELECT
         // instead of the lock. The row for the lock button sets the cash back to 0 for the
         // opposite case.
         city.world.store().set_int("Cash", 5000);
         locked();
       },
       [&] { return city.stored("CurrentPlayerNo") == 1 && garage_message() == "Helicopter selected. Enjoy Captain!"; }},
      {"LockButton", [&] { city.world.store().set_int("Cash", 0); locked(); },
       [&] { return garage_message() == "Need more coins."; }},
      {"VideoAdButton", locked, [&] { return on(ui.VideoAdPanel); }},
      {"WatchVideoButton", [&] { locked(); ui.VideoAdStatus(true); }, [&] { return city.stored("AdForCar") == 1; }},
      {"CloseVideoPanelButton", [&] { locked(); ui.VideoAdStatus(true); }, [&] { return !on(ui.VideoAdPanel); }},
      {"BackButton", garage, [&] { return on(ui.MainMenuPanel) && !on(ui.VehicleSelectionPanel); }},
      {"PlayButton", garage, [&] { return ui.Player && on(ui.LoadingPanel); }},
      {"PauseButton", flying, [&] { return on(ui.Pause_Panel) && time_scale() == 0.0F; }},
      {"ResumeButton", [&] { flying(); ui.Pause_Resume(); }, [&] { return !on(ui.Pause_Panel) && time_scale() == 1.0F; }},
      {"SaveFlightButton", [&] { flying(); ui.Pause_Resume(); },
       [&] {
         // Exactly one file: the click saves once, and no other row may save a flight before this
         // one. Saving leaves the pause screen open.
         const auto saved = engine::list_files(city.world.app().data_path() / "flights");
         return saved.size() == 1 && city.world.log().contains_part("Flight saved: ") && on(ui.Pause_Panel);
       }},
      {"PauseSettingsButton", [&] { flying(); ui.Pause_Resume(); },
       [&] {
         // Opened over the pause, the settings must not set time running again, so the time scale
         // is checked while they are open.
         content::SettingsScreen& settings = *content::SettingsScreen::instance(city.world);
         const bool over_the_pause = settings.is_open() && on(ui.Pause_Panel) && time_scale() == 0.0F;
         settings.close();
         return over_the_pause;
       }},
      {"LightButton",
       [&] {
         // The flight comes first, because the lamp belongs to the helicopter and there is none to
         // read before it.
         flying();
         light_was_on = ui.helicopterController->Blinker->active_self();
       },
       [&] {
         // The lamp has to change, and the icon on the button has to show the lamp's new state.
         const bool lit = ui.helicopterController->Blinker->active_self();
         return lit != light_was_on && on(ui.LightOn) == lit;
       }},
      {"RateButton", rate_prompt,
       [&] { return city.stored("Stop Popup") == 1 && opened.back().find("/store/apps/details") != std::string::npos; }},
      {"LaterButton", rate_prompt, [&] { return !on(ui.Rate_us_popup_panel); }},
      {"MissionsButton", flying, [&] { return on(ui.Missions_Panel) && !on(ui.GamePlay); }},
      {"MissionListClose", mission_list, [&] { return !on(ui.Missions_Panel) && on(ui.GamePlay); }},
      {"MissionGoButton", offer, [&] { return on(offer_child(2)) && !on(offer_child(0)) && !on(ui.MissionsBtn); }},
      {"MissionAbortButton", offer, [&] { return !on(ui.mission_Assign_panel) && on(ui.GamePlay); }},
      {"CompleteContinueButton", result(ui.M_complete_Panel), back_in_flight},
      {"CompleteRestartButton", result(ui.M_complete_Panel), back_in_flight},
      {"FailedContinueButton", result(ui.M_failed_Panel), back_in_flight},
      {"FailedRestartButton", result(ui.M_failed_Panel), back_in_flight},
      {"LeaveMissionNoButton", leave_question,
       [&] { return !on(ui.LeaveMission_Panel) && on(ui.Pause_Panel) && ui.mission_continue; }},
      {"RespawnButton",
       [&] {
         // The respawn button appears only after a crash, so the row causes one. Afterwards the
         // wreck's flag has to be clear again, or the helicopter would still count as crashed.
         flying();
         ui.helicopterController->Explosion();
       },
       [&] { return on(ui.Player) && !on(ui.RespawnAfterCrash) && !ui.helicopterController->createdRagdoll; }},
  };
  // Entries count from 1 and markers from 0, so entry 1 leads to marker 0. `n` is captured by
  // value to give each row its own number. With a marker at z = 100 the flight has to start at z =
  // 75, give or take 0.3.
  for (int n = 1; n <= 15; ++n) {
    cases.push_back({"MissionListEntry" + std::to_string(n), mission_list, [&ui, n] {
                       const engine::Vec3 at = ui.Player->transform().position();
                       const engine::Vec3 marker = ui.M_Assign_obj[static_cast<std::size_t>(n - 1)]->transform().position();
                       return on(ui.LoadingPanel) && std::abs(at.x - marker.x) < 0.3F &&
                              std::abs(at.z - (marker.z - 25.0F)) < 0.3F;
                     }});
  }
  // The promotion banners open what their feed says; the promotion's tests press them. The weapon
  // and hook controls get their operations with the shooting and cargo missions' controls; the
  // first flight's handling question asks only in a window, and its test presses its answers.
  // YES of the question before leaving a mission does what asked (the navigation test presses it).
  std::set<std::string> pressed = {"HomeButton",         "PromoBanner1",          "PromoBanner2",
                                   "FireButton",         "DropButton",            "HandlingAssistedButton",
                                   "HandlingClassicButton", "LeaveMissionYesButton"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    pressed.insert(c.button);
    c.show();
    city.frame();
    // A button that is not on screen ends the test here, since clicking it would say nothing about
    // what it does.
    ASSERT_TRUE(city.shown(c.button)) << "the button is on screen";
    city.click(c.button);
    EXPECT_TRUE(c.done());
    // Rows such as the pause and quit buttons end with time stopped. It is set running again so
    // that the next row's waits pass.
    city.world.time().set_time_scale(1.0F);
  }
  // Home loads build index 0, which is the city itself here: a new scene with a new controller.
  flying();
  // With a mission still marked as running, the click on HOME would bring up the question before
  // leaving instead of loading the scene.
  ui.mission_continue = false;
  ui.Pause_Resume();
  city.frame();
  // The reference turns false when its controller is destroyed. After the click `ui` refers to
  // that old controller, so only this reference and instance() may be used from there on.
  const engine::Ref<canvas_handler> before(&ui);
  city.click("HomeButton");
  EXPECT_FALSE(before) << "the scene was loaded again";
  EXPECT_NE(canvas_handler::instance(city.world), nullptr);

  // A button added to the screens gets a row here; the settings screen's own are its tests'.
  const engine::Transform& settings_screen = city.named("SettingsScreen").transform();
  // The sweep goes over all objects in the world, shown or hidden, so a button without a row or an
  // entry in `pressed` fails by name.
  for (const auto& o : city.world.objects()) {
    if (o && o->get_component<engine::Button>() != nullptr && !o->transform().is_child_of(settings_screen)) {
      EXPECT_TRUE(pressed.contains(o->name())) << o->name();
    }
  }
}

TEST(CityScene, HoldButtonsSetTheFlagsTheFlightModelReads) {
  RealCity city;
  city.load();
  city.frame();
  struct Case {
    std::string button;
    bool ControlInput::*flag;
  };
  // A flag must be set for as long as its button is held and cleared on release; a flag that
  // stayed set would keep the helicopter moving.
  const std::vector<Case> cases = {{"ThrottleUp", &ControlInput::speedUpkey},
                                   {"ThrottleDown", &ControlInput::speedDownkey},
                                   {"StrafeLeft", &ControlInput::LeftTurnKey},
                                   {"StrafeRight", &ControlInput::RightTurnKey}};
  // The buttons are part of the flight screen, so a flight has to be past its loading cover before
  // they can be pressed.
  city.ui->Play();
  city.seconds(3.1F);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    city.press(c.button);
    // The unary star binds tighter than `.*`, so this reads the flag of the object that Controls
    // refers to.
    EXPECT_TRUE(*city.ui->Controls.*c.flag);
    city.release(c.button);
    EXPECT_FALSE(*city.ui->Controls.*c.flag);
  }
}

// ---- Helicopters ----

float lowest_point(const GameObject& heli) {
  // The underside of a box is its centre less half its height: a centre at 1.0 with a height of
  // 2.0 gives 0. The boxes' own coordinates are used, so a helicopter placed at height 50 still
  // gives 0. Without a box the huge start value comes back and fails the caller's check.
  float lowest = 1e9F;
  for (const auto* box : heli.get_components<engine::BoxCollider>()) {
    lowest = std::min(lowest, box->center().y - box->size().y * 0.5F);
  }
  return lowest;
}

// The templates are built straight from the content into a bare world, without the city scene, so
// a failure here points to the design or the builder and not to the wiring of the screens.
TEST(CitySceneHelicopters, TemplatesCarryWhatFlightsAndMissionsNeed) {
  const auto content = content::load_city_content(support::assets_dir());
  ASSERT_TRUE(content.ok()) << content.error();
  const auto& designs = content.value().helicopters.helicopters;
  ASSERT_GE(designs.size(), 4U);
  content::HelicopterKit kit;
  kit.engine_sound = engine::make_clip("engine_loop", 1.0F);
  engine::World world;
  // Sets drop duplicates: if two designs shared an airframe or a body colour, the set would end up
  // smaller than the list of designs, which the last two checks notice.
  std::set<std::string> models;
  std::set<std::tuple<float, float, float>> colours;
  for (const content::HelicopterSpec& design : designs) {
    SCOPED_TRACE(design.name);
    models.insert(design.airframe.name);
    colours.insert({design.body_color.x, design.body_color.y, design.body_color.z});
    GameObject& heli = world.instantiate(content::make_flyable_helicopter(design, kit), Vec3{0.0F, 50.0F, 0.0F});
    // One step is run before the checks, among them that the engine sound is already playing.
    world.step_frame(0.02F);
    EXPECT_EQ(heli.name(), design.name);

    const auto* body = heli.get_component<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), design.mass);
    EXPECT_FLOAT_EQ(body->drag(), design.drag);
    EXPECT_NEAR(lowest_point(heli), 0.0F, 1e-4F) << "stands on its landing gear's foot";

    const auto* f = heli.get_component<HelicopterController>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->EnableControls);
    EXPECT_FLOAT_EQ(f->ForwardForce, design.tuning.ForwardForce);
    EXPECT_FLOAT_EQ(f->MaxEngineForce, design.tuning.MaxEngineForce);
    EXPECT_FLOAT_EQ(f->TurnForce, design.tuning.TurnForce);
    ASSERT_TRUE(f->HelicopterSound);
    EXPECT_EQ(f->HelicopterSound->clip()->name, "engine_loop");
    EXPECT_TRUE(f->HelicopterSound->loop());
    EXPECT_TRUE(f->HelicopterSound->is_playing());

    // Both rotors start with the solid blades shown and the blurred ones hidden. The state matters
    // as much as the wiring, so both are checked.
    for (const auto& rotor : {f->MainRotorController, f->SubRotorController}) {
      ASSERT_TRUE(rotor);
      EXPECT_TRUE(rotor->MainBlades && rotor->MainBlades->active_self());
      EXPECT_TRUE(rotor->BlurBlades && !rotor->BlurBlades->active_self());
    }
    EXPECT_TRUE(f->MainRotorController->MainRotor);
    EXPECT_FALSE(f->SubRotorController->MainRotor);
    ASSERT_TRUE(f->MainRotorController->HitParticles);
    EXPECT_NE(f->MainRotorController->HitParticles->get_component<engine::ParticleSystem>(), nullptr);

    // All five are asserted together, since the lines below read through them.
    ASSERT_TRUE(f->Blinker && f->Water && f->Rope && f->MissileSpot && f->DirtParticle);
    EXPECT_FALSE(f->Blinker->active_self()) << "the light comes on when a flight starts";
    EXPECT_FALSE(f->Water->active_self());
    EXPECT_FALSE(f->DirtParticle->active_self());
    EXPECT_TRUE(f->ps) << "the spray is child 0 of the water tank";
    EXPECT_NE(f->DirtParticle->get_component<engine::ParticleSystem>(), nullptr);

    ASSERT_TRUE(f->RagDoll.valid());
    // The wreck is placed 30 units to the side, because the helicopter is still in the world at
    // the same height.
    GameObject& wreck = world.instantiate(f->RagDoll, Vec3{30.0F, 50.0F, 0.0F});
    const auto* wreck_body = wreck.transform().child(0).game_object().get_component<engine::RigidBody>();
    ASSERT_NE(wreck_body, nullptr) << "the wreck's child 0 carries its body";
    EXPECT_FLOAT_EQ(wreck_body->mass(), design.mass);
    // The next design is placed at the same two points, so both objects have to go first.
    world.destroy(heli);
    world.destroy(wreck);
  }
  EXPECT_EQ(models.size(), designs.size()) << "each helicopter has a shape of its own";
  EXPECT_EQ(colours.size(), designs.size());
}

// ---- Screens on screens of every size ----

struct ScreenState {
  std::string name;
  // Runs on whatever the state before it left open, so it may have to close that first.
  std::function<void(canvas_handler&)> show;
  /// The controls a pointer must reach on this screen.
  std::vector<std::string> controls;
};

// Every state is laid out at every size. Each listed control has to lie inside the window, be what
// a pointer hits at its centre and keep clear of the other controls; each text has to fit and stay
// readable.
TEST(CitySceneScreens, FitTheWindowAndEveryControlCanBePressedAtEverySize) {
  RealCity city;
  city.load();
  city.frame();
  city.ui->Play();
  city.seconds(3.1F);
  // The states form a chain. "Locked helicopter" only steps on from the open garage, the reward
  // videos need that locked helicopter, and each later state closes what the one before it opened.
  // A state put in between has to keep both its neighbours working.
  const std::vector<ScreenState> states = {
      {"main menu",
       [](canvas_handler& c) { c.ResetScene(); },
       {"GarageButton", "SoundButton", "MenuSettingsButton", "MoreGamesButton", "QuitButton"}},
      {"garage",
       [](canvas_handler& c) { c.GoToGarage(); },
       {"PreviousButton", "NextButton", "BackButton", "SelectButton", "PlayButton"}},
      {"garage, locked helicopter",
       [](canvas_handler& c) { c.Next(); },
       {"PreviousButton", "NextButton", "BackButton", "LockButton", "VideoAdButton", "PlayButton"}},
      {"reward videos",
       [](canvas_handler& c) { c.VideoAdStatus(true); },
       {"WatchVideoButton", "CloseVideoPanelButton"}},
      {"flight",
       [](canvas_handler& c) {
         c.VideoAdStatus(false);
         c.Play();
         // Takes the loading cover away at once instead of waiting out its 3 seconds.
         c.LoadingOff();
       },
       {"ThrottleUp", "ThrottleDown", "StrafeLeft", "StrafeRight", "PauseButton", "LightButton", "MissionsButton"}},
      {"pause", [](canvas_handler& c) { c.Pause_Resume(); }, {"ResumeButton", "HomeButton"}},
      {"quit",
       [](canvas_handler& c) {
         // The same call that opened the pause closes it, so the quit question is checked alone.
         c.Pause_Resume();
         c.Quit();
       },
       {"QuitYesButton", "QuitNoButton"}},
      {"rate prompt",
       [](canvas_handler& c) {
         // Closes the question left by the state before.
         c.Quit();
         c.Rate_us_popup_panel->set_active(true);
       },
       {"RateButton", "LaterButton"}},
  };
  // Three shapes of window: 16:9 at three sizes, 4:3 at two, and the wide 20:9 of 2400 x 1080. The
  // small ones test legibility, the wide and the narrow ones the anchoring.
  const std::vector<Vec2> sizes = {{1280, 720}, {640, 360}, {1024, 768}, {1920, 1080}, {2400, 1080}, {800, 600}};
  for (const ScreenState& state : states) {
    // Called once for each state and not for each size: several of these calls are toggles and
    // would undo themselves on a second run.
    state.show(*city.ui);
    for (const Vec2& size : sizes) {
      SCOPED_TRACE(state.name + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
      city.world.ui().set_screen_size(size);
      // Laid out again after each change of size, since the rectangles of the size before no
      // longer hold.
      const auto elements = laid_out(city.world);
      std::vector<UiRect> reached;
      for (const std::string& name : state.controls) {
        ASSERT_TRUE(elements.contains(name)) << name << " is not on screen";
        const UiRect r = elements.at(name).rect;
        EXPECT_TRUE(inside(r, size)) << name;
        // The pointer test has to find this very control. Another one on top, or a panel that
        // blocks the pointer, makes it fail although the rectangle fits.
        const engine::Selectable* hit = city.world.ui().selectable_at((r.min + r.max) * 0.5F);
        EXPECT_TRUE(hit != nullptr && &hit->game_object() == &city.named(name)) << name << " is covered";
        // Each control is compared with those already visited, which covers every pair once: five
        // controls make ten comparisons.
        for (const UiRect& other : reached) EXPECT_FALSE(overlap(r, other)) << name << " overlaps another control";
        reached.push_back(r);
      }
      for (const auto& [name, e] : elements) {
        const auto* text = e.object->get_component<engine::Text>();
        if (text == nullptr) continue;
        EXPECT_TRUE(inside(e.rect, size)) << name;
        // The size on screen is the font size times the layout's scale: 20 at a scale of 0.5 shows
        // as 10 and passes, 18 shows as 9 and fails.
        EXPECT_GE(static_cast<float>(text->font_size) * e.scale, 9.5F) << name << " is too small to read";
      }
    }
  }
}

TEST(CitySceneScreens, TheJoystickTakesAFingerOnItsBaseAtEverySize) {
  RealCity city;
  city.load();
  city.frame();
  city.ui->Play();
  city.seconds(3.1F);
  for (const Vec2& size : {Vec2{1280, 720}, Vec2{640, 360}, Vec2{1024, 768}}) {
    city.world.ui().set_screen_size(size);
    city.frame();
    platform::TouchJoystick& stick = *city.ui->Controls->STC;
    const auto area = stick.layout();
    // The stick has a layout only while it is on screen, so this is asserted before its rectangle
    // is read.
    ASSERT_TRUE(area.has_value());
    const Vec2 centre = (area->rect.min + area->rect.max) * 0.5F;
    // The finger goes 45% of the height up from the centre, just inside the edge: on a base 200
    // high that is 90 of the 100 available. A push that far has to give more than 0.8 of the full
    // movement.
    stick.touch_at(centre + Vec2{0.0F, area->rect.size().y * 0.45F});
    EXPECT_GT(stick.movement().y, 0.8F);
    // Let go, so that the next size starts with a stick at rest.
    stick.release();
  }
}

/// `outer` holds `inner` whole.
bool covers(const UiRect& outer, const UiRect& inner) {
  // Edges may coincide, so two equal rectangles cover each other.
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
         outer.max.y >= inner.max.y;
}

TEST(CitySceneScreens, TutorialHighlightsLieOnTheControlsTheirStepsName) {
  RealCity city;
  city.load();
  city.frame();
  city.ui->Play();
  city.seconds(3.1F);
  // The tutorial shows its steps one by one. Here all entries and their parent are switched on
  // together, so that a single layout holds every highlight.
  for (const auto& entry : city.ui->TutorialObjects) entry->set_active(true);
  city.named("Tutorial").set_active(true);
  for (const Vec2& size : {Vec2{1280, 720}, Vec2{640, 360}, Vec2{1024, 768}, Vec2{2400, 1080}}) {
    city.world.ui().set_screen_size(size);
    const auto e = laid_out(city.world);
    // A name that is not laid out makes the lookup throw, so a hidden highlight fails the test
    // instead of being skipped.
    auto rect = [&](const std::string& name) { return e.at(name).rect; };
    // Step 1, the vertical left control; step 2, the horizontal left control.
    EXPECT_TRUE(covers(rect("HighlightThrottle"), rect("ThrottleUp")));
    EXPECT_TRUE(covers(rect("HighlightThrottle"), rect("ThrottleDown")));
    EXPECT_TRUE(covers(rect("HighlightStrafe"), rect("StrafeLeft")));
    EXPECT_TRUE(covers(rect("HighlightStrafe"), rect("StrafeRight")));
    // Steps 3 and 4: across and along the joystick.
    const UiRect stick = rect("Joystick");
    const UiRect turn = rect("HighlightTurn");
    const UiRect forward = rect("HighlightForward");
    // The turn highlight has to span the stick's full width and the forward highlight below its
    // full height. The other direction is left free, and the centres have to fall on the stick.
    EXPECT_TRUE(turn.min.x <= stick.min.x && turn.max.x >= stick.max.x);
    EXPECT_TRUE(forward.min.y <= stick.min.y && forward.max.y >= stick.max.y);
    EXPECT_TRUE(stick.contains((turn.min + turn.max) * 0.5F) && stick.contains((forward.min + forward.max) * 0.5F));
  }
}

// ---- Faulty content ----

/// A copy of the real assets folder, named "assets" as the messages expect, to break on purpose.
// The GRAPHICS row of the settings screen, opened from the pause screen in flight: each step acts
// on the harbour's mirror and the world's drawing distances and particle budget at once.
TEST(CitySceneGraphics, TheSettingsScreensGraphicsRowActsAtOnce) {
  RealCity city;
  city.load();
  city.frame();
  city.ui->Play();
  city.seconds(3.1F);
  auto* mirror = city.world.find_first<MirrorReflection>();
  ASSERT_NE(mirror, nullptr);
  ASSERT_NE(mirror->m_ReflectionCamera.get(), nullptr);
  city.click("PauseButton");
  city.click("PauseSettingsButton");
  ASSERT_TRUE(content::SettingsScreen::instance(city.world)->is_open());
  struct Step {
    const char* button;
    GraphicsPreset now;
  };
  // Each row names the preset in force after its click. The clicks build on one another, up to
  // high and one step back, so the rows have to stay in this order.
  for (const Step& s : {Step{"Graphics/Next", GraphicsPreset::low}, Step{"Graphics/Next", GraphicsPreset::medium},
                        Step{"Graphics/Next", GraphicsPreset::high}, Step{"Graphics/Previous", GraphicsPreset::medium}}) {
    SCOPED_TRACE(s.button);
    city.click(s.button);
    // The expected values come from the preset table itself, so retuning a preset needs no change
    // here. The mirror's texture is 512 divided by the preset's divisor: a divisor of 2 gives 256.
    const GraphicsLevel& level = graphics_level(s.now);
    EXPECT_EQ(city.stored(setting_info(Setting::graphics).key), static_cast<int>(s.now));
    EXPECT_EQ(mirror->enableMirrorReflection, level.reflection);
    EXPECT_EQ(mirror->m_TextureSize, 512 / level.reflection_divisor);
    EXPECT_EQ(city.world.render().quality().layer_distance_scale, level.quality.layer_distance_scale);
    EXPECT_EQ(city.world.render().quality().particle_budget, level.quality.particle_budget);
  }
}

// Each object makes a fresh copy in a temporary folder of its own, so the real assets stay
// untouched and damage from one case cannot reach the next.
class BrokenAssets {
 public:
  // `temp_` is declared last but is still constructed before this body runs, so dir() can be used
  // here.
  BrokenAssets() { std::filesystem::copy(support::assets_dir(), dir(), std::filesystem::copy_options::recursive); }
  [[nodiscard]] std::filesystem::path dir() const { return temp_.path() / "assets"; }
  // Goes through a parsed document, so the result is well-formed JSON with a fault in its content.
  // It is const because only the files on disk change.
  void edit(const std::string& file, const std::function<void(json&)>& change) const {
    json document;
    {
      // The inner block closes the file before the same file is opened for writing below.
      std::ifstream in(dir() / file);
      document = json::parse(in);
    }
    change(document);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(dir() / file) << document.dump(2);
  }
  // Writes the text as given. This is the way to faults that a parsed document cannot hold, such
  // as a key given twice.
  void write(const std::string& file, const std::string& text) const { std::ofstream(dir() / file) << text; }

 private:
  TempDir temp_;
};

// One row damages one file in one place and names the start of the message it has to cause.
struct Fault {
  std::string what;
  std::string file;
  /// Null: the file is removed.
  std::function<void(json&)> change;
  /// The message starts with this.
  std::string message;
};

// On a document that can be changed, a pointer to a missing key creates that key instead of
// failing. A mistyped pointer therefore adds a stray value and shows up only as a different
// message.
json& at(json& document, const std::string& pointer) { return document[json::json_pointer(pointer)]; }

TEST(CitySceneContentErrors, KeepTheSceneFromBeingEnteredWithOneMessageNamingFileAndField) {
  // The list that holds the main menu's buttons; it appears in the messages as
  // screens[0].children[3].children. Moving that panel within the screens means changing both this
  // pointer and the messages.
  const std::string menu = "/screens/0/children/3/children";
  const std::vector<Fault> faults = {
      {"a missing field", "helicopters.json", [](json& d) { at(d, "/helicopters/1/body").erase("mass"); },
       "assets/helicopters.json: helicopters[1].body.mass: missing"},
      {"a wrong type", "helicopters.json", [](json& d) { at(d, "/helicopters/0/rank") = "free"; },
       "assets/helicopters.json: helicopters[0].rank: expected a whole number"},
      {"an unknown model", "helicopters.json", [](json& d) { at(d, "/helicopters/2/model") = "blimp"; },
       "assets/helicopters.json: helicopters[2].model: unknown airframe \"blimp\" (known: scout, utility, gunship, "
       "transport)"},
      {"a faulty airframe", "airframes.json", [](json& d) { at(d, "/airframes/1/parts/0/shape") = "torus"; },
       "assets/airframes.json: airframes[1].parts[0].shape: unknown shape \"torus\""},
      {"a first helicopter that is not free", "helicopters.json", [](json& d) { at(d, "/helicopters/0/rank") = 1; },
       "assets/helicopters.json: helicopters[0].rank: the first helicopter flies free: expected 0"},
      {"an engine too weak to lift", "helicopters.json",
       [](json& d) { at(d, "/helicopters/3/tuning/MaxEngineForce") = 1000.0; },
       "assets/helicopters.json: helicopters[3].tuning.MaxEngineForce: too weak to lift 160 kg: needs at least 1883"},
      {"an unknown operation", "screens.json", [&](json& d) { at(d, menu + "/0/action") = "GoToGarag"; },
       "assets/screens.json: screens[0].children[3].children[0].action: unknown action \"GoToGarag\" (known: Play, "},
      {"a hold operation on a plain button", "screens.json",
       [&](json& d) { at(d, menu + "/0/action") = "SpeedUpClick"; },
       "assets/screens.json: screens[0].children[3].children[0].action: SpeedUpClick needs a hold_button"},
      {"a name used twice", "screens.json", [&](json& d) { at(d, menu + "/3/name") = "GarageButton"; },
       "assets/screens.json: screens[0].children[3].children[3].name: used by another element"},
      {"a field left unfilled", "screens.json", [](json& d) { at(d, "/screens/2").erase("field"); },
       "assets/screens.json: screens: the field GamePlay needs 1 element, found 0"},
      {"a text field on a panel", "screens.json",
       [](json& d) { at(d, "/screens/0/children/0/field") = "AltitudeText"; },
       "assets/screens.json: screens[0].children[0].field: AltitudeText needs a text element"},
      {"a blend beside the expanding scale", "screens.json",
       [](json& d) { at(d, "/canvas/match_width_or_height") = 0.5; },
       "assets/screens.json: canvas.match_width_or_height: only goes with the scale \"match\""},
      {"an unknown canvas scale", "screens.json", [](json& d) { at(d, "/canvas/scale") = "stretch"; },
       "assets/screens.json: canvas.scale: unknown canvas scale \"stretch\""},
      {"a style name used twice", "screens.json", [](json& d) { at(d, "/styles/1/name") = "title"; },
       "assets/screens.json: styles[1].name: used by an earlier style"},
      {"an unknown style", "screens.json", [&](json& d) { at(d, menu + "/1/style") = "shiny"; },
       "assets/screens.json: screens[0].children[3].children[1].style: unknown style \"shiny\""},
      {"a misspelt key", "screens.json", [&](json& d) { at(d, menu + "/2/colour") = "#ffffff"; },
       "assets/screens.json: screens[0].children[3].children[2].colour: unknown field"},
      {"a faulty city", "city.json", [](json& d) { at(d, "/buildings/0/size") = "big"; },
       "assets/city.json: buildings[0].size:"},
      {"a missing file", "helicopters.json", nullptr, "assets/helicopters.json: not found"},
      {"a missing airframes file", "airframes.json", nullptr, "assets/airframes.json: not found"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    // A new copy for each row, so that the fault under test is the only one present.
    const BrokenAssets assets;
    if (fault.change) {
      assets.edit(fault.file, fault.change);
    } else {
      std::filesystem::remove(assets.dir() / fault.file);
    }
    engine::World world;
    // The broken folder is handed over at registration, but the fault is reported by load_now, as
    // its result.
    const int city = content::register_city_scene(world.scenes(), assets.dir());
    const engine::Result<engine::Done> entered = world.scenes().load_now(city);
    ASSERT_FALSE(entered.ok());
    // Only the beginning is compared, so a row may stop early, as the one that ends in "(known:
    // Play, " does. A message shorter than expected is not cut out of range; it simply differs.
    EXPECT_EQ(entered.error().substr(0, fault.message.size()), fault.message) << entered.error();
    EXPECT_EQ(entered.error().find('\n'), std::string::npos) << "one line";
    // An index of -1 means that no scene is active: the failed load must leave neither a scene nor
    // single objects behind.
    EXPECT_EQ(world.scenes().active_index(), -1) << "nothing to build from faulty content";
    EXPECT_TRUE(world.objects().empty());
  }
}

namespace fs = std::filesystem;

// Faults in the text or in the file itself, which a parsed document cannot show.
TEST(CitySceneContentErrors, FaultyTextOrNoFileAtAllNamesTheFile) {
  // The damage is a function on the whole folder here, because some cases replace the file itself
  // and not its text.
  struct Case {
    std::string what;
    std::function<void(const BrokenAssets&)> damage;
    std::string message;
  };
  const fs::path city = "city.json";
  // Returns a function that keeps its own copy of the text, since it runs in the loop long after
  // this call.
  const auto with_text = [](std::string text) {
    return [text](const BrokenAssets& a) { a.write("screens.json", text); };
  };
  // The two nesting cases stand on either side of the limit of 256 levels. 257 brackets are
  // refused for their depth, while 255 brackets inside one object make exactly 256 levels, which
  // parse and then fail because the canvas is a list.
  const std::vector<Case> cases = {
      {"text that is not JSON", with_text("{\"canvas\": "), "assets/screens.json: not valid JSON: "},
      {"a key given twice", with_text(R"({"canvas": {}, "styles": [], "canvas": {}})"),
       "assets/screens.json: canvas: given twice in one object"},
      {"a key given twice deep down", with_text(R"({"screens": [{"a": 1}, {"name": "x", "b": [], "name": "y"}]})"),
       "assets/screens.json: screens[1].name: given twice in one object"},
      {"a key given twice, oddly named", with_text("{\"s\": {\"k\\u001b\": 1, \"k\\u001b\": 2}}"),
       "assets/screens.json: s.\"k\\x1b\": given twice in one object"},
      {"nesting deeper than any content needs", with_text(std::string(257, '[') + std::string(257, ']')),
       "assets/screens.json: nested deeper than 256 levels"},
      {"deep nesting that still parses", with_text(R"({"canvas": )" + std::string(255, '[') + std::string(255, ']') + "}"),
       "assets/screens.json: canvas: expected an object"},
      {"a folder in place of the file",
       [&](const BrokenAssets& a) {
         // The file has to go first, as a folder cannot be created under a name already taken.
         fs::remove(a.dir() / city);
         fs::create_directory(a.dir() / city);
       },
       "assets/city.json: is a folder, not a file"},
      {"a device in place of the file",
       [&](const BrokenAssets& a) {
         fs::remove(a.dir() / city);
         // Reading this device yields zeros without end, so the loader has to look at the kind of
         // file before it reads; otherwise the test would not come back.
         fs::create_symlink("/dev/zero", a.dir() / city);
       },
       "assets/city.json: is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BrokenAssets assets;
    c.damage(assets);
    // The loader is called directly, without a world or a scene, since these faults concern
    // reading alone.
    const auto loaded = content::load_city_content(assets.dir());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().substr(0, c.message.size()), c.message) << loaded.error();
  }
}

}  // namespace
