#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "flight/camera_views.h"
#include "flight/follow_target_camera.h"
#include "flight/player_settings.h"
#include "support/compare.h"
#include "support/test_world.h"

namespace {

using engine::Key;
using engine::Vec3;

const Vec3 kFollowOffset{0.0F, 7.0F, -19.0F};
constexpr float kFollowPitch = 13.0F;

// The flight rig as the city builds it, and a helicopter-like target whose solid box reaches
// 2 ahead of its origin and 1 above it, turned to face world +x and pitched 10 degrees nose down.
struct Rig {
  support::TestWorld test;
  engine::World& world = test.world;
  engine::GameObject& target = world.create_object("Heli");
  engine::GameObject& rig = world.create_object("MainCamera");
  engine::GameObject& view = world.create_object("FlightView", &rig.transform());
  engine::Camera& camera = view.add_component<engine::Camera>();
  FollowTargetCamera& follow = rig.add_component<FollowTargetCamera>();
  CameraViews& views = rig.add_component<CameraViews>();

  Rig() {
    auto& cabin = target.add_component<engine::BoxCollider>();
    cabin.set_center(Vec3{0.0F, 0.5F, 0.5F});
    cabin.set_size(Vec3{2.0F, 1.0F, 3.0F});
    auto& boom = target.add_component<engine::BoxCollider>();
    boom.set_center(Vec3{0.0F, 0.5F, -3.0F});
    boom.set_size(Vec3{0.4F, 0.4F, 4.0F});
    auto& rotor = target.add_component<engine::BoxCollider>();
    rotor.set_is_trigger(true);
    rotor.set_size(Vec3{8.0F, 0.2F, 8.0F});
    target.transform().set_position_and_rotation(Vec3{10, 50, 0}, engine::euler(10.0F, 90.0F, 0.0F));
    view.transform().set_local_position(kFollowOffset);
    view.transform().set_local_euler_angles(Vec3{kFollowPitch, 0.0F, 0.0F});
    views.View = view;
    test.frame();
  }
  PlayerSettings& settings() { return PlayerSettings::of(world); }
  void fly() {
    follow.AssignTarget(target.transform());
    test.frames(300);
  }
};

float distance_to(const engine::GameObject& a, const engine::GameObject& b) {
  return glm::length(a.transform().position() - b.transform().position());
}

// The angle in degrees between the camera's view direction and the line to `point`.
float off_axis(const engine::GameObject& camera, const Vec3& point) {
  const Vec3 to = glm::normalize(point - camera.transform().position());
  return glm::degrees(std::acos(std::clamp(glm::dot(to, camera.transform().forward()), -1.0F, 1.0F)));
}

TEST(CameraViews, EachViewPlacesTheCameraWhereItSays) {
  Rig r;
  r.fly();
  ASSERT_EQ(r.settings().camera_view(), CameraView::follow);
  EXPECT_EQ(r.view.transform().local_position(), kFollowOffset) << "the follow view is the rig as placed";
  const float follow_distance = distance_to(r.view, r.target);
  const float follow_height = r.view.transform().position().y;
  const float near_clip = r.camera.near_clip();

  // A setting changed elsewhere (the settings screen) acts at once, without a frame.
  ASSERT_TRUE(r.settings().set(Setting::camera_view, static_cast<int>(CameraView::far_chase)));
  EXPECT_GT(distance_to(r.view, r.target), follow_distance + 5.0F);
  EXPECT_GT(r.view.transform().position().y, follow_height + 5.0F);
  EXPECT_LT(off_axis(r.view, r.target.transform().position()), 10.0F) << "and still looks at it";
  EXPECT_FLOAT_EQ(r.camera.near_clip(), near_clip);

  ASSERT_TRUE(r.settings().set(Setting::camera_view, static_cast<int>(CameraView::cockpit)));
  // 0.4 ahead of the cabin's front (z 2), a quarter of its height above its centre; the trigger
  // (the rotor) counts for nothing.
  const Vec3 eye = r.target.transform().transform_point(Vec3{0.0F, 0.75F, 2.4F});
  EXPECT_TRUE(support::near(r.view.transform().position(), eye, 1e-4F));
  EXPECT_TRUE(support::near(r.view.transform().forward(), r.target.transform().forward(), 1e-4F));
  EXPECT_TRUE(support::near(r.view.transform().up(), r.target.transform().up(), 1e-4F));
  EXPECT_LE(r.camera.near_clip(), 0.1F);

  // The helicopter flies on: the view sits on its nose as each frame is drawn.
  r.target.transform().set_position_and_rotation(Vec3{-20, 60, 5}, engine::euler(-5.0F, 200.0F, 15.0F));
  r.test.frame();
  EXPECT_TRUE(support::near(r.view.transform().position(),
                            r.target.transform().transform_point(Vec3{0.0F, 0.75F, 2.4F}), 1e-4F));
  EXPECT_TRUE(support::near(r.view.transform().rotation(), r.target.transform().rotation(), 1e-4F));

  ASSERT_TRUE(r.settings().set(Setting::camera_view, static_cast<int>(CameraView::follow)));
  EXPECT_EQ(r.view.transform().local_position(), kFollowOffset);
  EXPECT_TRUE(support::near(r.view.transform().local_rotation(), engine::euler(kFollowPitch, 0.0F, 0.0F), 1e-6F));
  EXPECT_FLOAT_EQ(r.camera.near_clip(), near_clip);
}

TEST(CameraViews, TheCameraKeyCyclesAndStoresOnlyInFlight) {
  Rig r;
  r.test.tap(Key::v);
  EXPECT_EQ(r.settings().camera_view(), CameraView::follow) << "before the first flight";

  r.fly();
  const std::vector<CameraView> cycle = {CameraView::far_chase, CameraView::cockpit, CameraView::follow};
  for (const CameraView want : cycle) {
    r.test.tap(Key::v);
    EXPECT_EQ(r.settings().camera_view(), want);
    EXPECT_EQ(r.world.store().get_int("Settings.CameraView", -1), static_cast<int>(want));
  }

  r.world.time().set_time_scale(0.0F);
  r.test.tap(Key::v);
  EXPECT_EQ(r.settings().camera_view(), CameraView::follow) << "paused";
  r.world.time().set_time_scale(1.0F);

  r.settings().bind_key(BoundAction::camera, Key::f2);
  r.test.tap(Key::v);
  EXPECT_EQ(r.settings().camera_view(), CameraView::follow) << "the old key no longer cycles";
  r.test.tap(Key::f2);
  EXPECT_EQ(r.settings().camera_view(), CameraView::far_chase);

  // The pad's camera button (Y by default) steps it too.
  r.test.input().state.set_pad_button(engine::GamepadButton::y, true);
  r.test.frame();
  r.test.input().state.set_pad_button(engine::GamepadButton::y, false);
  r.test.frame();
  EXPECT_EQ(r.settings().camera_view(), CameraView::cockpit);
}

// The rig switched off while the helicopter sinks leaves the view where it was; a crashed (hidden)
// helicopter is watched from the follow view.
TEST(CameraViews, CockpitStaysWithTheRigSwitchedOffAndStepsBackForAWreck) {
  Rig r;
  r.fly();
  r.settings().set(Setting::camera_view, static_cast<int>(CameraView::cockpit));
  const Vec3 at = r.view.transform().position();
  r.follow.set_enabled(false);
  r.target.transform().set_position(Vec3{10, 40, 0});
  r.test.frames(5);
  EXPECT_TRUE(support::near(r.view.transform().position(), at, 1e-5F));

  r.follow.set_enabled(true);
  r.target.set_active(false);
  r.test.frame();
  EXPECT_EQ(r.view.transform().local_position(), kFollowOffset);
}

}  // namespace
