#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"
#include "platform/touch_joystick.h"
#include "support/compare.h"
#include "support/test_world.h"

namespace {

using engine::Vec2;
using platform::TouchJoystick;

// A 200-pixel stick centred at (200, 200) on a canvas at scale 1: the default radius is 100.
struct TouchJoystickTest : ::testing::Test {
  // Members initialise in declaration order and each one uses those above it: world, canvas, base,
  // knob, then the stick. Moving one up would read a reference that is not bound yet.
  support::TestWorld t;
  engine::World& w = t.world;
  engine::ManualInputBackend& input = t.input();
  engine::GameObject& canvas_obj = w.create_object("Canvas");
  engine::Canvas& canvas = canvas_obj.add_component<engine::Canvas>();
  // Size 200 around (200, 200) covers 100 to 300 on both axes; the tests choose points inside or
  // outside that square.
  engine::GameObject& base = ui_object("STC", canvas_obj, Vec2{200.0F}, Vec2{200.0F}, Vec2{0.0F});
  // Anchored at the middle of the base, so at rest the 40-pixel knob has its lower corner at (-20,
  // -20).
  engine::GameObject& knob_obj = ui_object("Knob", base, Vec2{40.0F}, Vec2{0.0F}, Vec2{0.5F});
  // The lambda sets the knob while the member is being initialised, so it is in place before any
  // frame runs.
  TouchJoystick& stick = [this]() -> TouchJoystick& {
    auto& s = base.add_component<TouchJoystick>();
    s.knob = knob_obj;
    return s;
  }();
  std::vector<Vec2> changes;

  // Takes size, position, anchor, while place() takes anchor, size, position; keep the two orders
  // apart when adding objects.
  engine::GameObject& ui_object(const char* name, engine::GameObject& parent, Vec2 size, Vec2 position, Vec2 anchor) {
    engine::GameObject& o = w.create_object(name, &parent.transform());
    o.add_component<engine::RectTransform>().place(anchor, size, position);
    o.add_component<engine::Image>();
    return o;
  }
  // Replaces the whole touch list, so there is at most one finger. Calling it again with the same
  // id is a drag; a new id is a new finger.
  void finger(int id, Vec2 at) { input.state.touches = {{id, at, false}}; }
  void lift() { input.state.touches.clear(); }
  Vec2 frame() {
    w.step_frame(0.02F);
    return stick.movement();
  }
};

TEST_F(TouchJoystickTest, VectorIsTheOffsetOverTheRadiusInsideTheUnitCircle) {
  struct Case {
    Vec2 down;
    Vec2 drag;
    Vec2 want;
  };
  const Vec2 c{200.0F};
  const std::vector<Case> cases = {
      {c + Vec2{50, 0}, c + Vec2{50, 0}, {0.5F, 0.0F}},
      {c + Vec2{0, -25}, c + Vec2{0, -25}, {0.0F, -0.25F}},
      {c + Vec2{20, 10}, c + Vec2{20, 10}, {0.2F, 0.1F}},
      {c + Vec2{-100, 0}, c + Vec2{-100, 0}, {-1.0F, 0.0F}},
      // Dragged out of the area the finger keeps the stick, which stays on the unit circle.
      {c + Vec2{10, 0}, c + Vec2{300, 0}, {1.0F, 0.0F}},
      {c + Vec2{10, 0}, c + Vec2{100, 100}, {0.70710678F, 0.70710678F}},
  };
  // Each case is a full press, drag and lift with the same id; the lift has to free the stick or
  // the next press would count as a drag. At (250, 200) the offset 50 over radius 100 gives 0.5;
  // at (300, 300) the offset (100, 100) is 141.4 long and is scaled to 0.7071 on each axis.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "drag to " << k.drag.x << ", " << k.drag.y);
    finger(4, k.down);
    frame();
    finger(4, k.drag);
    EXPECT_TRUE(support::near(frame(), k.want, 1e-5F));
    lift();
    EXPECT_TRUE(support::near(frame(), Vec2{0.0F}, 1e-5F));
    EXPECT_FALSE(stick.is_touched());
  }
}

