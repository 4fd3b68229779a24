// The mission rules that a flight through the real city cannot pin down exactly: how volumes are
// counted, which start triggers offer a mission, the respawn's choice of marker and its drag, the
// distance limit, the crash guard and which mover StartAIMoving may start.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "flight/helicopter_controller.h"
#include "gameplay/attachment.h"
#include "gameplay/canvas_handler.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"
#include "support/city.h"

namespace {

using engine::Vec3;

/// The small city with what the mission flow needs: a counter, an offer panel with its three
/// controls, and one empty environment per marker.
struct MissionCity : support::City {
  // The number of markers also sets the number of missions, because one environment is added for
  // each marker; the default gives three.
  explicit MissionCity(std::vector<Vec3> markers_at = {{0, 0, 100}, {200, 0, 0}, {-100, 0, 300}})
      : City(std::move(markers_at)) {
    engine::GameObject& root = ui->game_object();
    engine::GameObject& counter = screen(root, "Counter");
    label(counter, "Title");
    label(counter, "Value");
    ui->Counter = counter;
    engine::GameObject& offer = screen(root, "Offer");
    for (const char* name : {"GoButton", "AbortButton", "Starting"}) screen(offer, name);
    ui->mission_Assign_panel = offer;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      // Each environment holds one mover whose follower waits and has no path yet, so a test
      // decides when it moves and where.
      ui->mission_environment.emplace_back("Mission", [](engine::GameObject& env) {
        env.world().create_object("Mover", &env.transform()).add_component<platform::PathFollower>().start_on_creation =
            false;
      });
    }
  }

  /// A trigger volume tagged `tag` around the helicopter, named `name`.
  engine::Collider& volume(const std::string& name, const std::string& tag) {
    // Needs a helicopter in the world, as the volume is placed at its position, so call fly()
    // first. The world owns the object, and the returned collider is handed to the helicopter's
    // trigger methods by the tests themselves.
    engine::GameObject& o = world.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(ui->Player->transform().position());
    auto& box = o.add_component<engine::BoxCollider>();
    box.set_is_trigger(true);
    return box;
  }

  // Counts how often a clip was played, so a test can tell one cue from a repeated one.
  [[nodiscard]] long played(const std::string& clip) const {
    const std::vector<std::string> all = sounds();
    return std::ranges::count(all, clip);
  }
};

// Two colliders of one airframe enter a volume: one entry, and the exit only with the last one.
TEST(MissionRulesTest, AVolumeCountsOnceHoweverManyOfTheAirframesCollidersEnterIt) {
  MissionCity city;
  city.fly();
  HelicopterController& heli = city.heli();
  engine::Collider& boundary = city.volume("Edge", "Boundry");
  // Entering twice with the same volume stands for two colliders of the airframe. The count goes
  // 1, 2, 1, 0, and the helicopter is back inside the limits only at 0.
  heli.on_trigger_enter(boundary);
  heli.on_trigger_enter(boundary);
  heli.on_trigger_exit(boundary);
  EXPECT_TRUE(heli.OutOfBoundry) << "one collider is still inside";
  heli.on_trigger_exit(boundary);
  EXPECT_FALSE(heli.OutOfBoundry);

  // The failure cue belongs to a running mission, so one has to be running before the water is
  // touched.
  city.ui->mission_continue = true;
  engine::Collider& sea = city.volume("Sea", "Water");
  heli.on_trigger_enter(sea);
  heli.on_trigger_enter(sea);
  EXPECT_EQ(city.played("Mfail"), 1) << "one fall into the water";
}

