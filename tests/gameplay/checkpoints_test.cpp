// The checkpoint chain: one checkpoint shown at a time, the arrow turned to it, and whatever enters
// the shown one moves the chain on.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/checkpoints.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;

// A world with `count` trigger boxes along the x axis, an arrow, and the controller that links
// them. The raw pointers refer to components owned by the world, so they are good only as long as
// `t` is.
struct Chain {
  support::TestWorld t;
  std::vector<Checkpoint*> points;
  LookAtTargetController* arrow = nullptr;
  CheckpointController* controller = nullptr;

  explicit Chain(int count) {
    // Covers the whole build, so the controller has its list and its arrow before the scope ends.
    const engine::World::BuildScope scope(t.world);
    for (int i = 0; i < count; ++i) {
      engine::GameObject& o = t.world.create_object("Checkpoint " + std::to_string(i));
      // Checkpoints stand at x = 40, 80, 120 and so on. With boxes 4 wide, a crate in one can't
      // touch its neighbour.
      o.transform().set_position({40.0F * static_cast<float>(i + 1), 0.0F, 0.0F});
      auto& box = o.add_component<engine::BoxCollider>();
      box.set_size(Vec3{4.0F});
      box.set_is_trigger(true);
      points.push_back(&o.add_component<Checkpoint>());
    }
    engine::GameObject& pointer = t.world.create_object("Arrow");
    arrow = &pointer.add_component<LookAtTargetController>();
    // Without smoothing the arrow reaches its direction in a single frame, which makes its yaw
    // exact to check.
    arrow->smooth = false;
    engine::GameObject& root = t.world.create_object("Chain");
    controller = &root.add_component<CheckpointController>();
    for (Checkpoint* p : points) controller->CheckpointsList.emplace_back(*p);
    controller->Arrow = *arrow;
  }

  [[nodiscard]] std::vector<bool> shown() const {
    std::vector<bool> out;
    for (const Checkpoint* p : points) out.push_back(p->game_object().active_self());
    return out;
  }
  /// A falling crate dropped into checkpoint `i`; anything counts, not only the helicopter.
  void drop_into(int i) {
    engine::GameObject& crate = t.world.create_object("Crate");
    crate.transform().set_position(points[static_cast<std::size_t>(i)]->transform().position());
    // Without gravity the crate stays inside the box while the physics looks for the overlap.
    crate.add_component<engine::RigidBody>().set_use_gravity(false);
    crate.add_component<engine::BoxCollider>();
    t.frames(2);
    t.world.destroy(crate);
    // One more frame after the destroy, so the crate is gone before the next drop.
    t.frame();
  }
  [[nodiscard]] float arrow_yaw() const { return arrow->transform().euler_angles().y; }
};

TEST(CheckpointsTest, TheChainShowsOneCheckpointAtATimeAndTheArrowFollows) {
  Chain chain(3);
  chain.t.frame();
  EXPECT_EQ(chain.shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(chain.arrow->Target.get(), &chain.points[0]->game_object());

  chain.drop_into(0);
  EXPECT_EQ(chain.shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(chain.arrow->Target.get(), &chain.points[1]->game_object());
  EXPECT_TRUE(chain.t.log().contains("Activate"));

  // Checkpoint 0 was hidden when it was passed, so its trigger no longer counts and the id stays
  // at 1.
  chain.drop_into(0);
  EXPECT_EQ(chain.controller->CheckpointId, 1) << "a hidden checkpoint moves nothing";

  chain.drop_into(1);
  chain.drop_into(2);
  EXPECT_EQ(chain.shown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(chain.arrow->game_object().active_self()) << "the chain is finished";
}

TEST(CheckpointsTest, AnEmptyChainDoesNothing) {
  Chain chain(0);
  chain.t.frames(3);
  EXPECT_FALSE(chain.controller->CurrentCheckpoint);
  // An empty chain is not a finished one: the arrow stays active but has no target.
  EXPECT_TRUE(chain.arrow->game_object().active_self());
  EXPECT_FALSE(chain.arrow->Target);
}

TEST(CheckpointsTest, TheArrowSnapsOrTurnsSmoothlyTowardsItsTarget) {
  Chain chain(1);
  // Straight behind along -z is a yaw of 180 degrees, and +x, used further down, is 90.
  chain.points[0]->transform().set_position({0.0F, 0.0F, -50.0F});
  chain.t.frame();
  EXPECT_NEAR(chain.arrow_yaw(), 180.0F, 0.1F) << "snapped to look straight at it";

  chain.arrow->smooth = true;
  chain.arrow->damping = 6.0F;
  chain.points[0]->transform().set_position({50.0F, 0.0F, 0.0F});
  chain.t.frame();
  const float part = chain.arrow_yaw();
  // The yaw must lie strictly between start and goal. With a frame of 1/60 second, for example,
  // the share is 6/60 = 0.1, so the first frame turns 9 of the 90 degrees, to 171.
  EXPECT_LT(part, 180.0F);
  EXPECT_GT(part, 90.0F) << "one frame turns it a share of frame time x damping";
  chain.t.seconds(3.0F);
  EXPECT_NEAR(chain.arrow_yaw(), 90.0F, 0.5F);
}

}  // namespace