TEST_F(TouchJoystickTest, ChangeCallbackFiresOnChangesAndOnceOnRelease) {
  stick.on_change.add([this](Vec2 v) { changes.push_back(v); });
  finger(1, Vec2{250, 200});
  frame();
  frame();
  finger(1, Vec2{200, 260});
  frame();
  lift();
  frame();
  frame();
  // Five frames give three calls: 50/100 on the first, 60/100 after the move, zero after the lift.
  // The two frames that repeat the previous vector add nothing.
  ASSERT_EQ(changes.size(), 3U);
  EXPECT_TRUE(support::near(changes[0], Vec2{0.5F, 0.0F}, 1e-5F));
  EXPECT_TRUE(support::near(changes[1], Vec2{0.0F, 0.6F}, 1e-5F));
  EXPECT_TRUE(support::near(changes[2], Vec2{0.0F, 0.0F}, 1e-5F));
}

TEST_F(TouchJoystickTest, OnlyAFingerGoingDownOnTheFreeAreaTakesTheStick) {
  // Down outside the area, then slid in: not ours.
  finger(2, Vec2{400, 200});
  frame();
  finger(2, Vec2{220, 200});
  EXPECT_TRUE(support::near(frame(), Vec2{0.0F}, 1e-5F));

  // A panel drawn over the stick keeps its fingers.
  lift();
  frame();
  engine::GameObject& top = w.create_object("Pause_Panel");
  top.add_component<engine::Canvas>().sort_order = 5;
  top.add_component<engine::Image>();
  finger(3, Vec2{220, 200});
  EXPECT_TRUE(support::near(frame(), Vec2{0.0F}, 1e-5F));
  lift();
  frame();
  w.destroy(top);
  frame();

  // The knob is part of the stick: a finger on it takes the stick, and the knob follows.
  finger(5, Vec2{200, 200});
  frame();
  finger(5, Vec2{250, 200});
  EXPECT_TRUE(support::near(frame(), Vec2{0.5F, 0.0F}, 1e-5F));
  const auto* knob_rect = knob_obj.get_component<engine::RectTransform>();
  EXPECT_TRUE(support::near(knob_rect->offset_min(), Vec2{30.0F, -20.0F}, 1e-5F));

  // Switching the canvas off lets go and recentres the knob.
  canvas.set_enabled(false);
  EXPECT_TRUE(support::near(frame(), Vec2{0.0F}, 1e-5F));
  EXPECT_TRUE(support::near(knob_rect->offset_min(), Vec2{-20.0F, -20.0F}, 1e-5F));
}

TEST_F(TouchJoystickTest, RadiusIsInReferencePixels) {
  stick.radius = 50.0F;
  w.ui().set_screen_size(Vec2{2560.0F, 1440.0F});
  // Scale 2: the stick spans 200 ... 600 with its centre at 400, and 50 reference pixels are 100.
  finger(1, Vec2{450, 400});
  // 450 - 400 is 50 screen pixels over a radius of 100, hence 0.5; a radius left unscaled would
  // give 1.
  EXPECT_TRUE(support::near(frame(), Vec2{0.5F, 0.0F}, 1e-5F));
}

TEST_F(TouchJoystickTest, OwnFingerDrivesItHeadless) {
  stick.on_change.add([this](Vec2 v) { changes.push_back(v); });
  // x 400 is outside the area, so this touch does not take the stick and reports no change.
  stick.touch_at(Vec2{400, 200});
  EXPECT_FALSE(stick.is_touched());
  stick.touch_at(Vec2{200, 230});
  // Read without a frame in between: touch_at() and, further down, release() take effect at once.
  EXPECT_TRUE(support::near(stick.movement(), Vec2{0.0F, 0.3F}, 1e-5F));
  // Once held, the finger may leave the area; 700 pixels below the centre is cut to length 1.
  stick.touch_at(Vec2{200, -500});
  EXPECT_TRUE(support::near(frame(), Vec2{0.0F, -1.0F}, 1e-5F));
  // It holds across frames until released; real fingers leave it alone meanwhile.
  finger(7, Vec2{250, 200});
  EXPECT_TRUE(support::near(frame(), Vec2{0.0F, -1.0F}, 1e-5F));
  stick.release();
  EXPECT_TRUE(support::near(stick.movement(), Vec2{0.0F}, 1e-5F));
  // One call each for 0.3, -1 and the zero on release.
  EXPECT_EQ(changes.size(), 3U);
}