TEST(MissionRulesTest, OnlyAStartTriggerNamingAMissionOffersIt) {
  for (const std::string name : {"0", "4", "abc", "2x", "", "-1"}) {
    SCOPED_TRACE("trigger \"" + name + "\"");
    MissionCity city;
    city.fly();
    city.heli().on_trigger_enter(city.volume(name, "StartPoint"));
    EXPECT_TRUE(city.heli().EnableControls) << "the engine keeps running";
    EXPECT_FALSE(city.heli().onceForMassign);
    EXPECT_TRUE(city.test.log().contains("Start trigger \"" + name + "\" names no mission"));
    city.world.run_seconds(2.5F);
    EXPECT_FALSE(city.ui->mission_Assign_panel->active_self());
  }
  MissionCity city;
  city.fly();
  city.heli().on_trigger_enter(city.volume("3", "StartPoint"));
  EXPECT_FALSE(city.heli().EnableControls);
  city.world.run_seconds(2.1F);
  EXPECT_TRUE(city.ui->mission_Assign_panel->active_self());
  EXPECT_EQ(city.ui->mission_no, 2);

  // The start control shows six seconds after the offer, and only then is the mission stored.
  const engine::GameObject& go = city.ui->mission_Assign_panel->transform().child(0).game_object();
  city.world.run_seconds(5.8F);
  EXPECT_FALSE(go.active_self()) << "5.9 s after the offer";
  EXPECT_EQ(city.store("LastMissionplayed"), -1);
  city.world.run_seconds(0.2F);
  EXPECT_TRUE(go.active_self()) << "6.1 s after the offer";
  EXPECT_EQ(city.store("LastMissionplayed"), 2);
}

// Declined before its start control showed: the control never comes and no mission is stored.
TEST(MissionRulesTest, AnOfferAbortedEarlyStoresNoMission) {
  MissionCity city;
  city.fly();
  city.heli().on_trigger_enter(city.volume("3", "StartPoint"));
  city.world.run_seconds(3.0F);
  ASSERT_TRUE(city.ui->mission_Assign_panel->active_self());
  city.ui->Abort();
  city.world.run_seconds(7.0F);
  EXPECT_FALSE(city.ui->mission_Assign_panel->transform().child(0).game_object().active_self());
  EXPECT_EQ(city.store("LastMissionplayed"), -1);
  EXPECT_TRUE(city.heli().EnableControls);
}

// The completion points the next flight at the following marker; only past the fourteenth does it
// wrap to the first. A failure reported after the completion changes nothing.
TEST(MissionRulesTest, ACompletionStoresTheNextMarkerAndAFailureAfterItIsIgnored) {
  struct Case {
    int mission;
    int next;
  };
  for (const Case c : {Case{0, 1}, Case{12, 13}, Case{13, 14}, Case{14, 0}}) {
    SCOPED_TRACE("mission index " + std::to_string(c.mission));
    MissionCity city;
    city.fly();
    city.ui->mission_no = c.mission;
    city.store("LastMissionplayed", c.mission);
    city.ui->mission_continue = true;
    city.ui->Mission_Completed_Fn();
    EXPECT_EQ(city.store("LastMissionplayed"), c.next);
    EXPECT_TRUE(city.ui->M_complete_Panel->active_self());
    city.ui->Mission_Failed_Fn();
    EXPECT_FALSE(city.ui->M_failed_Panel->active_self());
  }
}

// Equal distances pick the later marker; the water's drag goes and the template's comes back.
TEST(MissionRulesTest, TheRespawnTakesTheLaterOfTwoNearestMarkersAndTheAuthoredDrag) {
  // Seen from the origin the first two markers are both 100 away and the third 500, so only the
  // rule for ties decides between the first two.
  MissionCity city({{0, 0, 100}, {0, 0, -100}, {500, 0, 0}});
  // Differs from the water's drag of 10 and is set by this template alone, so finding it after the
  // respawn shows that the authored value was kept and not replaced by a fixed one.
  constexpr float kAuthored = 0.35F;
  city.ui->Player_to_creat = {engine::Template("Draggy", [](engine::GameObject& root) {
    support::helicopter("Draggy", true).build(root);
    root.get_component<engine::RigidBody>()->set_drag(kAuthored);
  })};
  city.fly();
  // Puts the helicopter at the point where the two distances are equal; the respawn measures from
  // where it fell.
  city.ui->Player->transform().set_position(Vec3{0.0F});
  city.ui->DroppedIntoWater();
  EXPECT_FLOAT_EQ(city.body().drag(), 10.0F);
  // The respawn comes about one second after the fall, so 1.05 s is just enough.
  city.world.run_seconds(1.05F);
  const Vec3 at = city.ui->Player->transform().position();
  EXPECT_NEAR(at.x, 0.0F, 1e-3F);
  // The chosen marker lies at z = -100 and the helicopter is set down 25 further along negative z,
  // at -125; the first marker could not give this value.
  EXPECT_NEAR(at.z, -125.0F, 1e-3F);
  EXPECT_EQ(city.ui->PostionToRespawn.get(), city.markers[1]);
  EXPECT_FLOAT_EQ(city.body().drag(), kAuthored) << "the drag the helicopter was made with";
}

