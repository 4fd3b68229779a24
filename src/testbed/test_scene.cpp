/*
 * Builds a world with a fixed ground box, a falling crate, a counter object and a canvas with one
 * button. Space, polled in update, and a click, through the button's listener, both end in bump,
 * which reads a count from the store, adds one, writes it back and logs it. The timer writes its
 * own key without bump.
 */
#include "testbed/test_scene.h"

#include <limits>
#include <string>

#include "engine/physics/collider.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/io/store.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"

namespace testbed {
namespace {

using engine::Vec3;

// Counts Space presses and button clicks into the store, and marks the one-second timer.
class TestCounter final : public engine::Component {
 public:
  void start() override {
    invoke("TimerFired", 1.0F, [this] {
      world().store().set_int("TimerFired", 1);
      world().log().info("TimerFired");
    });
  }
  void update() override {
    if (!world().input().key_pressed(engine::Key::space)) return;
    bump("SpacePresses");
  }
  void bump(const std::string& key) {
    engine::Store& store = world().store();
    // A count stops at the largest value rather than wrapping round (the store is outside input).
    const int count = store.get_int(key, 0);
    store.set_int(key, count == std::numeric_limits<int>::max() ? count : count + 1);
    world().log().info(key + " " + std::to_string(store.get_int(key, 0)));
  }
};

// A mass of 0 leaves out the rigid body, so the box has a collider only and does not fall.
void add_box(engine::World& w, const std::string& name, const Vec3& pos, const Vec3& size, float mass) {
  engine::GameObject& o = w.create_object(name);
  o.transform().set_position(pos);
  o.add_component<engine::BoxCollider>().set_size(size);
  if (mass > 0.0F) o.add_component<engine::RigidBody>().set_mass(mass);
}

}  // namespace

void build_test_scene(engine::World& world) {
  // One unit thick and centred at -0.5, the ground has its top at height 0, so the crate of side 1
  // comes to rest with its centre at 0.5.
  add_box(world, "Ground", {0, -0.5F, 0}, {100, 1, 100}, 0.0F);
  world.find("Ground")->set_tag("Ground");
  add_box(world, "Crate", {0, 5, 0}, {1, 1, 1}, 1.0F);

  auto& counter = world.create_object("Counter").add_component<TestCounter>();
  engine::GameObject& canvas = world.create_object("HUD");
  canvas.add_component<engine::Canvas>();
  engine::GameObject& button = world.create_object("TestButton", &canvas.transform());
  button.add_component<engine::RectTransform>();
  button.add_component<engine::Button>().on_click.add(counter, [&counter] { counter.bump("Clicks"); });
}

}  // namespace testbed
