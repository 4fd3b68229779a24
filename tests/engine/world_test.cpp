/*
 * Checks the world's component lifecycle, frame stepping, destruction, lookups and random numbers.
 * Small components write their hooks to a list owned by the test, and the tests compare that list
 * with the expected order. Waking and enabling happen as a component is added to an active object,
 * unless a build scope or template delays them; starting waits for a frame. A frame then runs
 * physics steps, update and late update, and removes destroyed objects at its end. Lists are
 * declared before the world because its teardown still writes to them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// Records every lifecycle hook it sees into a shared list.
struct Recorder final : Component {
  std::vector<std::string>* out = nullptr;
  std::string id;
  explicit Recorder(std::vector<std::string>& o, std::string name = "r") : out(&o), id(std::move(name)) {}
  // Entries read id:hook, such as "c:enable", so several recorders can share one list and still be
  // told apart.
  void note(const char* h) const { out->push_back(id + ":" + h); }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void fixed_update() override { note("fixed"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
};

// Overrides no hook, which makes it the plain component for lookups, handles and ids, and for
// showing that nothing is registered for it.
struct Idle final : Component {};

// Removes its whole object as soon as it wakes, as a duplicate single instance does.
struct SelfRemoving final : Component {
  std::vector<std::string>* out = nullptr;
  explicit SelfRemoving(std::vector<std::string>& o) : out(&o) {}
  // Asks for the removal while the world is still waking this object, so the hooks below record
  // whether anything runs after that request.
  void awake() override {
    out->push_back("dup:awake");
    world().destroy(game_object());
  }
  void on_enable() override { out->push_back("dup:enable"); }
  void start() override { out->push_back("dup:start"); }
  void update() override { out->push_back("dup:update"); }
  void on_destroy() override { out->push_back("dup:destroy"); }
};

struct ChildCounter final : Component {
  // Stays at -1 until awake runs, which tells "not awake yet" apart from "awake with no children".
  int seen = -1;
  void awake() override { seen = transform().child_count(); }
};

TEST(World, HookOrderThroughOneFrameAndDestruction) {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World w;
  GameObject& o = w.create_object("o");
  o.add_component<Recorder>(log);
  // Both hooks have run by the time add_component returns; start is held back until the first
  // frame.
  EXPECT_EQ(log, (std::vector<std::string>{"r:awake", "r:enable"}));
  log.clear();
  w.step_frame(0.02F);
  EXPECT_EQ(log, (std::vector<std::string>{"r:start", "r:fixed", "r:update", "r:late"}));
  log.clear();
  w.destroy(o);
  w.step_frame(0.0F);  // no physics step in a zero-length frame
  // An object that has already started still gets update and late update in the frame after the
  // request; disable and destroy follow at the end of that frame.
  EXPECT_EQ(log, (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST(World, ObjectDestroyedWhileWakingNeverRuns) {
  std::vector<std::string> log;
  World w;
  {
    // Built like a scene: the sibling after it wakes in the same pass, so it must not wake at all.
    World::BuildScope scope(w);
    GameObject& o = w.create_object("o");
    o.add_component<SelfRemoving>(log);
    o.add_component<Recorder>(log, "sibling");
    w.create_object("child", &o.transform()).add_component<Recorder>(log, "child");
  }
  // Made outside the scope, so it wakes inside add_component instead of in a pass over a finished
  // hierarchy. Both ways must give the same result.
  GameObject& alone = w.create_object("alone");
  alone.add_component<SelfRemoving>(log);
  w.step_frame(0.02F);
  w.step_frame(0.02F);
  // One awake and one destroy for each of the two objects, and no enable, start or update. The
  // sibling and the child leave no entry, not even destroy, because they never woke.
  EXPECT_EQ(log, (std::vector<std::string>{"dup:awake", "dup:awake", "dup:destroy", "dup:destroy"}));
  EXPECT_EQ(w.find("o"), nullptr);
  EXPECT_EQ(w.find("alone"), nullptr);
}

// In its first update, makes an object with a recorder and destroys it again.
struct MakeAndDrop final : Component {
  std::vector<std::string>* out = nullptr;
  explicit MakeAndDrop(std::vector<std::string>& o) : out(&o) {}
  void update() override {
    // Limits the work to the first frame; a second "brief" object would break the count of one
    // destroy.
    if (done) return;
    done = true;
    GameObject& o = world().create_object("brief");
    o.add_component<Recorder>(*out, "brief");
    world().destroy(o);
  }
  bool done = false;
};

TEST(World, ObjectDestroyedWhileBeingMadeNeverStartsOrSteps) {
  std::vector<std::string> log;
  World w;
  // By the code that made it, before any frame.
  GameObject& made = w.create_object("made");
  made.add_component<Recorder>(log, "made");
  w.destroy(made);
  // By a component added after its child's.
  GameObject& parent = w.create_object("parent");
  // The recorder is awake before its parent gets the component that destroys the whole hierarchy,
  // so the kid is due an on_destroy but no start.
  w.create_object("kid", &parent.transform()).add_component<Recorder>(log, "kid");
  parent.add_component<SelfRemoving>(log);
  // In the middle of a frame, before its late update.
  w.create_object("maker").add_component<MakeAndDrop>(log);
  w.step_frame(0.02F);
  w.step_frame(0.02F);
  // All three woke before they were destroyed, so each gets exactly one on_destroy, while the four
  // frame hooks must not appear at all.
  for (const std::string who : {"made", "kid", "brief"}) {
    for (const char* hook : {":start", ":fixed", ":update", ":late"}) {
      EXPECT_EQ(std::count(log.begin(), log.end(), who + hook), 0) << who << hook;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), who + ":destroy"), 1) << who;
  }
  EXPECT_EQ(w.find("kid"), nullptr);
}

// In its first update, adds a recorder to its own object.
struct AddsInUpdate final : Component {
  std::vector<std::string>* out = nullptr;
  explicit AddsInUpdate(std::vector<std::string>& o) : out(&o) {}
  void update() override {
    // Without this, every frame would add one more recorder and the exact list in the test would
    // not hold.
    if (done) return;
    done = true;
    game_object().add_component<Recorder>(*out, "late");
  }
  bool done = false;
};

TEST(World, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdate) {
  std::vector<std::string> log;
  World w;
  w.create_object("o").add_component<AddsInUpdate>(log);
  // The new recorder wakes and is enabled in the middle of this frame's update; its other four
  // entries come from the second frame.
  w.step_frame(0.02F);
  w.step_frame(0.02F);
  // Nothing of its own runs in the frame it was added in, then start comes first.
  EXPECT_EQ(log, (std::vector<std::string>{"late:awake", "late:enable", "late:start", "late:fixed", "late:update",
                                           "late:late"}));
}

TEST(World, ComponentDisabledBeforeItsFirstFrameIsNotStarted) {
  std::vector<std::string> log;
  World w;
  auto& r = w.create_object("o").add_component<Recorder>(log);
  // The component has already been woken and enabled here, so start is the one hook of its setup
  // still open.
  r.set_enabled(false);
  w.step_frame(0.02F);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:start"), 0);
  // Start is put off, not lost: it runs in the first frame that finds the component enabled, and
  // only once.
  r.set_enabled(true);
  w.step_frame(0.02F);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:start"), 1);
}

TEST(World, OneLongFrameRunsAtMostAThirdOfASecondOfPhysics) {
  std::vector<std::string> log;
  World w;
  w.create_object().add_component<Recorder>(log);
  // A third of a second holds 16.67 steps of 0.02 s, hence 16 whole ones.
  w.step_frame(5.0F);
  // 1/3 s at 0.02 s a step: 16 steps, the rest of the frame is dropped.
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:fixed"), 16);
  log.clear();
  // One step shows that the backlog is gone; carrying over the remaining seconds would run many
  // steps here too.
  w.step_frame(0.02F);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:fixed"), 1);
}

TEST(World, ComponentThatNeverWokeGetsNoOnDestroy) {
  std::vector<std::string> log;
  World w;
  GameObject& o = w.create_object("o");
  // Has to come before the component is added, since adding one to an active object would wake it
  // at once.
  o.set_active(false);
  o.add_component<Recorder>(log);
  w.destroy(o);
  w.step_frame(0.02F);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST(World, FrameLengthDecidesPhysicsSteps) {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World w;
  w.create_object().add_component<Recorder>(log);
  auto fixed_count = [&] { return std::count(log.begin(), log.end(), "r:fixed"); };
  w.step_frame(0.05F);  // 2 steps, 0.01 s carried over
  EXPECT_EQ(fixed_count(), 2);
  // The 0.01 s left over from the previous frame and this 0.01 s make one full step.
  w.step_frame(0.01F);
  EXPECT_EQ(fixed_count(), 3);
  w.time().set_time_scale(0.0F);
  // A whole second passes, but at time scale 0 none of it counts towards physics.
  w.step_frame(1.0F);
  EXPECT_EQ(fixed_count(), 3);
}

TEST(World, IdleComponentsAreNotRegisteredForFrameHooks) {
  World w;
  for (int i = 0; i < 10; ++i) w.create_object().add_component<Idle>();
  // Goes through every hook by its number, so a hook added to the enum is covered without changing
  // the test.
  for (std::size_t h = 0; h < engine::kHookCount; ++h) {
    EXPECT_TRUE(w.hooked(static_cast<engine::Hook>(h)).empty());
  }
}

TEST(World, TemplateChildrenExistWhenAwakeRuns) {
  World w;
  // The builder gets the root already made and fills it in; waking waits until it returns. That is
  // why the counter sees both children although it was added before them.
  const engine::Template tmpl("Heli", [](GameObject& root) {
    auto& counter = root.add_component<ChildCounter>();
    EXPECT_EQ(counter.seen, -1);  // not awake yet while building
    root.world().create_object("rotor", &root.transform());
    root.world().create_object("tail", &root.transform());
  });
  GameObject& h = w.instantiate(tmpl, {1, 2, 3}, engine::euler(0, 90, 0));
  EXPECT_EQ(h.get_component<ChildCounter>()->seen, 2);
  EXPECT_EQ(h.name(), "Heli");
  // The tail was given no offset, so it sits at the root's position whatever the rotation, and x
  // stays 1. Children keep the order they were made in: the rotor is 0, the tail 1.
  EXPECT_NEAR(h.transform().child(1).position().x, 1.0F, 1e-5F);
  EXPECT_EQ(h.transform().child(0).game_object().name(), "rotor");
}

TEST(World, ActivationPropagatesThroughHierarchy) {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World w;
  GameObject& parent = w.create_object("p");
  GameObject& child = w.create_object("c", &parent.transform());
  child.add_component<Recorder>(log, "c");
  // Gets start out of the way, so that later entries come from the activation changes alone.
  w.step_frame(0.02F);
  log.clear();

  parent.set_active(false);
  // The child's own flag stays set; it is inactive only through its parent, and so it comes back
  // by itself when the parent does.
  EXPECT_FALSE(child.active_in_hierarchy());
  EXPECT_TRUE(child.active_self());
  w.step_frame(0.02F);
  EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
  // Lookups skip inactive objects by default; passing true to find_first includes them.
  EXPECT_EQ(w.find("c"), nullptr);
  EXPECT_EQ(w.find_first<Recorder>(), nullptr);
  EXPECT_NE(w.find_first<Recorder>(true), nullptr);

  log.clear();
  parent.set_active(true);
  w.step_frame(0.02F);
  // Switching back on repeats enable but neither awake nor start, which run once in a component's
  // life.
  EXPECT_EQ(log, (std::vector<std::string>{"c:enable", "c:fixed", "c:update", "c:late"}));
}

TEST(World, ComponentOnInactiveObjectWaitsForActivation) {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World w;
  GameObject& o = w.create_object();
  o.set_active(false);
  auto& r = o.add_component<Recorder>(log);
  w.step_frame(0.02F);
  EXPECT_TRUE(log.empty());
  r.set_enabled(false);
  o.set_active(true);
  // Waking depends on the object being active, not on the component being enabled, so a disabled
  // component still gets awake but not on_enable.
  EXPECT_EQ(log, (std::vector<std::string>{"r:awake"}));
  r.set_enabled(true);
  w.step_frame(0.02F);
  EXPECT_EQ(log, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:fixed", "r:update", "r:late"}));
}

TEST(World, HandlesReadEmptyAfterDestructionAtEndOfFrame) {
  World w;
  GameObject& parent = w.create_object("p");
  GameObject& child = w.create_object("c", &parent.transform());
  engine::Ref<GameObject> rp(parent);
  engine::Ref<GameObject> rc(child);
  engine::Ref<Idle> comp(child.add_component<Idle>());
  w.destroy(parent);
  // Destroying only marks the object: the handle and the reference stay usable until the end of
  // the frame, and destroy_requested tells the two states apart.
  EXPECT_TRUE(rp);  // still there until the frame ends
  EXPECT_TRUE(parent.destroy_requested());
  w.step_frame(0.02F);
  EXPECT_FALSE(rp);
  // The child and its component go with the parent, though only the parent was destroyed.
  EXPECT_FALSE(rc);
  EXPECT_FALSE(comp);
  EXPECT_EQ(w.find("c"), nullptr);
}

TEST(World, DestroyingOneComponentKeepsTheObject) {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World w;
  GameObject& o = w.create_object();
  auto& r = o.add_component<Recorder>(log);
  engine::Ref<Recorder> ref(r);
  w.destroy(r);
  // Even a zero-length frame carries out pending removals at its end.
  w.step_frame(0.0F);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.get_component<Recorder>(), nullptr);
  EXPECT_EQ(log.back(), "r:destroy");
}

// Destroys another object from its update; the victim must see no hook after this frame.
struct Killer final : Component {
  engine::Ref<GameObject> victim;
  void update() override {
    // The handle reads null once the victim is gone, so later updates do nothing instead of
    // touching a dead object.
    if (GameObject* v = victim.get()) world().destroy(*v);
  }
};

TEST(World, DestroyInsideHookIsDeferredAndSafe) {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World w;
  GameObject& victim = w.create_object("v");
  victim.add_component<Recorder>(log, "v");
  w.create_object("k").add_component<Killer>().victim = victim;
  w.step_frame(0.02F);
  // What the victim saw in the first frame is not the point here. An empty list after the second
  // frame shows that its last hooks, on_destroy included, ran before the first one ended.
  log.clear();
  w.step_frame(0.02F);
  EXPECT_TRUE(log.empty());
}

TEST(World, DelayedDestroyCountsScaledTime) {
  World w;
  engine::Ref<GameObject> o(w.create_object());
  // The one second is counted in game time: 0.9 s is too short, the next 5 s count as nothing at
  // time scale 0, and 0.2 s more makes 1.1 s.
  w.destroy(*o, 1.0F);
  w.run_seconds(0.9F);
  EXPECT_TRUE(o);
  w.time().set_time_scale(0.0F);
  w.run_seconds(5.0F);
  EXPECT_TRUE(o);
  w.time().set_time_scale(1.0F);
  w.run_seconds(0.2F);
  EXPECT_FALSE(o);
}

TEST(World, FindsByNameTagAndType) {
  World w;
  GameObject& a = w.create_object("a");
  a.set_tag("Ground");
  GameObject& b = w.create_object("b", &a.transform());
  b.add_component<Idle>();
  EXPECT_EQ(w.find("b"), &b);
  EXPECT_EQ(w.find_with_tag("Ground"), &a);
  EXPECT_EQ(w.find_first<Idle>(), b.get_component<Idle>());
  EXPECT_EQ(a.get_component_in_children<Idle>(), b.get_component<Idle>());
  // The search upwards starts at the object itself, so b finds its own component although its
  // parent has none.
  EXPECT_EQ(b.get_component_in_parent<Idle>(), b.get_component<Idle>());
  EXPECT_EQ(a.transform().find("b"), &b.transform());
}

TEST(World, InstanceIdsAreUniqueAcrossObjectsAndComponents) {
  World world;
  GameObject& a = world.create_object("a");
  GameObject& b = world.create_object("b");
  const Idle& c = a.add_component<Idle>();
  const Idle& d = b.add_component<Idle>();
  std::vector<int> ids{a.instance_id(), b.instance_id(), c.instance_id(), d.instance_id()};
  // Sorting puts equal ids side by side, so adjacent_find reaching the end proves that objects and
  // components share no id.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_NE(c.instance_id(), 0);
}

TEST(World, SharedStateIsOnePerTypeAndPerWorld) {
  struct Counter {
    int n = 0;
  };
  World one;
  World two;
  // The first call makes the counter and later calls return the same one, so the two increments
  // add up.
  ++one.shared_state<Counter>().n;
  ++one.shared_state<Counter>().n;
  EXPECT_EQ(one.shared_state<Counter>().n, 2);
  EXPECT_EQ(two.shared_state<Counter>().n, 0);
}

}  // namespace

namespace {

// Replays depend on it: two worlds draw the same sequence, and a new seed starts another.
TEST(World, RandomSequenceIsTheWorldsOwnAndFollowsItsSeed) {
  World a;
  World b;
  const auto draws = [](World& w) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(w.random()());
    return out;
  };
  // Comparing with the second world proves that both begin alike without being seeded, and that
  // draws from one do not advance the other.
  const std::vector<std::uint32_t> first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_NE(first, draws(a)) << "the sequence goes on";
  b.seed_random(World::kRandomSeed + 1);
  EXPECT_NE(draws(b), first);
  // Going back to the default seed restarts the sequence from its first number, however many were
  // drawn before.
  a.seed_random(World::kRandomSeed);
  EXPECT_EQ(draws(a), first);
}

}  // namespace