TEST(MissionRulesTest, WithoutMarkersTheRespawnLeavesTheHelicopterWhereItIs) {
  // An explicitly empty list gives a city with no markers and, as a result, no mission
  // environments.
  MissionCity city(std::vector<Vec3>{});
  city.ui->Player_to_creat = {support::helicopter("Heli0", true)};
  city.ui->Play();
  // The helicopter appears only some time after Play, so the wait and the assertion come before
  // its position is set.
  city.world.run_seconds(3.1F);
  ASSERT_TRUE(city.ui->Player);
  city.ui->Player->transform().set_position({7.0F, 3.0F, 9.0F});
  city.ui->DroppedIntoWater();
  city.world.run_seconds(1.05F);
  const Vec3 at = city.ui->Player->transform().position();
  EXPECT_NEAR(at.x, 7.0F, 1e-3F);
  EXPECT_NEAR(at.z, 9.0F, 1e-3F);
}

// The limit itself still passes: 200 keeps the mission going, and 200.01 ends it.
TEST(MissionRulesTest, TheDistanceWatchFailsAboveTwoHundredOnly) {
  struct Case {
    float distance;
    bool fails;
  };
  for (const Case c : {Case{200.0F, false}, Case{200.01F, true}}) {
    SCOPED_TRACE(c.distance);
    MissionCity city;
    city.fly();
    city.ui->mission_no = 1;
    // Activating the environment provides the mover to follow and turns the distance watch on, so
    // both can be used below without setting them by hand.
    city.ui->Mission_Environment_Active();
    city.ui->mission_continue = true;
    ASSERT_TRUE(city.ui->StartCalculateDistance);
    // The offset lies along z alone, so its length is the distance of the case.
    city.ui->AIHeliCopter->transform().set_position(city.ui->Player->transform().position() +
                                                    Vec3{0.0F, 0.0F, c.distance});
    city.frame();
    EXPECT_EQ(city.ui->M_failed_Panel->active_self(), c.fails);
    // Failing also turns the watch off, so the same mission is not failed again in the next frame.
    EXPECT_EQ(city.ui->StartCalculateDistance, !c.fails);
  }
}

TEST(MissionRulesTest, OnlyTheRunningMissionsMoverStarts) {
  MissionCity city;
  city.fly();
  engine::GameObject& stray = city.world.create_object("Stray");
  auto& stray_follower = stray.add_component<platform::PathFollower>();
  stray_follower.start_on_creation = false;
  // The stray has a follower and a usable path, so nothing but its not belonging to a mission can
  // keep it from starting.
  stray.add_component<platform::WaypointPath>(std::vector<Vec3>{{0, 0, 0}, {0, 0, 10}});
  stray_follower.set_path(stray.get_component<platform::WaypointPath>());
  city.ui->AIHeliCopter = stray;
  city.ui->StartAIMoving();
  EXPECT_FALSE(stray_follower.is_moving()) << "not part of a running mission";

  city.ui->mission_no = 1;
  city.ui->Mission_Environment_Active();
  // Activating the environment has replaced the stray with the mission's own mover, which has no
  // path yet and borrows the stray's.
  auto* mover = city.ui->AIHeliCopter->get_component<platform::PathFollower>();
  mover->set_path(stray.get_component<platform::WaypointPath>());
  city.ui->StartAIMoving();
  EXPECT_TRUE(mover->is_moving());
}

