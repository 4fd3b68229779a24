/*
 * Drives the canvas controller of a test city and checks the tutorial and the rating prompt. The
 * tutorial tests start it with TutorialPlay, advance game time and compare snapshots taken by view
 * with the snapshot that step builds for an expected step. The rating tests call the completion
 * handlers and follow the stored counter, the prompt panel, the opened links and the played
 * sounds. Each test builds its own city and runs one frame first, so that start-up is over before
 * anything is pressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/city.h"

namespace {

using support::City;

// What the tutorial shows: the message and which of the four highlights are on.
struct TutorialView {
  bool tutorial_shown;
  bool box_shown;
  std::string text;
  std::vector<bool> highlights;
  // One EXPECT_EQ on two views compares the visibility flags, the message and all four highlights
  // together.
  bool operator==(const TutorialView&) const = default;
};

// Entry 0 of TutorialObjects is the message box, whose first child carries the text; entries 1 to
// 4 are the highlights. The list therefore needs at least five entries, and the box needs a child
// with a Text component.
TutorialView view(City& c) {
  const canvas_handler& ui = *c.ui;
  const engine::GameObject& box = *ui.TutorialObjects[0];
  TutorialView v{c.named("Tutorial").active_self(), box.active_self(),
                 box.transform().child(0).game_object().get_component<engine::Text>()->text, {}};
  for (int i = 1; i <= 4; ++i) v.highlights.push_back(ui.TutorialObjects[static_cast<std::size_t>(i)]->active_self());
  return v;
}

// Compared character by character with the text on screen, so any change of wording, spacing or
// spelling there must be repeated here.
const std::vector<std::string> kSteps = {
    "Use the ' vertical left control' to take off and take some altitutde.",
    "Use the 'horizontal left control' to strafe.",
    "Use the 'horizontal right control' to turn left and right.",
    "Use the 'vertical right control' to go forward and backward.",
};

// Builds the expected view for a step counted from 0 to 3. For example, step(2) holds the third
// message and the highlights off, off, on, off.
TutorialView step(int i) {
  std::vector<bool> on(4, false);
  on[static_cast<std::size_t>(i)] = true;
  return {true, true, kSteps[static_cast<std::size_t>(i)], on};
}

TEST(Prompts, TutorialStepsEveryThreeSecondsAndHoldsWhilePaused) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.TutorialPlay();
  EXPECT_EQ(view(city), step(0));
  // The extra tenth of a second puts each later check just past a change: the runs of 3.0 seconds
  // further down end near 6.1, 9.1 and 12.1 seconds of tutorial time.
  city.world.run_seconds(3.1F);
  EXPECT_EQ(view(city), step(1));

  // The pause screen hides the tutorial and holds its step; resuming brings that step back.
  ui.Pause_Resume();
  // Ten seconds would cover three more steps if the tutorial kept counting behind the pause
  // screen.
  city.world.run_seconds(10.0F);
  TutorialView hidden = step(1);
  hidden.tutorial_shown = false;
  EXPECT_EQ(view(city), hidden);
  ui.Pause_Resume();
  city.frame();
  EXPECT_EQ(view(city), step(1));

  city.world.run_seconds(3.0F);
  EXPECT_EQ(view(city), step(2));
  city.world.run_seconds(3.0F);
  EXPECT_EQ(view(city), step(3));
  city.world.run_seconds(3.0F);
  // After the fourth step the tutorial, its box and every highlight must be off. The text is left
  // out of the check because it no longer matters.
  const TutorialView done = view(city);
  EXPECT_FALSE(done.tutorial_shown);
  EXPECT_FALSE(done.box_shown);
  EXPECT_EQ(done.highlights, std::vector<bool>(4, false));
}

TEST(Prompts, TutorialStepsAsideForEveryScreenThatTakesOverAndComesBackAfter) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.TutorialPlay();
  city.frame();
  // Pointers to members let one loop treat six different panels alike: ui.*field picks the
  // reference, and the star in front of it gives the panel object.
  const std::vector<canvas_handler::ObjectRef canvas_handler::*> screens = {
      &canvas_handler::Quit_Panel,     &canvas_handler::Missions_Panel,    &canvas_handler::M_complete_Panel,
      &canvas_handler::M_failed_Panel, &canvas_handler::RespawnAfterCrash, &canvas_handler::Rate_us_popup_panel};
  for (const auto field : screens) {
    engine::GameObject& screen = *(ui.*field);
    // The panel is switched on directly, not through its button, so the controller has to notice
    // it during the next frame.
    screen.set_active(true);
    city.frame();
    EXPECT_FALSE(city.named("Tutorial").active_self()) << screen.name() << " hides the tutorial";
    screen.set_active(false);
    city.frame();
    EXPECT_TRUE(city.named("Tutorial").active_self()) << screen.name() << " gives it back";
  }
  // Its end stays the end: nothing brings a finished tutorial back.
  city.world.run_seconds(12.5F);
  // Four steps of three seconds end at 12 seconds, so 12.5 seconds is past the end.
  EXPECT_FALSE(city.named("Tutorial").active_self());
  // The first call opens the quit confirmation and the second closes it, which would bring an
  // unfinished tutorial back.
  ui.Quit();
  ui.Quit();
  city.frame();
  EXPECT_FALSE(city.named("Tutorial").active_self());
}

// The first four calls raise the stored count from 1 to 4. The fifth shows the prompt and leaves
// the count at 4, so a sixth call changes nothing. Closing writes 0, and the second round shows
// that the cycle starts over.
TEST(Prompts, RatePromptAtTheFifthCountedCompletionUntilClosed) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  const auto prompt = [&] { return City::shown(ui.Rate_us_popup_panel); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 1; i <= 4; ++i) {
      ui.Rate_us_popup();
      EXPECT_EQ(city.store("Game Won"), i);
      EXPECT_FALSE(prompt());
    }
    ui.Rate_us_popup();
    EXPECT_TRUE(prompt());
    ui.Rate_us_popup();
    EXPECT_EQ(city.store("Game Won"), 4);
    ui.close_Rate_us_popup();
    EXPECT_FALSE(prompt());
    EXPECT_EQ(city.store("Game Won"), 0);
  }
  // A count the game never writes does nothing.
  city.store("Game Won", 7);
  ui.Rate_us_popup();
  EXPECT_FALSE(prompt());
  EXPECT_EQ(city.store("Game Won"), 7);
  // Closing plays no click.
  EXPECT_TRUE(city.sounds().empty());
}

// A completion counts towards the prompt until the rating link is followed, and never after.
TEST(Prompts, RatingLinkStopsThePromptForGood) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  // Sets mission_continue before each call, so that every completion starts from the same state.
  const auto complete = [&] {
    ui.mission_continue = true;
    ui.Mission_Completed_Fn();
  };
  // From 3, the first completion makes 4 and the second brings up the prompt.
  city.store("Game Won", 3);
  complete();
  EXPECT_EQ(city.store("Game Won"), 4);
  complete();
  ASSERT_TRUE(City::shown(ui.Rate_us_popup_panel));
  ui.RateUs();
  EXPECT_FALSE(City::shown(ui.Rate_us_popup_panel));
  EXPECT_EQ(city.store("Stop Popup"), 1);
  EXPECT_EQ(city.opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.Tolvane.Fenlock"}));
  // The whole list is compared, so neither completion may have added a sound of its own.
  EXPECT_EQ(city.sounds(), (std::vector<std::string>{"btn_click"}));

  city.store("Game Won", 0);
  complete();
  EXPECT_EQ(city.store("Game Won"), 0) << "rated: completions no longer count";
  // A count of 4 would bring up the prompt on the next completion if the rating had not been
  // stored.
  city.store("Game Won", 4);
  complete();
  EXPECT_FALSE(City::shown(ui.Rate_us_popup_panel));
}

TEST(Prompts, BlackScreenOff) {
  City city;
  city.frame();
  city.ui->Black_screen_off();
  EXPECT_FALSE(City::shown(city.ui->blackScreen));
}

}  // namespace
