/*
 * Checks rotation, interpolation and matrix helpers, then the transforms that build on them. The
 * Math tests call free functions on plain values, while the MathTransform tests create a World,
 * link objects into parent chains and compare world poses with figures worked out by hand. Angles
 * are in degrees, and a positive yaw takes forward (+z) to +x. Vectors and rotations are compared
 * through support::near, so small float errors pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "support/compare.h"

namespace {

using engine::Vec3;

TEST(Math, EulerAxesFollowTheWorldConvention) {
  EXPECT_TRUE(support::near(engine::euler(0, 90, 0) * engine::kForward, {1, 0, 0}));   // yaw right
  EXPECT_TRUE(support::near(engine::euler(90, 0, 0) * engine::kForward, {0, -1, 0}));  // pitch nose down
  EXPECT_TRUE(support::near(engine::euler(0, 0, 90) * engine::kRight, {0, 1, 0}));     // roll
}

TEST(Math, EulerAppliesZThenXThenY) {
  const engine::Quat q = engine::euler(30, 40, 50);
  // The rightmost factor acts on the vector first, so this product rolls by 50, pitches by 30 and
  // then yaws by 40. The probe vector lies on none of the axes, so a wrong order changes the
  // result.
  const engine::Quat manual = engine::angle_axis(40, engine::kUp) * engine::angle_axis(30, engine::kRight) *
                              engine::angle_axis(50, engine::kForward);
  EXPECT_TRUE(support::near(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3)));
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  // Pitches stay within 90 degrees of level; beyond that a second angle triple describes the same
  // rotation and could be read back instead. A roll of -30 gains 360 and returns as 330, a yaw of
  // 370 returns as 10.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{-10, 0, 0}, {350, 0, 0}},  {{0, 370, 0}, {0, 10, 0}},
      {{20, 200, -30}, {20, 200, 330}}, {{0, -90, 0}, {0, 270, 0}}, {{45, 45, 45}, {45, 45, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    EXPECT_TRUE(support::near(engine::euler_angles(engine::euler(c.in)), c.out, 1e-2F));
  }
}

TEST(Math, LookRotationPointsForwardWithUp) {
  const engine::Quat q = engine::look_rotation({1, 0, 0}, engine::kUp);
  EXPECT_TRUE(support::near(q * engine::kForward, {1, 0, 0}));
  EXPECT_TRUE(support::near(q * engine::kUp, {0, 1, 0}));
  EXPECT_TRUE(support::near(q * engine::kRight, {0, 0, -1}));
  // The up hint leans halfway from +y to +x. Positive roll turns +x towards +y, so this lean is a
  // roll of -45, read back as 315.
  const engine::Quat tilted = engine::look_rotation({0, 0, 1}, {1, 1, 0});
  EXPECT_NEAR(engine::euler_angles(tilted).z, 315.0F, 1e-2F);
}

TEST(Math, LerpAndSlerpClampTheirWeight) {
  EXPECT_FLOAT_EQ(engine::lerp(2.0F, 4.0F, 0.5F), 3.0F);
  // Without the clamp a weight of 7 would give 2 + 2 * 7 = 16.
  EXPECT_FLOAT_EQ(engine::lerp(2.0F, 4.0F, 7.0F), 4.0F);
  EXPECT_FLOAT_EQ(engine::lerp(2.0F, 4.0F, -1.0F), 2.0F);
  const engine::Quat b = engine::euler(0, 90, 0);
  // A weight of 3 has to stop at b instead of turning on to 270 degrees.
  EXPECT_NEAR(engine::angle_between(engine::slerp(engine::identity_quat(), b, 3.0F), b), 0.0F, 1e-2F);
  EXPECT_TRUE(support::near(engine::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5F), {1, 2, 3}));
  EXPECT_TRUE(support::near(engine::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 3.0F), {2, 4, 6}));
  EXPECT_TRUE(support::near(engine::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, -2.0F), {0, 0, 0}));
}

TEST(Math, LookRotationStraightDownOrUpIsFinite) {
  // These directions are parallel to up, so the cross product of the two is zero and yields no
  // right axis; normalizing it would produce NaN. The last one has length 3, hence the normalized
  // direction in the comparison.
  for (const Vec3 f : {Vec3{0, -1, 0}, Vec3{0, 1, 0}, Vec3{0, -3, 0}}) {
    const engine::Quat q = engine::look_rotation(f, engine::kUp);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(q[i])) << f.y;
    EXPECT_TRUE(support::near(q * engine::kForward, glm::normalize(f))) << f.y;
  }
}

// Adding 360 to -1e-5 rounds to exactly 360, because floats near 360 are about 3e-5 apart, so a
// plain wrap would miss the expected 0. At a pitch of 90 or -90, yaw and roll turn about the same
// line and many angle pairs fit one rotation; the test therefore rebuilds the rotation and also
// expects the turn to be put into the yaw.
TEST(Math, EulerAnglesReadBackCleanlyAtTheEdges) {
  // A hair below zero reads as 0, not 360.
  EXPECT_TRUE(support::near(engine::euler_angles(engine::euler(-1e-5F, 0, 0)), {0, 0, 0}, 1e-3F));
  // Nose straight down or up, the yaw still reads back.
  for (const float yaw : {0.0F, 30.0F, 135.0F, 270.0F}) {
    for (const float pitch : {90.0F, -90.0F}) {
      const engine::Quat q = engine::euler(pitch, yaw, 0);
      const engine::Quat back = engine::euler(engine::euler_angles(q));
      EXPECT_TRUE(support::near(back, q, 1e-3F)) << "yaw " << yaw << " pitch " << pitch;
      EXPECT_NEAR(engine::euler_angles(q).y, yaw, 1e-2F) << "yaw " << yaw << " pitch " << pitch;
    }
  }
}

TEST(Math, MatrixRowsAndColumns) {
  engine::Mat4 m(1.0F);
  engine::set_row(m, 0, {1, 2, 3, 4});
  // The row index comes first: row 0, column 3 holds the last value set above.
  EXPECT_FLOAT_EQ(engine::at(m, 0, 3), 4.0F);
  EXPECT_FLOAT_EQ(engine::column(m, 3).x, 4.0F);
  EXPECT_FLOAT_EQ(engine::row(m, 1).y, 1.0F);
}

TEST(MathTransform, HierarchyWorldAndLocalPoses) {
  engine::World w;
  auto& parent = w.create_object("p").transform();
  auto& child = w.create_object("c", &parent).transform();
  parent.set_position({10, 0, 0});
  parent.set_rotation(engine::euler(0, 90, 0));
  parent.set_local_scale({2, 2, 2});
  child.set_local_position({0, 0, 1});
  // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
  // parent's position to (12, 0, 0).
  EXPECT_TRUE(support::near(child.position(), {12, 0, 0}));
  EXPECT_TRUE(support::near(child.forward(), {1, 0, 0}));
  EXPECT_TRUE(support::near(child.lossy_scale(), {2, 2, 2}));
  EXPECT_TRUE(support::near(parent.inverse_transform_point(child.position()), {0, 0, 1}));

  child.set_parent(nullptr);  // keeps its world pose
  EXPECT_TRUE(support::near(child.position(), {12, 0, 0}));
  EXPECT_TRUE(support::near(child.forward(), {1, 0, 0}));
  EXPECT_EQ(parent.child_count(), 0);
}

TEST(MathTransform, RotateAroundAndChangeStamps) {
  engine::World w;
  auto& t = w.create_object().transform();
  t.set_position({1, 0, 0});
  const auto before = t.change_stamp();
  t.rotate_around({0, 0, 0}, engine::kUp, 90.0F);
  EXPECT_TRUE(support::near(t.position(), {0, 0, -1}));
  EXPECT_TRUE(support::near(t.forward(), {1, 0, 0}));
  EXPECT_GT(t.change_stamp(), before);
  auto& child = w.create_object("c", &t).transform();
  // Taken after the child is made, so a higher stamp can come only from moving its parent.
  const auto child_before = child.change_stamp();
  t.translate({0, 1, 0}, engine::Space::world);
  EXPECT_GT(child.change_stamp(), child_before);
}

// A grandchild's world pose, asked once (and kept), follows every change up its chain at once.
TEST(MathTransform, AWorldPoseAskedBeforeAChangeUpTheChainFollowsIt) {
  struct Chain {
    // Declared first because the references below are initialized from it, each parent ahead of
    // its child.
    engine::World w;
    engine::Transform& root = w.create_object("root").transform();
    engine::Transform& mid = w.create_object("mid", &root).transform();
    engine::Transform& leaf = w.create_object("leaf", &mid).transform();
    engine::Transform& other = w.create_object("other").transform();
  };
  struct Case {
    const char* change;
    void (*apply)(Chain&);
    Vec3 position;
    Vec3 forward;
  };
  // The leaf sits one unit along z from mid. With the root turned it lands at (1, 0, 0) + (1, 0,
  // 0). Passing false to set_parent keeps mid's local pose, so under "other" the leaf moves to z =
  // 10 + 1.
  const Case cases[] = {
      {"nothing", [](Chain&) {}, {1, 0, 1}, {0, 0, 1}},
      {"root moved", [](Chain& c) { c.root.set_position({0, 5, 0}); }, {0, 5, 1}, {0, 0, 1}},
      {"root turned", [](Chain& c) { c.root.set_rotation(engine::euler(0, 90, 0)); }, {2, 0, 0}, {1, 0, 0}},
      {"mid scaled", [](Chain& c) { c.mid.set_local_scale({2, 2, 2}); }, {1, 0, 2}, {0, 0, 1}},
      {"mid re-parented", [](Chain& c) { c.mid.set_parent(&c.other, false); }, {0, 0, 11}, {0, 0, 1}},
      {"mid let go", [](Chain& c) { c.mid.set_parent(nullptr, false); }, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    Chain c;
    c.root.set_position({1, 0, 0});
    c.leaf.set_local_position({0, 0, 1});
    c.other.set_position({0, 0, 10});
    // Reading the pose here makes it a kept one before the change; without these two checks a
    // stale pose could not show up.
    EXPECT_TRUE(support::near(c.leaf.position(), {1, 0, 1}));
    EXPECT_TRUE(support::near(c.leaf.forward(), {0, 0, 1}));
    k.apply(c);
    EXPECT_TRUE(support::near(c.leaf.position(), k.position));
    EXPECT_TRUE(support::near(c.leaf.forward(), k.forward));
    // The matrix has to follow the change as well, not just the position.
    EXPECT_TRUE(support::near(engine::multiply_point3x4(c.leaf.local_to_world_matrix(), Vec3{0.0F}), k.position));
  }
}

TEST(MathTransform, SetRotationUnderATurnedParentIsInWorldSpace) {
  engine::World w;
  auto& parent = w.create_object("p").transform();
  auto& child = w.create_object("c", &parent).transform();
  parent.set_rotation(engine::euler(0, 90, 0));
  child.set_rotation(engine::euler(0, 30, 0));
  EXPECT_TRUE(support::near(child.rotation(), engine::euler(0, 30, 0)));
  // The local turn is the world turn with the parent's taken out: 30 - 90 = -60.
  EXPECT_TRUE(support::near(child.local_rotation(), engine::euler(0, -60, 0)));
}

TEST(MathTransform, ReparentingKeepsWorldPoseAndScale) {
  engine::World w;
  auto& a = w.create_object("a").transform();
  auto& b = w.create_object("b").transform();
  auto& t = w.create_object("t", &a).transform();
  a.set_local_scale({2, 2, 2});
  b.set_local_scale({4, 4, 4});
  b.set_position({5, 0, 0});
  t.set_position({1, 2, 3});
  t.set_parent(&b, true);
  EXPECT_TRUE(support::near(t.lossy_scale(), {2, 2, 2}));
  // World scale 2 under a parent scaled by 4 needs a local scale of 2 / 4.
  EXPECT_TRUE(support::near(t.local_scale(), {0.5F, 0.5F, 0.5F}));
  EXPECT_TRUE(support::near(t.position(), {1, 2, 3}));
}

TEST(MathTransform, TranslateAndRotateInSelfAndWorldSpace) {
  engine::World w;
  auto& t = w.create_object("t").transform();
  t.set_rotation(engine::euler(0, 90, 0));  // forward is world +x
  t.translate({0, 0, 1});
  EXPECT_TRUE(support::near(t.position(), {1, 0, 0}));
  t.translate({0, 0, 1}, engine::Space::world);
  EXPECT_TRUE(support::near(t.position(), {1, 0, 1}));
  // Pitch about its own right axis (world -z), then about the world's x axis.
  t.rotate({10, 0, 0});
  // A turn in the object's own space is multiplied on the right, a turn in world space on the
  // left. The rotation is reset in between, so both start from the same pose.
  EXPECT_TRUE(support::near(t.rotation(), engine::euler(0, 90, 0) * engine::euler(10, 0, 0)));
  t.set_rotation(engine::euler(0, 90, 0));
  t.rotate({10, 0, 0}, engine::Space::world);
  EXPECT_TRUE(support::near(t.rotation(), engine::euler(10, 0, 0) * engine::euler(0, 90, 0)));
}

}  // namespace