// The race's finish leaves the engine running and plays no completion cue; every other end point
// stops the helicopter. Either completes the mission two seconds later.
TEST(MissionRulesTest, TheRacesEndPointAloneLeavesTheEngineRunning) {
  // Index 7 is the race; 0 and 1 stand for the missions that stop the helicopter at the end.
  for (const int mission : {7, 0, 1}) {
    SCOPED_TRACE("mission index " + std::to_string(mission));
    MissionCity city;
    city.fly();
    city.ui->mission_no = mission;
    city.ui->mission_continue = true;
    // Gives the engine some force first, otherwise a stopped engine could not be told from one
    // that never ran.
    city.heli().EngineForce(1500.0F);
    city.heli().on_trigger_enter(city.volume("Finish", "EndPoint"));
    const bool race = mission == 7;
    EXPECT_EQ(city.heli().EnableControls, race);
    EXPECT_EQ(city.heli().EngineForce() > 0.0F, race);
    EXPECT_EQ(city.played("Mcom"), race ? 0 : 1);
    // 1.9 s and then 0.2 s enclose the two-second delay, so completing too early fails as well as
    // completing too late.
    city.world.run_seconds(1.9F);
    EXPECT_TRUE(city.ui->mission_continue) << "not yet";
    city.world.run_seconds(0.2F);
    EXPECT_FALSE(city.ui->mission_continue);
    EXPECT_TRUE(city.ui->M_complete_Panel->active_self());
  }
}

// After the ending the environment stays until Continue; its end point, flown into again (or
// before any mission), neither stops the engine nor sounds a completion.
TEST(MissionRulesTest, AnEndPointOutsideARunningMissionDoesNothing) {
  MissionCity city;
  city.fly();
  city.ui->mission_no = 0;
  city.ui->mission_continue = false;
  city.heli().EngineForce(1500.0F);
  city.heli().on_trigger_enter(city.volume("Finish", "EndPoint"));
  EXPECT_TRUE(city.heli().EnableControls);
  EXPECT_GT(city.heli().EngineForce(), 0.0F);
  EXPECT_EQ(city.played("Mcom"), 0);
  city.world.run_seconds(2.5F);
  EXPECT_FALSE(city.ui->M_complete_Panel->active_self());
}

TEST(MissionRulesTest, ASecondCrashBeforeTheRespawnDoesNothing) {
  MissionCity city;
  city.ui->Player_to_creat = {support::helicopter("Heli0", true)};
  city.fly();
  // The wreck needs a rigid body below its root, so the template adds one as a child.
  city.heli().RagDoll = engine::Template("Wreck", [](engine::GameObject& root) {
    root.world().create_object("Body", &root.transform()).add_component<engine::RigidBody>();
  });
  city.heli().on_trigger_enter(city.volume("Spike", "Fire"));
  // Keeps the address of the first wreck; the same address after the second volume shows that no
  // other wreck took its place.
  const engine::GameObject* wreck = city.heli().createdRagdoll.get();
  ASSERT_NE(wreck, nullptr);
  EXPECT_FALSE(city.ui->Player->active_self());
  EXPECT_TRUE(city.ui->RespawnAfterCrash->active_self());
  // The trigger method is called directly, so it reaches the helicopter even though the crash has
  // made it inactive, and the guard has to hold in the method.
  city.heli().on_trigger_enter(city.volume("Spike 2", "Fire"));
  EXPECT_EQ(city.heli().createdRagdoll.get(), wreck);
  EXPECT_EQ(city.played("HeliCrash"), 1);

  // Respawning undoes the crash: the wreck goes, the helicopter and its controls come back, and
  // the engine starts from zero force.
  city.ui->resapwn();
  EXPECT_TRUE(city.ui->Player->active_self());
  EXPECT_FALSE(city.heli().createdRagdoll);
  EXPECT_TRUE(city.heli().EnableControls);
  EXPECT_EQ(city.heli().EngineForce(), 0.0F);
}

