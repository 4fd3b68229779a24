#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "flight/player_move_controller.h"
#include "platform/touch_joystick.h"
#include "support/test_world.h"

namespace {

using engine::Vec2;
using engine::Vec3;

/// -180 ... 180, so angles near 0 compare well.
float wrapped(float degrees) { return std::remainder(degrees, 360.0F); }

// A walker body (no gravity) with the two sticks on a canvas: 200-pixel bases, so full deflection
// is 100 pixels from the centre.
struct Walker {
  support::TestWorld t;
  engine::World& world = t.world;
  platform::TouchJoystick* left = nullptr;
  platform::TouchJoystick* right = nullptr;
  engine::GameObject* body_object = nullptr;
  engine::RigidBody* body = nullptr;
  engine::GameObject* head = nullptr;
  PlayerMoveController* mover = nullptr;

  Walker(bool with_head, bool continuous, const Vec3& euler = Vec3{0.0F}) {
    const engine::World::BuildScope scope(world);
    engine::GameObject& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    left = &stick(canvas, "MoveStick", Vec2{0.2F, 0.3F});
    right = &stick(canvas, "LookStick", Vec2{0.8F, 0.3F});
    body_object = &world.create_object("Walker");
    body_object->transform().set_euler_angles(euler);
    body = &body_object->add_component<engine::RigidBody>();
    body->set_use_gravity(false);
    body_object->add_component<engine::CapsuleCollider>();
    if (with_head) head = &world.create_object("Head", &body_object->transform());
    mover = &body_object->add_component<PlayerMoveController>();
    mover->leftController = *left;
    mover->rightController = *right;
    if (head != nullptr) mover->headTrans = *head;
    mover->continuousRightController = continuous;
  }

  platform::TouchJoystick& stick(engine::GameObject& canvas, const std::string& name, const Vec2& anchor) {
    engine::GameObject& o = world.create_object(name, &canvas.transform());
    o.add_component<engine::RectTransform>().place(anchor, Vec2{200.0F}, Vec2{0.0F});
    o.add_component<engine::Image>();
    return o.add_component<platform::TouchJoystick>();
  }

  /// Puts the stick's finger at `v` of full deflection (the first touch goes down at the centre).
  static void push(platform::TouchJoystick& s, const Vec2& v) {
    const std::optional<engine::UiElement> area = s.layout();
    ASSERT_TRUE(area.has_value());
    const Vec2 centre = (area->rect.min + area->rect.max) * 0.5F;
    if (!s.is_touched()) s.touch_at(centre);
    s.touch_at(centre + v * 100.0F);
  }

