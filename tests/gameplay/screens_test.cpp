/*
 * Exercises the canvas controller's screens in a test city: start-up, Escape, pause, quit, mission
 * results, sounds, the advert cover and store links. Tests press buttons by calling controller
 * methods, tap keys or switch panels directly, then read the result from panel visibility, time
 * scale, volume, the minimap canvas and recorded sounds and links. Pause, quit and the sound
 * setting share the time scale and the volume, so several tests chain them to check what each one
 * restores. Most run a frame before acting, so that start-up is finished; one test deliberately
 * acts before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "flight/control_input.h"
#include "flight/helicopter_events.h"
#include "support/city.h"

namespace {

using engine::Key;
using support::City;

float time_scale(const City& c) { return c.world.time().time_scale(); }
float volume(const City& c) { return c.world.audio().volume(); }

TEST(Screens, StartShowsTheMainMenuWithSoundCashAndAwakeScreen) {
  City city;
  city.frame();
  const canvas_handler& ui = *city.ui;
  // The lookup through the world must give the same object that the scene built, not a second
  // controller.
  EXPECT_EQ(canvas_handler::instance(city.world), city.ui);
  EXPECT_TRUE(city.world.app().keep_screen_awake());
  EXPECT_FLOAT_EQ(time_scale(city), 1.0F);
  EXPECT_TRUE(City::shown(ui.MainMenuPanel));
  EXPECT_FALSE(City::shown(ui.GamePlay));
  EXPECT_TRUE(City::shown(ui.SoundOn));
  EXPECT_FLOAT_EQ(volume(city), 1.0F);
  EXPECT_FALSE(city.minimap_canvas->enabled());
  EXPECT_TRUE(city.garage_mover->Garage);
  EXPECT_EQ(ui.TotalCash->text, "100 $");
  EXPECT_EQ(ui.Source.get(), city.source);
  // The player's controls and the helicopter's listener are published for the flight models.
  EXPECT_EQ(city.world.published<ControlInput>(), city.controls);
  EXPECT_EQ(city.world.published<HelicopterEvents>(), city.ui);
  // Two slots of the key table are checked to pin its order, since the controls find keys by
  // position.
  EXPECT_EQ(city.controls->keyCodes[0], Key::space);
  EXPECT_EQ(city.controls->keyCodes[7], Key::e);
}

// A test, a benchmark or a script may press buttons between the scene's load and its first frame;
// the controller's start must not put the main menu back over them.
TEST(Screens, WhatIsPressedBeforeTheFirstFrameStaysDone) {
  // One row holds the button presses and a condition that must become true through them and stay
  // true.
  struct Case {
    std::string name;
    std::function<void(canvas_handler&)> press;
    std::function<bool(const City&)> done;
  };
  const std::vector<Case> cases = {
      {"garage", [](canvas_handler& ui) { ui.GoToGarage(); },
       [](const City& c) { return City::shown(c.ui->VehicleSelectionPanel) && !City::shown(c.ui->MainMenuPanel); }},
      {"garage then play", [](canvas_handler& ui) { ui.GoToGarage(); ui.Play(); },
       [](const City& c) { return City::shown(c.ui->LoadingPanel) && !City::shown(c.ui->MainMenuPanel) && !c.garage_mover->Garage; }},
      {"pause", [](canvas_handler& ui) { ui.Pause_Resume(); },
       [](const City& c) { return City::shown(c.ui->Pause_Panel) && time_scale(c) == 0.0F; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    City city;
    // The condition has to be false beforehand, or the later checks would prove nothing about the
    // press.
    EXPECT_FALSE(c.done(city));
    c.press(*city.ui);
    ASSERT_TRUE(c.done(city));
    city.frame();
    EXPECT_TRUE(c.done(city));
    // A second frame catches start-up work that might only take effect one frame late.
    city.frame();
    EXPECT_TRUE(c.done(city));
  }
}

TEST(Screens, EscapeGoesToTheFirstScreenWithABackAction) {
  // A row lists the panels to show before one tap of Escape. Where two are shown, the outcome
  // tells which one has priority: pause wins over the reward video, the video over the garage, the
  // garage over the mission list, and the list over a failed mission.
  struct Case {
    std::string name;
    std::vector<std::string> showing;
    std::function<void(const City&)> expect;
  };
  // The rows below capture this helper by reference, so it has to be declared before them and
  // outlive them.
  auto quit_shown = [](const City& c) { return City::shown(c.ui->Quit_Panel); };
  const std::vector<Case> cases = {
      {"pause resumes", {"Pause_Panel", "VideoAdPanel"},
       [&](const City& c) {
         EXPECT_FALSE(City::shown(c.ui->Pause_Panel));
         EXPECT_TRUE(City::shown(c.ui->VideoAdPanel));
         EXPECT_FLOAT_EQ(time_scale(c), 1.0F);
       }},
      {"reward-video panel closes", {"VideoAdPanel", "VehicleSelectionPanel"},
       [&](const City& c) {
         EXPECT_FALSE(City::shown(c.ui->VideoAdPanel));
         EXPECT_TRUE(City::shown(c.ui->VehicleSelectionPanel));
       }},
      {"garage goes back to the menu", {"VehicleSelectionPanel", "Missions_Panel"},
       [&](const City& c) {
         EXPECT_FALSE(City::shown(c.ui->VehicleSelectionPanel));
         EXPECT_TRUE(City::shown(c.ui->MainMenuPanel));
         EXPECT_FALSE(quit_shown(c));
       }},
      {"mission list takes the key", {"Missions_Panel", "M_failed_Panel"},
       [&](const City& c) {
         // The row only requires that the key goes no further: the failed panel stays up and no
         // quit confirmation appears.
         EXPECT_TRUE(City::shown(c.ui->M_failed_Panel));
         EXPECT_FALSE(quit_shown(c));
       }},
      {"a result panel continues", {"M_complete_Panel"},
       [&](const City& c) {
         EXPECT_FALSE(City::shown(c.ui->M_complete_Panel));
         EXPECT_TRUE(City::shown(c.ui->GamePlay));
       }},
      {"nothing during the loading cover", {"LoadingPanel"}, [&](const City& c) { EXPECT_FALSE(quit_shown(c)); }},
      {"nothing during the advert cover", {"loading_advert_panel"},
       [&](const City& c) { EXPECT_FALSE(quit_shown(c)); }},
      {"otherwise the quit confirmation", {"GamePlay"},
       [&](const City& c) {
         EXPECT_TRUE(quit_shown(c));
         EXPECT_FLOAT_EQ(time_scale(c), 0.0F);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    City city;
    // Start-up runs before the panels are switched on, so it cannot rearrange them afterwards.
    city.frame();
    for (const std::string& name : c.showing) city.named(name).set_active(true);
    city.tap(Key::escape);
    c.expect(city);
  }
}

TEST(Screens, EscapeThroughPauseFlightAndQuit) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  // Swaps the menu for the flight display by hand, so that resuming and closing the quit dialog
  // have a flight to return to.
  ui.MainMenuPanel->set_active(false);
  ui.GamePlay->set_active(true);
  ui.Pause_Resume();
  ASSERT_TRUE(City::shown(ui.Pause_Panel));

  city.tap(Key::escape);  // resumes
  EXPECT_FALSE(City::shown(ui.Pause_Panel));
  EXPECT_TRUE(City::shown(ui.GamePlay));
  city.tap(Key::escape);  // asks to quit
  EXPECT_TRUE(City::shown(ui.Quit_Panel));
  EXPECT_FLOAT_EQ(time_scale(city), 0.0F);
  EXPECT_FALSE(city.minimap_canvas->enabled());
  city.tap(Key::escape);  // and closes again
  EXPECT_FALSE(City::shown(ui.Quit_Panel));
  EXPECT_FLOAT_EQ(time_scale(city), 1.0F);
  // The minimap comes back here because the flight display is showing underneath.
  EXPECT_TRUE(city.minimap_canvas->enabled());
}

TEST(Screens, PauseMutesAndResumeRestoresTheSoundSetting) {
  // The settings cover on, off and a nonzero value other than 1. A stored 5 resumes at volume 1.0,
  // not 5.0, while a stored 0 stays silent after resuming.
  for (const int setting : {1, 0, 5}) {
    City city;
    // Written before the first frame so that start-up already finds the setting.
    city.store("AudioVolume", setting);
    city.frame();
    canvas_handler& ui = *city.ui;
    ui.Pause_Resume();
    EXPECT_FLOAT_EQ(volume(city), 0.0F);
    EXPECT_FLOAT_EQ(time_scale(city), 0.0F);
    EXPECT_FALSE(City::shown(ui.GamePlay));
    EXPECT_FALSE(city.minimap_canvas->enabled());
    ui.Pause_Resume();
    EXPECT_FLOAT_EQ(volume(city), setting != 0 ? 1.0F : 0.0F) << setting;
    EXPECT_EQ(City::shown(ui.SoundOn), setting != 0);
    EXPECT_FLOAT_EQ(time_scale(city), 1.0F);
    EXPECT_TRUE(City::shown(ui.GamePlay));
    EXPECT_TRUE(city.minimap_canvas->enabled());
  }
}

TEST(Screens, SoundSettingToggles) {
  City city;
  city.store("AudioVolume", 5);
  city.frame();
  // Any nonzero value counts as on, so 5 turns to 0 first. After that the setting alternates
  // between 1 and 0, and the old 5 never returns.
  const std::vector<int> want = {0, 1, 0};
  for (const int w : want) {
    city.ui->SoundSetting();
    EXPECT_EQ(city.store("AudioVolume"), w);
    EXPECT_FLOAT_EQ(volume(city), static_cast<float>(w));
    EXPECT_EQ(City::shown(city.ui->SoundOn), w != 0);
  }
}

// Closing the quit dialog sets the time scale to 1 even when the pause screen opened first and had
// stopped time. Sound and minimap do not follow: they stay off until the pause screen itself is
// left.
TEST(Screens, QuitOpenedOverPauseAlwaysRestartsTimeWhenClosed) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.Pause_Resume();
  ui.Quit();
  EXPECT_FLOAT_EQ(time_scale(city), 0.0F);
  ui.Quit();
  // The game runs beneath the pause screen, still muted, and the hidden flight display keeps
  // the minimap hidden.
  EXPECT_FLOAT_EQ(time_scale(city), 1.0F);
  EXPECT_TRUE(City::shown(ui.Pause_Panel));
  EXPECT_FLOAT_EQ(volume(city), 0.0F);
  EXPECT_FALSE(city.minimap_canvas->enabled());
  // One click for each of the three button calls: pause, open quit and close quit.
  EXPECT_EQ(city.sounds(), (std::vector<std::string>{"btn_click", "btn_click", "btn_click"}));
}

TEST(Screens, QuitYesEndsTheApplicationAndHomeLoadsSceneZero) {
  City city;
  int menu_builds = 0;
  // The builder counts its runs, which tells a scene that was really built from one that was
  // merely requested.
  city.world.scenes().add("Menu", [&](engine::World&) { ++menu_builds; });
  city.frame();
  city.ui->Quit_Yes();
  // Quitting only records a request here, so the world can still step and the test can go on to
  // Home.
  EXPECT_TRUE(city.world.app().quit_requested());
  city.ui->Home();
  city.frame();
  EXPECT_EQ(menu_builds, 1);
  EXPECT_EQ(city.world.scenes().active_index(), 0);
}

TEST(Screens, ResetSceneHidesOnlyOneResultPanelAndEndsTheMission) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  // Both result panels are up at once. The first reset hides the failed panel and leaves the
  // completed one, which takes a second reset to hide.
  ui.M_failed_Panel->set_active(true);
  ui.M_complete_Panel->set_active(true);
  ui.Pause_Panel->set_active(true);
  ui.RespawnAfterCrash->set_active(true);
  engine::GameObject& mission = city.world.create_object("mission");
  ui.CurrentMission = mission;
  ui.mission_continue = true;
  // Gives the reset a timer to cancel; the check on Timer_Start below shows that nothing is left
  // scheduled.
  ui.StartTimer();
  city.world.time().set_time_scale(0.0F);

  ui.ResetScene();
  city.frame();
  EXPECT_FALSE(City::shown(ui.M_failed_Panel));
  EXPECT_TRUE(City::shown(ui.M_complete_Panel));
  EXPECT_FALSE(City::shown(ui.Pause_Panel));
  EXPECT_FALSE(City::shown(ui.RespawnAfterCrash));
  EXPECT_FALSE(ui.CurrentMission);
  EXPECT_FALSE(ui.mission_continue);
  EXPECT_FALSE(ui.is_invoking("Timer_Start"));
  EXPECT_FLOAT_EQ(time_scale(city), 1.0F);

  ui.ResetScene();
  EXPECT_FALSE(City::shown(ui.M_complete_Panel));
}

TEST(Screens, ContinueReturnsToFreeFlight) {
  City city;
  city.fly();
  canvas_handler& ui = *city.ui;
  // Everything Continue should restore is first put in the opposite state, so none of the checks
  // below can pass without it.
  city.heli().EnableControls = false;
  ui.GamePlay->set_active(false);
  ui.MissionsBtn->set_active(false);
  ui.M_Assign_Parent->set_active(false);
  ui.M_complete_Panel->set_active(true);
  ui.HideMiniMap();
  ui.CurrentMission = city.world.create_object("mission");

  ui.Continue();
  city.frame();
  EXPECT_FALSE(ui.CurrentMission);
  EXPECT_FALSE(City::shown(ui.M_complete_Panel));
  EXPECT_TRUE(City::shown(ui.GamePlay));
  EXPECT_TRUE(City::shown(ui.MissionsBtn));
  EXPECT_TRUE(City::shown(ui.M_Assign_Parent));
  EXPECT_TRUE(city.minimap_canvas->enabled());
  EXPECT_TRUE(city.heli().EnableControls);
}

TEST(Screens, SoundsPlayOnceOnTheCameraAtTheirVolumes) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  // Drops whatever start-up may have played, so the indices below match the calls that follow.
  city.source->clear_one_shots();
  ui.Beep_sound();
  ui.Mission_complete_sound();
  ui.Mission_Failed_sound();
  ui.Mission_Assign_sound();
  ui.SmallHit_sound();
  ui.HeliCrash_sound();
  ui.ResetCar();
  // Listed in the order of the calls above. Mission sounds play at a quarter of full volume, hits
  // and crashes at half, and ResetCar gives the button click at full volume.
  const std::vector<std::pair<std::string, float>> want = {
      {"Beep", 0.25F}, {"Mcom", 0.25F}, {"Mfail", 0.25F}, {"Massign", 0.25F},
      {"SmallHit", 0.5F}, {"HeliCrash", 0.5F}, {"btn_click", 1.0F}};
  // An assertion rather than an expectation, because the loop indexes the recorded sounds by the
  // expected count.
  ASSERT_EQ(city.source->one_shots().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(city.source->one_shots()[i].clip->name, want[i].first);
    EXPECT_FLOAT_EQ(city.source->one_shots()[i].volume_scale, want[i].second);
  }
}

TEST(Screens, AdvertCoverShowsForThreeSecondsOfGameTime) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.show_admob();
  EXPECT_TRUE(City::shown(ui.loading_advert_panel));
  // The two runs bracket the limit: the cover is still up at 2.9 seconds and gone at 3.1.
  city.world.run_seconds(2.9F);
  EXPECT_TRUE(City::shown(ui.loading_advert_panel));
  city.world.run_seconds(0.2F);
  EXPECT_FALSE(City::shown(ui.loading_advert_panel));
}

TEST(Screens, StoreLinksOpenOnTheConfiguredHost) {
  City city;
  city.frame();
  city.ui->MoreGames();
  // The trailing slash must not be doubled: the opened link has a single slash between the host
  // and the path.
  city.ui->StoreHost = "http://store.example/";
  city.ui->RateUs();
  // A host that is not a web address opens nothing, so three calls leave two links in the list.
  city.ui->StoreHost = "file:///etc";
  city.ui->MoreGames();
  EXPECT_EQ(city.opened, (std::vector<std::string>{"https://play.google.com/store/apps/developer?id=Tolvane.",
                                                   "http://store.example/store/apps/details?id=com.Tolvane.Fenlock"}));
}

}  // namespace