// A crash in full forward flight, turning: after the respawn nothing of it is left, and the
// helicopter stands 25 behind the marker, level and facing it, however long it waits.
TEST(MissionRulesTest, TheRespawnAfterACrashStandsStillBehindTheMarker) {
  MissionCity city;
  city.ui->Player_to_creat = {support::helicopter("Heli0", true)};
  city.fly();
  HelicopterController& heli = city.heli();
  heli.RagDoll = engine::Template("Wreck", [](engine::GameObject&) {});
  heli.EngineForce(1500.0F);
  heli.hMove = {0.4F, 1.0F};
  heli.hTilt = {8.0F, 18.0F};
  heli.hTurn = 2.0F;
  city.body().set_velocity({3.0F, 1.0F, 15.0F});
  city.body().set_angular_velocity({0.5F, 1.0F, 0.2F});
  heli.on_trigger_enter(city.volume("Spike", "Fire"));
  city.world.run_seconds(1.0F);
  city.ui->resapwn();
  EXPECT_TRUE(heli.EnableControls);
  const Vec3 marker = city.ui->PostionToRespawn->transform().position();
  const Vec3 spot = marker + Vec3{0.0F, 0.0F, -25.0F};
  city.world.run_seconds(4.0F);
  const engine::Transform& t = city.ui->Player->transform();
  EXPECT_NEAR(t.position().x, spot.x, 0.05F);
  EXPECT_NEAR(t.position().z, spot.z, 0.05F);
  const Vec3 ahead = t.forward();
  EXPECT_NEAR(ahead.y, 0.0F, 0.01F) << "level, not tipped nose down";
  EXPECT_GT(glm::dot(ahead, glm::normalize(Vec3{marker.x - spot.x, 0.0F, marker.z - spot.z})), 0.999F)
      << "facing the marker";
  EXPECT_EQ(heli.hMove, engine::Vec2{0.0F});
  EXPECT_NEAR(glm::length(engine::Vec2{city.body().velocity().x, city.body().velocity().z}), 0.0F, 0.01F);
  EXPECT_EQ(heli.EngineForce(), 0.0F);
}

// The hook holds one load at a time, and DROP shows over a drop zone only while one hangs on it.
// A load just let go is not caught again until it has left the hook.
TEST(MissionRulesTest, TheHookCarriesOneLoadAtATimeAndDropShowsOnlyWithOne) {
  MissionCity city;
  city.fly();
  canvas_handler& ui = *city.ui;
  ui.DropBtn = city.screen(ui.game_object(), "DropBtn");
  engine::GameObject& rope = city.world.create_object("Rope");
  for (int i = 0; i < 4; ++i) support::child(rope, "Link" + std::to_string(i));
  engine::GameObject& hook_object = support::child(rope, "Hook");
  hook_object.add_component<engine::RigidBody>();
  auto& hook = hook_object.add_component<Attachment>();
  ui.Rope = rope;
  const auto load = [&](const std::string& name) -> engine::GameObject& {
    engine::GameObject& o = city.world.create_object(name);
    o.set_tag("PickUp");
    o.add_component<engine::RigidBody>();
    return o;
  };
  const auto touch = [&](engine::GameObject& o) {
    engine::Collision contact;
    contact.game_object = &o;
    hook.on_collision_enter(contact);
  };
  engine::GameObject& first = load("First");
  engine::GameObject& second = load("Second");

  ui.ShowDropBtn();
  EXPECT_FALSE(support::City::shown(ui.DropBtn)) << "nothing on the hook";
  touch(first);
  touch(second);
  EXPECT_EQ(hook.AttachedBody.get(), &first);
  EXPECT_EQ(second.get_component<engine::HingeJoint>(), nullptr) << "the hook is taken";
  ui.ShowDropBtn();
  EXPECT_TRUE(support::City::shown(ui.DropBtn));

  ui.DropObject();
  EXPECT_FALSE(hook.AttachedBody);
  EXPECT_FALSE(support::City::shown(ui.DropBtn));
  touch(first);
  EXPECT_FALSE(hook.AttachedBody) << "still touching the hook it just left";
  touch(second);
  EXPECT_EQ(hook.AttachedBody.get(), &second);
}

}  // namespace
