// The tuning overlay: its rows, the frame-rate figure, the refused interval, and showing it
// without changing anything until the player moves a control. Also the key that shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/ui/gui.h"
#include "render/tuning_overlay.h"
#include "render/mirror_reflection.h"
#include "support/test_world.h"

namespace {

using engine::GuiCall;
using engine::GuiKind;
using engine::Vec4;

/// A player at the overlay: scroll bars and toggles by their order in the frame, set to a value
/// once; everything else goes back as it came.
class PlayerGui final : public engine::GuiBackend {
 public:
  void label(const engine::GuiRect& /*rect*/, std::string_view /*text*/, const engine::GuiStyle& /*style*/) override {}
  bool button(const engine::GuiRect& /*rect*/, std::string_view /*label*/) override { return false; }
  float horizontal_scrollbar(const engine::GuiRect& /*rect*/, float value, float /*thumb*/, float /*min*/,
                             float /*max*/) override {
    // The index moves on even when no move is waiting, so each number stays tied to the same bar
    // in drawing order.
    return take(scroll_moves, scroll_index++, value);
  }
  bool toggle(const engine::GuiRect& /*rect*/, bool value, std::string_view /*label*/) override {
    // Toggles share the float map's code: true travels as 1 and false as 0, and the cut at 0.5
    // turns the answer back into a bool.
    return take(toggle_moves, toggle_index++, value ? 1.0F : 0.0F) > 0.5F;
  }
  // Without this restart the first bar of the second frame would be number 6, after the six bars
  // of the first, and moves would miss their controls.
  void begin_frame(const engine::GuiRect& /*screen*/) override {
    scroll_index = 0;
    toggle_index = 0;
  }

  std::map<int, float> scroll_moves;
  std::map<int, float> toggle_moves;

 private:
  // A stored move is handed out once and then erased. From the next frame on the control returns
  // the value it was given, so a setting that lasts must have been stored by the overlay.
  static float take(std::map<int, float>& moves, int index, float value) {
    const auto it = moves.find(index);
    if (it == moves.end()) return value;
    const float moved = it->second;
    moves.erase(it);
    return moved;
  }
  int scroll_index = 0;
  int toggle_index = 0;
};

class TuningOverlayTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& sun = t.world.create_object("Sun");
    light = &sun.add_component<engine::Light>();
    light->set_color({1.0F, 0.96F, 0.9F, 1.0F});
    engine::GameObject& view = t.world.create_object("View");
    view.set_tag("MainCamera");
    view.transform().set_position({0.0F, 10.0F, -20.0F});
    view.add_component<engine::Camera>();
    material = std::make_shared<engine::Material>("RotorCity/Water");
    material->set_float("_ReflectionIntensity", 0.35F);
    material->set_float("_ShoreLineIntensity", 1.0F);
    engine::GameObject& water = t.world.create_object("Water");
    water.add_component<engine::MeshRenderer>(material);
    mirror = &water.add_component<MirrorReflection>();
  }

  FrameCount& add_overlay(bool shown = true) {
    engine::GameObject& o = t.world.create_object("Overlay");
    // The scope lasts until the function returns, so the overlay is added, wired and shown or
    // hidden all within it. The mirror is left unset on purpose, as the overlay finds that by
    // itself.
    const engine::World::BuildScope scope(t.world);
    overlay = &o.add_component<FrameCount>();
    overlay->directLight = light;
    overlay->oceanMat = material;
    overlay->set_enabled(shown);
    return *overlay;
  }
  // The calls of the latest frame only, so the list is empty once a frame has passed with the
  // overlay hidden.
  [[nodiscard]] const std::vector<GuiCall>& calls() const { return t.world.gui().calls(); }

  support::TestWorld t;
  engine::Light* light = nullptr;
  std::shared_ptr<engine::Material> material;
  MirrorReflection* mirror = nullptr;
  FrameCount* overlay = nullptr;
};

