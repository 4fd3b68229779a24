/*
 * Checks the immediate-mode Gui: drawing code runs in a component's on_gui during a frame, and
 * each accepted call is placed in a layout, recorded, and answered with a value the caller stores.
 * Without a backend the answers are the values passed in, kept within range; with one, the
 * backend's answers come back through the same calls. The tests step a World frame by frame and
 * read the record from calls().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Runs the given drawing code as its on_gui.
class Overlay : public Component {
 public:
  explicit Overlay(std::function<void(Gui&)> draw) : draw_(std::move(draw)) {}
  void on_gui() override { draw_(world().gui()); }

 private:
  std::function<void(Gui&)> draw_;
};

// A user who drags every scroll bar to its top, flips every toggle and clicks "Go".
class EagerUser : public GuiBackend {
 public:
  void label(const GuiRect& /*rect*/, std::string_view /*text*/, const GuiStyle& /*style*/) override {}
  float horizontal_scrollbar(const GuiRect& /*rect*/, float /*value*/, float /*thumb*/, float /*min*/,
                             float max) override {
    // This asks for more than the bar allows; Gui cuts the answer to max minus the thumb.
    return max;
  }
  bool toggle(const GuiRect& /*rect*/, bool value, std::string_view /*label*/) override { return !value; }
  bool button(const GuiRect& /*rect*/, std::string_view label) override { return label == "Go"; }
};

struct Tuning {
  float alpha = 0.7F;
  bool mirror = true;
  bool pressed = false;
};

// Each control takes the current value and returns the new one, so the result must be stored for a
// change to last. The five calls are recorded in this order, which the tests rely on when they
// index calls(): the scroll bar is 2, the toggle 3, the button 4.
void draw_tuning(Gui& gui, Tuning& t) {
  gui.label("frame:30", GuiStyle{25, Vec4{1.0F}});
  gui.label("alpha:");
  t.alpha = gui.horizontal_scrollbar(t.alpha, 0.1F, 0.0F, 1.0F, 200.0F);
  t.mirror = gui.toggle(t.mirror, "Mirror reflection");
  t.pressed = gui.button("Go");
}

TEST(Gui, RecordsCallsInAVerticalLayoutFromTheTopLeft) {
  World w;
  Tuning t;
  // The overlay keeps a reference to t, so what the controls return during the frame can be read
  // here afterwards.
  w.create_object("Overlay").add_component<Overlay>([&](Gui& gui) { draw_tuning(gui, t); });
  w.step_frame(0.02F);

  const auto& calls = w.gui().calls();
  ASSERT_EQ(calls.size(), 5U);
  EXPECT_EQ(calls[0].kind, GuiKind::label);
  EXPECT_EQ(calls[0].label, "frame:30");
  EXPECT_EQ(calls[0].font_size, 25);
  EXPECT_EQ(calls[2].kind, GuiKind::horizontal_scrollbar);
  EXPECT_FLOAT_EQ(calls[2].value, 0.7F);
  EXPECT_FLOAT_EQ(calls[2].thumb_size, 0.1F);
  EXPECT_FLOAT_EQ(calls[2].rect.width, 200.0F);
  EXPECT_EQ(calls[3].kind, GuiKind::toggle);
  EXPECT_EQ(calls[3].label, "Mirror reflection");
  // A toggle's state is recorded as a number, 1 for on.
  EXPECT_FLOAT_EQ(calls[3].value, 1.0F);
  EXPECT_EQ(calls[4].kind, GuiKind::button);

  // Headless, nothing changes hands.
  EXPECT_FLOAT_EQ(t.alpha, 0.7F);
  EXPECT_TRUE(t.mirror);
  EXPECT_FALSE(t.pressed);

  EXPECT_FLOAT_EQ(calls[0].rect.x, 0.0F);
  EXPECT_FLOAT_EQ(calls[0].rect.y, 0.0F);
  EXPECT_FLOAT_EQ(calls[1].rect.width, 1280.0F);  // full width of the default screen
  // Starts at 1 because each call is compared with the one before it: it must begin at or below
  // that one's bottom edge.
  for (std::size_t i = 1; i < calls.size(); ++i) {
    EXPECT_FLOAT_EQ(calls[i].rect.x, 0.0F);
    EXPECT_GE(calls[i].rect.y, calls[i - 1].rect.y + calls[i - 1].rect.height);
  }

  // The next frame starts afresh at the top.
  w.step_frame(0.02F);
  // Still 5 and not 10: the record holds the last frame's calls only.
  EXPECT_EQ(w.gui().calls().size(), 5U);
  EXPECT_FLOAT_EQ(w.gui().calls()[0].rect.y, 0.0F);
}

TEST(Gui, BackendAnswersReachTheCallerAndScrollBarsStopAtMaxMinusThumb) {
  World w;
  EagerUser user;
  // Gui is given a plain pointer, so user has to exist for as long as it is set.
  w.gui().set_backend(&user);
  Tuning t;
  w.create_object("Overlay").add_component<Overlay>([&](Gui& gui) { draw_tuning(gui, t); });
  w.step_frame(0.02F);
  // The backend answers 1.0, and the 0.1 thumb leaves 0.9 as the highest position. The same cut
  // value is recorded as the result.
  EXPECT_FLOAT_EQ(t.alpha, 0.9F);
  EXPECT_FALSE(t.mirror);
  EXPECT_TRUE(t.pressed);
  EXPECT_FLOAT_EQ(w.gui().calls()[2].result, 0.9F);
  w.gui().set_backend(nullptr);

  // A value out of range is shown, and handed back, within it.
  t.alpha = 1.3F;
  w.step_frame(0.02F);
  EXPECT_FLOAT_EQ(t.alpha, 0.9F);
}

TEST(Gui, AreasOffsetTheLayoutAndCallsOutsideOnGuiAreRefused) {
  World w;
  w.create_object("Overlay").add_component<Overlay>([](Gui& gui) {
    gui.begin_area(GuiRect{100.0F, 50.0F, 300.0F, 200.0F});
    gui.label("inside");
    gui.label("below");
    gui.end_area();
    gui.label("outside");
  });
  w.step_frame(0.02F);
  const auto& calls = w.gui().calls();
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_FLOAT_EQ(calls[0].rect.x, 100.0F);
  EXPECT_FLOAT_EQ(calls[0].rect.y, 50.0F);
  // Inside an area a label takes the area's width, not the screen's.
  EXPECT_FLOAT_EQ(calls[0].rect.width, 300.0F);
  EXPECT_FLOAT_EQ(calls[1].rect.y, 50.0F + Gui::kLineHeight + Gui::kSpacing);
  // The area's two lines do not push the outer layout down: after end_area the next label starts
  // at the top left.
  EXPECT_FLOAT_EQ(calls[2].rect.x, 0.0F);
  EXPECT_FLOAT_EQ(calls[2].rect.y, 0.0F);

  // The frame is over, so the toggle returns the value it was given, adds nothing to the record
  // and logs the refusal.
  EXPECT_TRUE(w.gui().toggle(true, "late"));
  EXPECT_EQ(w.gui().calls().size(), 3U);
  EXPECT_TRUE(w.log().contains("GUI: call outside on_gui ignored"));
}

}  // namespace
}  // namespace engine
