/*
 * Drives keys and pad buttons through whole frames of the small city and judges the outcome by its
 * visible effects: live missiles, click sounds, the pause and quit panels, and the spray's
 * emission rate. Hud builds the controls as real widgets, puts the helicopter in the air and
 * offers the probes the tests read. The tests cross each bound action with the states of its
 * control, then cover holding, pausing, rebinding and an open overlay. Input set on the frame
 * state has no effect until a frame runs, so each change is followed by one before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/particles.h"
#include "engine/ui/ui_widgets.h"
#include "flight/overlay_screen.h"
#include "flight/player_settings.h"
#include "gameplay/scene_objects.h"
#include "support/city.h"

namespace {

using engine::GamepadButton;
using engine::Key;
using engine::Vec2;
using support::City;

// The small city in flight, with the flight display's controls as real buttons on canvases, so
// whether a control can be pressed is the UI's to say: the pause screen with its resume control,
// and the quit box, which covers the whole screen.
struct Hud {
  City city;
  engine::InputFrame& input = city.input.state;

  Hud() {
    canvas_handler& ui = *city.ui;
    ui.GamePlay->add_component<engine::Canvas>();
    ui.PauseBtn = button(*ui.GamePlay, "PauseBtn", Vec2{1180, 620});
    ui.FireBtn = button(*ui.GamePlay, "FireBtn", Vec2{1100, 340});
    ui.DropBtn = button(*ui.GamePlay, "DropBtn", Vec2{1100, 200});
    ui.WaterBtn = button(*ui.GamePlay, "WaterBtn", Vec2{1100, 60});
    ui.Pause_Panel->add_component<engine::Canvas>();
    ui.ResumeBtn = button(*ui.Pause_Panel, "ResumeBtn", Vec2{600, 300});
    ui.Quit_Panel->add_component<engine::Canvas>();
    ui.Quit_Panel->add_component<engine::Image>();
    // The empty builder is enough, because missiles() recognises a launched missile by this name
    // alone.
    ui.Missile = engine::Template("Missile", [](engine::GameObject&) {});
    city.fly();
    city.heli().IsOnGround = false;
    city.heli().MissileSpot = city.world.create_object("MissileSpot");
    for (const auto& control : {ui.FireBtn, ui.DropBtn, ui.WaterBtn}) set_shown(control, true);
    city.frame();
  }

  static engine::GameObject& button(engine::GameObject& parent, const std::string& name, Vec2 at) {
    engine::GameObject& o = support::child(parent, name);
    o.add_component<engine::RectTransform>().place(Vec2{0.0F}, Vec2{80.0F}, at, Vec2{0.0F});
    o.add_component<engine::Image>();
    // The name picks the widget: water runs for as long as it is held, so it needs a HoldButton,
    // while the others act once per click.
    if (name == "WaterBtn") {
      o.add_component<engine::HoldButton>();
    } else {
      o.add_component<engine::Button>();
    }
    return o;
  }

  /// One frame with the key (or the pad button) down, then one with it up.
  void tap(Key key) { city.tap(key); }
  void tap(GamepadButton button) {
    input.set_pad_button(button, true);
    city.frame();
    // The release gets a frame of its own, so a second tap of the same button counts as a new
    // press.
    input.set_pad_button(button, false);
    city.frame();
  }

  // Skips empty slots and objects already asked to be destroyed, so the result is the missiles
  // still alive, not the number ever fired.
  [[nodiscard]] int missiles() const {
    return static_cast<int>(std::ranges::count_if(city.world.objects(), [](const auto& o) {
      return o && !o->destroy_requested() && o->name() == "Missile";
    }));
  }
  // Counts over the whole sound log, so a caller after one action's clicks has to compare with an
  // earlier count.
  [[nodiscard]] int clicks() const { return static_cast<int>(std::ranges::count(city.sounds(), "btn_click")); }
  /// The spray runs: StartSprayWater set its rate, StopSprayWater has not put it back to 0.
  [[nodiscard]] bool spraying() const { return city.heli().ps->settings().emission_rate > kIdleSpray; }
  /// The small city's spray, a plain particle system, emits a little before it is ever used.
  static constexpr float kIdleSpray = 10.0F;
  [[nodiscard]] bool paused() const { return City::shown(city.ui->Pause_Panel); }
};

// Runs 3 actions in 5 states on 2 devices, 30 combinations in all. Only the untouched control may
// act; in the other four states the press must change nothing.
TEST(BoundControls, EachCallsItsOperationOnlyWhileItsControlCanBePressed) {
  struct Action {
    std::string name;
    Key key;
    GamepadButton button;
    // A pointer to member lets the table name a control before any Hud exists; it is resolved
    // against each new Hud in the loop.
    engine::Ref<engine::GameObject> canvas_handler::*control;
    // Returns an int even for pause, so that one subtraction serves all three actions.
    std::function<int(const Hud&)> count;
  };
  const std::vector<Action> actions = {
      {"fire", Key::f, GamepadButton::a, &canvas_handler::FireBtn, [](const Hud& h) { return h.missiles(); }},
      {"drop", Key::x, GamepadButton::b, &canvas_handler::DropBtn, [](const Hud& h) { return h.clicks(); }},
      {"pause", Key::p, GamepadButton::start, &canvas_handler::PauseBtn,
       [](const Hud& h) { return h.paused() ? 1 : 0; }},
  };
  struct State {
    std::string name;
    std::function<void(Hud&, engine::GameObject&)> set;
    bool acts;
  };
  const std::vector<State> states = {
      {"on screen", [](Hud&, engine::GameObject&) {}, true},
      {"hidden", [](Hud&, engine::GameObject& control) { control.set_active(false); }, false},
      {"not interactable",
       [](Hud&, engine::GameObject& control) { control.get_component<engine::Selectable>()->interactable = false; },
       false},
      {"under the quit box", [](Hud& h, engine::GameObject&) { set_shown(h.city.ui->Quit_Panel, true); }, false},
      {"on a screen that is off", [](Hud& h, engine::GameObject&) { set_shown(h.city.ui->GamePlay, false); }, false},
  };
  for (const Action& a : actions) {
    for (const State& s : states) {
      for (const bool pad : {false, true}) {
        SCOPED_TRACE(a.name + ", " + s.name + (pad ? ", pad" : ", key"));
        // Built anew for each combination, since a pause or a hidden panel would otherwise leak
        // into the next one.
        Hud hud;
        s.set(hud, *(hud.city.ui->*a.control));
        // Taken after the state is set, so that effects of the setup itself are not credited to
        // the press.
        const int before = a.count(hud);
        if (pad) {
          hud.tap(a.button);
        } else {
          hud.tap(a.key);
        }
        // Exactly one is expected: a shot on both the press and the release frame would give 2 and
        // fail.
        EXPECT_EQ(a.count(hud) - before, s.acts ? 1 : 0);
      }
    }
  }
}

TEST(BoundControls, WaterSpraysWhileHeldAndPauseResumesFromThePauseScreen) {
  Hud hud;
  ASSERT_FALSE(hud.spraying());
  hud.city.hold(Key::r, true);
  hud.city.frame();
  EXPECT_TRUE(hud.spraying());
  // Like the hold button, it sprays on until let go even when its control goes.
  set_shown(hud.city.ui->WaterBtn, false);
  hud.city.frame();
  EXPECT_TRUE(hud.spraying());
  // Letting go must stop the spray even though the control is still hidden.
  hud.city.hold(Key::r, false);
  hud.city.frame();
  EXPECT_FALSE(hud.spraying());
  // Starting is stricter than continuing: a new press with the control hidden must not spray.
  hud.input.set_pad_button(GamepadButton::x, true);
  hud.city.frame();
  EXPECT_FALSE(hud.spraying()) << "its control is gone";
  // X goes up before the control returns, and a frame runs with it up, so the next press is a
  // fresh one and not the old hold carried over.
  hud.input.set_pad_button(GamepadButton::x, false);
  set_shown(hud.city.ui->WaterBtn, true);
  hud.city.frame();
  hud.input.set_pad_button(GamepadButton::x, true);
  hud.city.frame();
  EXPECT_TRUE(hud.spraying()) << "X, held";
  hud.input.set_pad_button(GamepadButton::x, false);
  hud.city.frame();
  EXPECT_FALSE(hud.spraying());

  hud.tap(Key::p);
  EXPECT_TRUE(hud.paused());
  EXPECT_EQ(hud.city.world.time().time_scale(), 0.0F);
  // The key paused and the pad resumes, so both devices drive the same toggle. It also shows that
  // input is still handled while the time scale is 0.
  hud.tap(GamepadButton::start);
  EXPECT_FALSE(hud.paused());
  EXPECT_EQ(hud.city.world.time().time_scale(), 1.0F);
  EXPECT_TRUE(City::shown(hud.city.ui->GamePlay));
}

TEST(BoundControls, FireLaunchesNothingFromAHelicopterOnTheGround) {
  Hud hud;
  hud.city.heli().IsOnGround = true;
  hud.tap(Key::f);
  EXPECT_EQ(hud.missiles(), 0);
  // The same key on the same Hud now fires, which proves that the ground flag alone held back the
  // first shot.
  hud.city.heli().IsOnGround = false;
  hud.tap(Key::f);
  EXPECT_EQ(hud.missiles(), 1) << "airborne it fires";
}

TEST(BoundControls, ReboundKeysActAndBackIsEscapeUnlessBound) {
  Hud hud;
  PlayerSettings& settings = PlayerSettings::of(hud.city.world);
  // The new key replaces the old one: F adds no missile and G adds one, so the running total ends
  // at 1.
  settings.bind_key(BoundAction::fire, Key::g);
  hud.tap(Key::f);
  EXPECT_EQ(hud.missiles(), 0) << "F fires no more";
  hud.tap(Key::g);
  EXPECT_EQ(hud.missiles(), 1);

  // Back is the back key: in flight it asks to quit, and again it closes the question.
  hud.tap(GamepadButton::back);
  EXPECT_TRUE(City::shown(hud.city.ui->Quit_Panel));
  hud.tap(GamepadButton::back);
  EXPECT_FALSE(City::shown(hud.city.ui->Quit_Panel));
  // An explicit binding takes precedence over the button's role as the back key, so the quit box
  // must stay closed from here on.
  settings.bind_button(BoundAction::pause, GamepadButton::back);
  hud.tap(GamepadButton::back);
  EXPECT_TRUE(hud.paused());
  EXPECT_FALSE(City::shown(hud.city.ui->Quit_Panel)) << "bound, it only pauses";
  hud.tap(GamepadButton::back);
  EXPECT_FALSE(hud.paused());
}

// The settings screen, open over the pause screen: a key being bound there acts nowhere else.
struct OpenOverlay final : engine::Component, OverlayScreen {
  [[nodiscard]] bool is_open() const override { return open; }
  bool open = true;
};

TEST(BoundControls, NothingActsWhileTheSettingsScreenTakesTheKeys) {
  Hud hud;
  auto& overlay = hud.city.world.create_object("Settings").add_component<OpenOverlay>();
  // Published under the interface type, so the game finds it as an OverlayScreen without knowing
  // this component.
  hud.city.world.publish<OverlayScreen>(overlay);
  for (const Key key : {Key::f, Key::x, Key::p}) hud.tap(key);
  hud.city.hold(Key::r, true);
  hud.city.frame();
  EXPECT_EQ(hud.missiles(), 0);
  EXPECT_EQ(hud.clicks(), 0);
  EXPECT_FALSE(hud.paused());
  EXPECT_FALSE(hud.spraying());
  overlay.open = false;
  // R is let go before the next frame runs, so a key held since the screen was open cannot start
  // the spray once it closes.
  hud.city.hold(Key::r, false);
  hud.tap(Key::f);
  EXPECT_EQ(hud.missiles(), 1) << "closed, the keys act again";
}

}  // namespace