TEST_F(TuningOverlayTest, DrawsItsRowsTopToBottom) {
  add_overlay();
  t.frame();
  struct Row {
    GuiKind kind;
    std::string label;
    float min = 0.0F;
    float max = 0.0F;
    float thumb = 0.0F;
  };
  // A scroll bar has no text of its own; its caption is the label row before it. The toggle
  // carries its caption itself. Ranges left at zero belong to rows that have none.
  const std::vector<Row> rows{
      {GuiKind::label, "frame:1"},
      {GuiKind::label, "press w,s,a,d to move."},
      {GuiKind::label, "press UpArrow,LeftArrow,RightArrow,DownArrow to rotate."},
      {GuiKind::label, "light red"},
      {GuiKind::horizontal_scrollbar, "", 0.0F, 1.0F, 0.1F},
      {GuiKind::label, "light green"},
      {GuiKind::horizontal_scrollbar, "", 0.0F, 1.0F, 0.1F},
      {GuiKind::label, "light blue"},
      {GuiKind::horizontal_scrollbar, "", 0.0F, 1.0F, 0.1F},
      {GuiKind::label, "Shore line intensity:"},
      {GuiKind::horizontal_scrollbar, "", 0.0F, 5.0F, 0.2F},
      {GuiKind::label, "alpha:"},
      {GuiKind::horizontal_scrollbar, "", 0.0F, 1.0F, 0.1F},
      {GuiKind::toggle, "Mirror reflection"},
      {GuiKind::label, "Reflection intensity:"},
      {GuiKind::horizontal_scrollbar, "", 0.0F, 1.0F, 0.1F},
  };
  // This has to stop the test on a mismatch, because the loop below indexes the calls by row
  // number.
  ASSERT_EQ(calls().size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const GuiCall& c = calls()[i];
    EXPECT_EQ(c.kind, rows[i].kind) << i;
    EXPECT_EQ(c.label, rows[i].label) << i;
    if (c.kind != GuiKind::horizontal_scrollbar) continue;
    EXPECT_FLOAT_EQ(c.range_min, rows[i].min) << i;
    EXPECT_FLOAT_EQ(c.range_max, rows[i].max) << i;
    EXPECT_FLOAT_EQ(c.thumb_size, rows[i].thumb) << i;
    EXPECT_FLOAT_EQ(c.rect.width, 200.0F) << i;
  }
  EXPECT_EQ(calls()[0].font_size, 25);
  EXPECT_EQ(calls()[1].font_size, 0);
  // Top to bottom from the corner.
  EXPECT_FLOAT_EQ(calls()[0].rect.x, 0.0F);
  EXPECT_FLOAT_EQ(calls()[0].rect.y, 0.0F);
  EXPECT_GT(calls()[1].rect.y, calls()[0].rect.y);
}

TEST_F(TuningOverlayTest, MeasuresFramesPerIntervalFromTheFirstFrame) {
  add_overlay();
  const float dt = 1.0F / 30.0F;
  t.world.step_frame(dt);
  // The first measurement, at start, counts the frames so far.
  EXPECT_FLOAT_EQ(overlay->frameCount, 1.0F);
  // 31 steps of 1/30 s last about 1.03 s, enough to complete one more interval. The figure is the
  // frames within that interval, 30, and not a running total, which would be higher by now.
  for (int i = 0; i < 31; ++i) t.world.step_frame(dt);
  EXPECT_FLOAT_EQ(overlay->frameCount, 30.0F);
  EXPECT_EQ(calls()[0].label, "frame:30");

  // The figure is set by hand and the single step that follows completes no interval, so the label
  // shows it as it stands. A fraction is printed as one, while a whole number has no decimals.
  overlay->intevalTime = 2.0F;
  overlay->frameCount = 29.5F;
  t.world.step_frame(dt);
  EXPECT_EQ(calls()[0].label, "frame:29.5");
}

TEST_F(TuningOverlayTest, AnIntervalThatIsNoTimeIsRefused) {
  // NaN fails every ordered comparison, so a check that only asked whether the interval is at or
  // below zero would let it through.
  for (float interval : {0.0F, -1.0F, std::numeric_limits<float>::quiet_NaN()}) {
    // Each interval gets a fresh world, so a message logged for one case cannot satisfy the next.
    support::TestWorld w;
    auto& o = w.world.create_object("Overlay").add_component<FrameCount>();
    o.intevalTime = interval;
    w.frames(3);
    EXPECT_TRUE(w.log().contains(FrameCount::kBadInterval)) << interval;
    EXPECT_FALSE(o.is_invoking(FrameCount::kTimerName)) << interval;
    EXPECT_FLOAT_EQ(o.frameCount, 0.0F);
  }
}

