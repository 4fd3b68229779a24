#include <gtest/gtest.h>

#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"
#include "platform/text_animation.h"

namespace {

using engine::World;
using platform::TextAnimation;

// Ten characters a second and quarter-second frames: every reading is exact.
struct TextAnimationTest : ::testing::Test {
  World w;
  engine::GameObject& obj = w.create_object("GarageText");
  engine::Text& label = obj.add_component<engine::Text>();
  TextAnimation& anim = [this]() -> TextAnimation& {
    auto& a = obj.add_component<TextAnimation>();
    a.characters_per_second = 10.0F;
    return a;
  }();
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step_frame(0.25F);
  }
};

TEST_F(TextAnimationTest, RevealsOverScaledTimeAndFreezesWhilePaused) {
  anim.set_text("Need more coins.");
  EXPECT_EQ(anim.shown_text(), "Need more coins.");
  EXPECT_FALSE(anim.is_playing());

  anim.play_from_first_action();
  EXPECT_EQ(anim.shown_text(), "");
  EXPECT_EQ(label.text, "");
  frames(1);
  EXPECT_EQ(anim.shown_text(), "Ne");
  EXPECT_EQ(label.text, "Ne");

  w.time().set_time_scale(0.0F);
  frames(8);
  EXPECT_EQ(anim.shown_text(), "Ne");
  EXPECT_TRUE(anim.is_playing());

  w.time().set_time_scale(1.0F);
  frames(1);
  EXPECT_EQ(anim.shown_text(), "Need ");
  frames(6);
  EXPECT_EQ(anim.shown_text(), "Need more coins.");
  EXPECT_EQ(label.text, "Need more coins.");
  EXPECT_FALSE(anim.is_playing());
}

TEST_F(TextAnimationTest, DelayRestartAndWholeCharacters) {
  anim.set_text("Héli copter");
  anim.play_from_first_action(0.5F);
  frames(2);
  EXPECT_EQ(anim.shown_text(), "");
  frames(1);
  // Two characters, three bytes: the accented letter is never cut in half.
  EXPECT_EQ(anim.shown_text(), "Hé");

  // Playing again starts over from nothing.
  anim.play_from_first_action();
  EXPECT_EQ(anim.shown_text(), "");
  frames(1);
  EXPECT_EQ(anim.shown_text(), "Hé");

  // A new text mid-way shows whole and ends the animation.
  anim.set_text("Select the helicopter to fly");
  frames(1);
  EXPECT_EQ(label.text, "Select the helicopter to fly");
  EXPECT_FALSE(anim.is_playing());
}

}  // namespace
