// The first flight's handling question in the real city: asked once in a window (the test sets the
// application's interactive flag, as the windowed mode does), never in a headless run, answered
// with the mouse, the keys or a pad, and kept in the store.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "flight/helicopter_controller.h"
#include "flight/player_settings.h"
#include "support/real_city.h"

namespace {

using engine::GamepadButton;
using engine::Key;
using support::RealCity;

class HandlingQuestionTest : public ::testing::Test {
 protected:
  void start(bool windowed) {
    game.world.app().set_interactive(windowed);
    game.load();
    game.frame();
  }
  /// From the in-game main menu through the garage to the end of the loading cover.
  void fly() {
    game.take_off_from_garage();
    ASSERT_TRUE(game.shown("GamePlay"));
  }
  [[nodiscard]] bool asked() const { return game.shown("HandlingQuestion"); }
  [[nodiscard]] std::string focused() const {
    const engine::Selectable* s = game.world.ui().focused();
    return s != nullptr ? s->game_object().name() : "none";
  }
  [[nodiscard]] float height() const { return game.ui->Player->transform().position().y; }

  RealCity game;
};

TEST_F(HandlingQuestionTest, AHeadlessRunNeverAsksAndFliesClassic) {
  start(false);
  fly();
  EXPECT_FALSE(asked());
  EXPECT_EQ(game.world.time().time_scale(), 1.0F);
  EXPECT_EQ(PlayerSettings::of(game.world).handling(), HandlingStyle::classic);
  EXPECT_FALSE(game.world.store().has_key("Settings.Handling"));
}

TEST_F(HandlingQuestionTest, AWindowAsksAtTheFirstFlightWithAssistedFocusedAndPaused) {
  start(true);
  EXPECT_FALSE(asked()) << "not before the flight";
  game.click("GarageButton");
  game.click("PlayButton");
  EXPECT_FALSE(asked()) << "not under the loading cover";
  game.seconds(3.1F);
  ASSERT_TRUE(asked());
  EXPECT_EQ(game.world.time().time_scale(), 0.0F);
  EXPECT_TRUE(game.world.ui().navigation());
  EXPECT_EQ(focused(), "HandlingAssistedButton");

  // Paused: the climb key moves nothing, and neither Escape nor the pause key opens a box.
  const float start_height = height();
  game.key(Key::up, true);
  game.seconds(1.0F);
  game.key(Key::up, false);
  game.escape();
  game.test.tap(Key::p);
  EXPECT_EQ(height(), start_height);
  EXPECT_FALSE(game.shown("Quit_Panel"));
  EXPECT_FALSE(game.shown("Pause_Panel"));
  EXPECT_TRUE(asked());
}

// Each device reaches the question and answers it: the keys and the pad go through the menu and
// the garage with the focus showing, so the first press on the question already answers. Each
// answer is stored and the flight goes on.
TEST_F(HandlingQuestionTest, EachDeviceAnswersAndTheAnswerIsKept) {
  const auto keys = [](RealCity& g) {
    for (const Key k : {Key::down, Key::return_key, Key::down, Key::right, Key::right, Key::return_key}) g.test.tap(k);
  };
  const auto pad = [](RealCity& g) {
    for (const GamepadButton b : {GamepadButton::dpad_down, GamepadButton::a, GamepadButton::dpad_down,
                                  GamepadButton::dpad_right, GamepadButton::dpad_right, GamepadButton::a}) {
      g.test.tap(b);
    }
  };
  const auto mouse = [](RealCity& g) {
    g.click("GarageButton");
    g.click("PlayButton");
  };
  struct Case {
    std::string name;
    void (*reach)(RealCity&);
    void (*answer)(RealCity&);
    HandlingStyle style;
  };
  const Case cases[] = {
      {"Enter on the suggestion", keys, [](RealCity& g) { g.test.tap(Key::return_key); }, HandlingStyle::assisted},
      {"right arrow, Enter", keys,
       [](RealCity& g) {
         g.test.tap(Key::right);
         g.test.tap(Key::return_key);
       },
       HandlingStyle::classic},
      {"the pad's A", pad, [](RealCity& g) { g.test.tap(GamepadButton::a); }, HandlingStyle::assisted},
      {"a click on CLASSIC", mouse, [](RealCity& g) { g.click("HandlingClassicButton"); }, HandlingStyle::classic},
      {"a click on ASSISTED", mouse, [](RealCity& g) { g.click("HandlingAssistedButton"); }, HandlingStyle::assisted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealCity fresh;
    fresh.world.app().set_interactive(true);
    fresh.load();
    fresh.frame();
    c.reach(fresh);
    fresh.seconds(3.1F);
    ASSERT_TRUE(fresh.shown("HandlingQuestion"));
    c.answer(fresh);
    EXPECT_FALSE(fresh.shown("HandlingQuestion"));
    EXPECT_EQ(fresh.world.time().time_scale(), 1.0F);
    EXPECT_EQ(fresh.stored("Settings.Handling"), static_cast<int>(c.style));
    EXPECT_EQ(PlayerSettings::of(fresh.world).handling(), c.style);
    EXPECT_FALSE(fresh.world.ui().navigation()) << "in flight the keys fly again";
  }
}

TEST_F(HandlingQuestionTest, AStoredStyleIsNeverAskedFor) {
  start(true);
  fly();
  ASSERT_TRUE(asked());
  game.click("HandlingAssistedButton");
  // The next flight of the same run.
  game.escape();
  ASSERT_TRUE(game.shown("Quit_Panel")) << "in flight Escape asks to quit";
  game.click("QuitNoButton");
  game.ui->ResetScene();
  game.frame();
  fly();
  EXPECT_FALSE(asked());

  // A style chosen on the command line (or the settings screen) before any flight.
  RealCity chosen;
  chosen.world.app().set_interactive(true);
  ASSERT_TRUE(PlayerSettings::of(chosen.world).set(Setting::handling, 0));
  chosen.load();
  chosen.frame();
  chosen.click("GarageButton");
  chosen.click("PlayButton");
  chosen.seconds(3.1F);
  EXPECT_FALSE(chosen.shown("HandlingQuestion"));
  EXPECT_EQ(chosen.world.time().time_scale(), 1.0F);
}

}  // namespace