TEST_F(TuningOverlayTest, ShowingTheOverlayChangesNothingUntilAControlMoves) {
  // The mirror runs alone first, which gives a known level of 200 before the overlay exists.
  t.frames(2);
  ASSERT_EQ(material->shader().maximum_lod(), 200);
  add_overlay(false);
  t.frames(2);
  EXPECT_TRUE(calls().empty());
  overlay->set_enabled(true);
  t.frames(3);
  EXPECT_FALSE(calls().empty());
  EXPECT_EQ(light->color(), (Vec4{1.0F, 0.96F, 0.9F, 1.0F}));
  EXPECT_FLOAT_EQ(mirror->alpha, 1.0F);
  EXPECT_EQ(material->shader().maximum_lod(), 200);
  EXPECT_FLOAT_EQ(material->get_float("_ReflectionIntensity"), 0.35F);
  EXPECT_FLOAT_EQ(material->get_float("_ShoreLineIntensity"), 1.0F);

  // Scroll bars in order: red, green, blue, shore line, alpha, reflection intensity.
  PlayerGui player;
  t.world.gui().set_backend(&player);
  // Green and blue, bars 1 and 2, get no move and must come back exactly as they were. An alpha of
  // 0.4 is below full, so the level goes from 200 to 250.
  player.scroll_moves = {{0, 0.5F}, {3, 2.0F}, {4, 0.4F}, {5, 0.8F}};
  // The moves are used up in the first frame; the second shows that the new values hold without
  // them.
  t.frames(2);
  EXPECT_EQ(light->color(), (Vec4{0.5F, 0.96F, 0.9F, 1.0F}));
  EXPECT_FLOAT_EQ(material->get_float("_ShoreLineIntensity"), 2.0F);
  EXPECT_FLOAT_EQ(mirror->alpha, 0.4F);
  EXPECT_EQ(material->shader().maximum_lod(), 250);
  EXPECT_FLOAT_EQ(material->get_float("_ReflectionIntensity"), 0.8F);

  // The toggle turns reflections off; the intensity row goes with it.
  player.toggle_moves = {{0, 0.0F}};
  t.frame();
  EXPECT_FALSE(mirror->enableMirrorReflection);
  // The row drops out in the same frame the toggle is moved, which leaves the toggle as the last
  // call.
  EXPECT_EQ(calls().back().kind, GuiKind::toggle);
  t.frame();
  // Alpha is still 0.4 from the earlier move, so turning reflections off gives 150 and not the 100
  // of a full alpha.
  EXPECT_EQ(material->shader().maximum_lod(), 150);
  t.world.gui().set_backend(nullptr);
}

TEST_F(TuningOverlayTest, RowsForMissingObjectsAreLeftOut) {
  auto& bare = t.world.create_object("Bare").add_component<FrameCount>();
  // The overlay found the fixture's mirror by itself, so it has to be taken away here. Light and
  // material were never set, which leaves the frame figure and the two lines of key hints.
  bare.mirrorReflection.reset();
  t.frame();
  ASSERT_EQ(calls().size(), 3U);
  EXPECT_EQ(calls()[2].label, "press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
}

TEST_F(TuningOverlayTest, FindsTheMirrorAndKeysShowItAndWorkItsToggle) {
  FrameCount& o = add_overlay(false);
  // Checked before any frame and with the overlay hidden, so finding the mirror does not depend on
  // it being shown.
  EXPECT_EQ(o.mirrorReflection.get(), mirror);
  auto& key = t.world.create_object("Key").add_component<TuningOverlayKey>();
  key.overlay = o;
  t.tap(engine::Key::f3);
  EXPECT_TRUE(o.enabled());
  t.frame();
  EXPECT_FALSE(calls().empty());
  t.tap(engine::Key::f4);
  EXPECT_FALSE(mirror->enableMirrorReflection);
  t.tap(engine::Key::f4);
  EXPECT_TRUE(mirror->enableMirrorReflection);
  t.tap(engine::Key::f3);
  EXPECT_FALSE(o.enabled());
  t.frame();
  EXPECT_TRUE(calls().empty());
  // Hidden, the overlay's toggle key does nothing.
  t.tap(engine::Key::f4);
  // The previous taps left reflections on, so a key that still worked while the overlay is hidden
  // would turn them off here.
  EXPECT_TRUE(mirror->enableMirrorReflection);
}

}  // namespace