  [[nodiscard]] Vec3 turn() const { return engine::euler_angles(body->next_rotation()); }
};

// Yaw and pitch a frame of full deflection gives at 60 frames per second: 3000 / 60.
constexpr float kPerFrame = 50.0F;

TEST(PlayerMoveController, SticksMoveAndTurnTheBody) {
  struct Case {
    std::string name;
    bool head;
    Vec3 start;  // Euler angles
    Vec2 move;
    Vec2 look;
    int frames;
    Vec3 position;
    Vec3 body_turn;  // pitch, yaw, roll
    float head_pitch;
  };
  const std::vector<Case> cases = {
      {"at rest: no drift, no turn", false, {0, 0, 0}, {0, 0}, {0, 0}, 6, {0, 0, 0}, {0, 0, 0}, 0},
      {"at rest the roll goes, pitch and yaw stay", false, {10, 30, 20}, {0, 0}, {0, 0}, 1, {0, 0, 0}, {10, 30, 0}, 0},
      {"with a head the body keeps only its yaw", true, {10, 30, 20}, {0, 0}, {0, 0}, 1, {0, 0, 0}, {0, 30, 0}, 0},
      {"look right turns 50 degrees a frame", false, {0, 0, 0}, {0, 0}, {1, 0}, 3, {0, 0, 0}, {0, 150, 0}, 0},
      {"look up pitches the body up", false, {0, 0, 0}, {0, 0}, {0, 0.5F}, 1, {0, 0, 0}, {-25, 0, 0}, 0},
      {"look up pitches the head instead", true, {0, 0, 0}, {0, 0}, {0, 0.5F}, 2, {0, 0, 0}, {0, 0, 0}, -50},
      {"forward for 0.6 s walks 3 units", false, {0, 0, 0}, {0, 1}, {0, 0}, 36, {0, 0, 3}, {0, 0, 0}, 0},
      {"sideways along the body's own right", false, {0, 90, 0}, {-1, 0}, {0, 0}, 36, {0, 0, 3}, {0, 90, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walker w(c.head, true, c.start);
    w.world.step_frame(0.0F);
    if (c.move != Vec2{0.0F}) Walker::push(*w.left, c.move);
    if (c.look != Vec2{0.0F}) Walker::push(*w.right, c.look);
    for (int i = 0; i < c.frames; ++i) w.world.step_frame(1.0F / 60.0F);
    const Vec3 at = w.body->next_position();
    EXPECT_NEAR(glm::length(at - c.position), 0.0F, 1e-3F);
    const Vec3 e = w.turn();
    EXPECT_NEAR(wrapped(e.x - c.body_turn.x), 0.0F, 1e-2F);
    EXPECT_NEAR(wrapped(e.y - c.body_turn.y), 0.0F, 1e-2F);
    EXPECT_NEAR(wrapped(e.z - c.body_turn.z), 0.0F, 1e-2F);
    if (w.head != nullptr) {
      EXPECT_NEAR(wrapped(w.head->transform().local_euler_angles().x - c.head_pitch), 0.0F, 1e-2F);
    }
  }
}

// With the look on change only, a finger held still at full deflection turns the body in the frame
// it moved, and no further; moving it again turns again.
TEST(PlayerMoveController, LookOnChangeStopsWithAStillFinger) {
  Walker w(false, false);
  w.world.step_frame(1.0F / 60.0F);
  Walker::push(*w.right, Vec2{1.0F, 0.0F});
  for (int i = 0; i < 5; ++i) w.world.step_frame(1.0F / 60.0F);
  EXPECT_NEAR(w.turn().y, kPerFrame, 1e-2F);
  Walker::push(*w.right, Vec2{0.9F, 0.0F});
  w.world.step_frame(1.0F / 60.0F);
  EXPECT_NEAR(w.turn().y, 1.9F * kPerFrame, 1e-2F);
  w.mover->ContinuousRightController(true);
  w.world.step_frame(1.0F / 60.0F);
  EXPECT_NEAR(w.turn().y, 2.8F * kPerFrame, 1e-2F);
}

// Frames between physics steps add up: at 120 frames per second a second of full forward still
// walks speedMovements, and a second of full look still turns speedProgressiveLook.
TEST(PlayerMoveController, SpeedsHoldAtAnyFrameRate) {
  Walker w(false, true);
  w.mover->speedProgressiveLook = 90.0F;
  w.world.step_frame(0.0F);
  Walker::push(*w.left, Vec2{0.0F, 1.0F});
  Walker::push(*w.right, Vec2{1.0F, 0.0F});
  for (int i = 0; i < 120; ++i) w.world.step_frame(1.0F / 120.0F);
  // Walking while turning bends the path; its length is still 5.
  const Vec3 at = w.body->next_position();
  const float turned = glm::radians(90.0F);
  EXPECT_NEAR(glm::length(at), 5.0F * std::sin(turned / 2.0F) / (turned / 2.0F), 0.05F);
  EXPECT_NEAR(w.turn().y, 90.0F, 0.1F);
}

TEST(PlayerMoveController, WithoutABodyItSaysSoAndDoesNothing) {
  support::TestWorld t;
  engine::GameObject& o = t.world.create_object("Ghost");
  o.add_component<PlayerMoveController>();
  t.frames(2);
  EXPECT_TRUE(t.log().contains("PlayerMoveController on Ghost: no rigid body to move"));
  EXPECT_EQ(o.transform().position(), Vec3{0.0F});
}

}  // namespace
