// The city's touch controls under the three on-screen controls modes: drawn or not, and always
// working, also when unseen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "flight/control_input.h"
#include "flight/player_settings.h"
#include "support/real_city.h"

namespace {

using support::RealCity;

const std::vector<std::string> kControls = {"ThrottleUp", "ThrottleDown", "StrafeLeft", "StrafeRight", "Joystick"};

class TouchControlsTest : public ::testing::Test {
 protected:
  /// The city in flight with the on-screen controls setting at `mode`.
  void fly(OnScreenControls mode) {
    city.load();
    PlayerSettings::of(city.world).set(Setting::onscreen_controls, static_cast<int>(mode));
    city.frame();
    city.ui->Play();
    city.seconds(3.1F);
  }
  /// Every graphic of the control and of its children is drawn (or none is).
  [[nodiscard]] bool drawn(const std::string& name) const {
    bool any = false;
    bool all = true;
    visit(city.named(name), any, all);
    EXPECT_EQ(any, all) << name << " is drawn in part";
    return all;
  }
  [[nodiscard]] bool all_drawn() const {
    return std::ranges::all_of(kControls, [this](const std::string& c) { return drawn(c); });
  }
  [[nodiscard]] bool none_drawn() const {
    return std::ranges::none_of(kControls, [this](const std::string& c) { return drawn(c); });
  }
  /// A finger (or the mouse) down at the middle of `name` and up again.
  void touch(const std::string& name, engine::PointerAction action) {
    const engine::GameObject* target = &city.named(name);
    for (const engine::UiElement& e : city.world.ui().layout()) {
      if (e.object != target) continue;
      city.test.input().state.pointer_events.push_back({action, 1, (e.rect.min + e.rect.max) * 0.5F, ""});
      city.frame();
      return;
    }
    ADD_FAILURE() << name << " is not laid out";
  }
  [[nodiscard]] bool climbing() const { return city.ui->Controls->speedUpkey; }

  static void visit(const engine::GameObject& o, bool& any, bool& all) {
    for (const engine::Graphic* g : o.get_components<engine::Graphic>()) {
      any = any || g->drawn;
      all = all && g->drawn;
    }
    for (const engine::Transform* child : o.transform().children()) visit(child->game_object(), any, all);
  }

  RealCity city;
};

TEST_F(TouchControlsTest, AutoHidesThemUntilAFingerLandsOnOneThenKeepsThemForTheRun) {
  fly(OnScreenControls::automatic);
  EXPECT_TRUE(none_drawn());
  EXPECT_TRUE(city.shown("ThrottleUp")) << "hidden by not drawing, never by switching off";

  // A script's named press works the control and reveals nothing.
  city.press("ThrottleUp");
  EXPECT_TRUE(climbing());
  city.release("ThrottleUp");
  EXPECT_TRUE(none_drawn());

  // A press elsewhere on the screen reveals nothing either.
  touch("AltitudeBox", engine::PointerAction::down);
  touch("AltitudeBox", engine::PointerAction::up);
  EXPECT_TRUE(none_drawn());

  // A finger on the unseen control both works it and brings them all out.
  touch("ThrottleUp", engine::PointerAction::down);
  EXPECT_TRUE(climbing());
  EXPECT_TRUE(all_drawn());
  touch("ThrottleUp", engine::PointerAction::up);
  EXPECT_FALSE(climbing());
  EXPECT_TRUE(all_drawn());

  // The rest of the run: a new city (Home loads the scene again) keeps them out.
  city.ui->Home();
  city.frame();
  city.ui = canvas_handler::instance(city.world);
  city.frame();
  EXPECT_TRUE(all_drawn());
}

TEST_F(TouchControlsTest, AFingerOnTheJoystickRevealsThemToo) {
  fly(OnScreenControls::automatic);
  touch("Joystick", engine::PointerAction::down);
  EXPECT_TRUE(all_drawn());
}

TEST_F(TouchControlsTest, NeverKeepsThemHiddenButWorkingAndAlwaysDrawsThem) {
  fly(OnScreenControls::never);
  EXPECT_TRUE(none_drawn());
  touch("ThrottleUp", engine::PointerAction::down);
  EXPECT_TRUE(climbing());
  touch("ThrottleUp", engine::PointerAction::up);
  EXPECT_TRUE(none_drawn());

  // A change of the setting acts at once.
  PlayerSettings::of(city.world).set(Setting::onscreen_controls, static_cast<int>(OnScreenControls::always));
  EXPECT_TRUE(all_drawn());
  PlayerSettings::of(city.world).set(Setting::onscreen_controls, static_cast<int>(OnScreenControls::automatic));
  EXPECT_TRUE(none_drawn()) << "nothing revealed them in this run";
}

TEST_F(TouchControlsTest, TheTutorialsHighlightsGoWithTheControlsItsMessageStays) {
  // A fresh store: the first flight runs the tutorial, its first highlight on the climb control.
  fly(OnScreenControls::automatic);
  ASSERT_TRUE(city.shown("HighlightThrottle"));
  EXPECT_FALSE(drawn("HighlightThrottle")) << "no highlight on an unseen control";
  EXPECT_TRUE(drawn("TutorialBox"));
  touch("ThrottleUp", engine::PointerAction::down);
  touch("ThrottleUp", engine::PointerAction::up);
  EXPECT_TRUE(drawn("HighlightThrottle"));
  EXPECT_TRUE(drawn("TutorialBox"));
}

}  // namespace