// A reader in the physics step sees the finger of the same frame, whichever runs first.
struct PhysicsReader final : engine::Component {
  engine::Ref<TouchJoystick> stick;
  std::vector<Vec2> seen;
  void fixed_update() override { seen.push_back(stick->movement()); }
};

TEST_F(TouchJoystickTest, PhysicsStepReadsThisFramesTouch) {
  auto& reader = w.create_object("canvas_handler").add_component<PhysicsReader>();
  reader.stick = stick;
  finger(1, Vec2{300, 200});
  // No frame() comes between placing the finger and this step, so the reader gets 100/100 = 1 only
  // if the stick picks up touches for the physics step too.
  w.run_physics_steps(1);
  ASSERT_EQ(reader.seen.size(), 1U);
  EXPECT_TRUE(support::near(reader.seen[0], Vec2{1.0F, 0.0F}, 1e-5F));
}

TEST_F(TouchJoystickTest, AnUntouchedStickShowsTheGamepadAndAFingerWins) {
  input.state.stick = Vec2{0.6F, -0.8F};
  EXPECT_TRUE(support::near(frame(), Vec2{0.6F, -0.8F}, 1e-5F));
  // Length 5, so it is scaled to (0.6, 0.8); the pair before has length 1 and passes unchanged.
  input.state.stick = Vec2{3.0F, 4.0F};
  EXPECT_TRUE(support::near(frame(), Vec2{0.6F, 0.8F}, 1e-5F));
  // The pad still holds (3, 4) here, which shows that the finger takes precedence.
  finger(1, Vec2{150.0F, 200.0F});
  EXPECT_TRUE(support::near(frame(), Vec2{-0.5F, 0.0F}, 1e-5F));
  lift();
  // The pad must be cleared as well as the finger, or the stick would show it again.
  input.state.stick = Vec2{0.0F};
  EXPECT_TRUE(support::near(frame(), Vec2{0.0F}, 1e-5F));
}

TEST_F(TouchJoystickTest, AScriptedAxisMovesTheStick) {
  t.script("axis Horizontal 0.5\naxis Vertical -0.25\n");
  EXPECT_TRUE(support::near(frame(), Vec2{0.5F, -0.25F}, 1e-5F));
}

// The stick's area is the frame's one layout, and it follows a move of the base, a smaller screen
// or the base hidden at once: a finger going down right after takes the stick where it is now.
TEST_F(TouchJoystickTest, ItsAreaFollowsTheBaseAndTheScreenInTheSameFrame) {
  frame();
  ASSERT_TRUE(stick.layout().has_value());
  EXPECT_EQ(stick.layout()->rect.min, Vec2{100.0F});
  base.get_component<engine::RectTransform>()->place(Vec2{0.0F}, Vec2{200.0F}, Vec2{600.0F, 200.0F});
  EXPECT_EQ(stick.layout()->rect.min, (Vec2{500.0F, 100.0F}));
  stick.touch_at({650.0F, 200.0F});
  EXPECT_TRUE(stick.is_touched()) << "the finger lands on the moved base";
  EXPECT_TRUE(support::near(stick.movement(), {0.5F, 0.0F}, 1e-5F));
  stick.release();

  w.ui().set_screen_size({640.0F, 360.0F});
  EXPECT_EQ(stick.layout()->rect.min, (Vec2{250.0F, 50.0F}));
  base.set_active(false);
  EXPECT_FALSE(stick.layout().has_value());
}

}  // namespace
