// The blade-strike rig scene as built from the real assets/rig.json: what the rig, its rotors,
// its sound and the walker carry, the view switch, the walker's keys, and how a faulty rig.json
// stops with one message naming the field.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/rig_data.h"
#include "testbed/rig_scene.h"
#include "testbed/rig_scripts.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "flight/blade_rig_controller.h"
#include "flight/heli_propeller.h"
#include "flight/heli_sounds.h"
#include "flight/player_move_controller.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

using nlohmann::json;

// Most tests here build a RigScene, which loads the content, builds the scene in a test world and
// runs one frame; they then hold or tap keys, advance time, and compare live components with that
// same content. The fault tests need no world: they edit the JSON that real_rig parses afresh and
// pass it to the reader, directly or through a file on disk. Each test makes its own scene or
// document, so no key, motion or edit carries over.
json real_rig() {
  std::ifstream in(support::assets_dir() / "rig.json");
  return json::parse(in);
}

// EXPECT_TRUE records a failed load with the loader's own message; ASSERT_TRUE would not compile
// here, because it returns without a value.
content::RigContent loaded() {
  const content::Loaded<content::RigContent> rig = content::load_rig(support::assets_dir());
  EXPECT_TRUE(rig.ok()) << rig.error();
  return rig.value();
}

// The content is loaded before the constructor body builds from it, and is kept so that tests can
// take their expected values from it.
struct RigScene {
  support::TestWorld t;
  content::RigContent content = loaded();

  RigScene() {
    content::build_rig_scene(t.world, content);
    t.frame();
  }
  template <class T>
  T& on(std::string_view name) {
    T* c = t.named(name).get_component<T>();
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
};

TEST(RigSceneTest, TheRigStandsOnItsPadWiredAsAuthored) {
  RigScene s;
  auto& heli = s.on<HeliController>("Rig");
  EXPECT_TRUE(heli.EnableControls);
  EXPECT_TRUE(heli.grounded);
  // Expected values come from the loaded content, not literals, so retuning rig.json does not
  // break the test.
  EXPECT_EQ(heli.MaxEngineForce, s.content.rig.tuning.MaxEngineForce);
  EXPECT_EQ(heli.MaxAngle, s.content.rig.tuning.MaxAngle);
  EXPECT_EQ(heli._heliPivot.get(), &s.t.named("HeliPivot"));
  EXPECT_EQ(s.on<engine::RigidBody>("Rig").mass(), s.content.rig.mass);
  EXPECT_NEAR(s.t.named("Rig").transform().position().y, s.content.pad_size.y, 0.02F);

  auto& main = s.on<HeliPropeller>("MainRotor");
  auto& tail = s.on<HeliPropeller>("TailRotor");
  EXPECT_EQ(main.RotorType, HeliPropeller::Type::MainRotor);
  EXPECT_EQ(tail.RotorType, HeliPropeller::Type::TailRotor);
  for (const HeliPropeller* p : {&main, &tail}) {
    EXPECT_EQ(p->_heli.get(), &s.t.named("Rig"));
    EXPECT_TRUE(p->HeliBlades && p->HitParticles && p->BladesBlur);
  }

  auto& sound = s.on<engine::AudioSource>("EngineSound");
  EXPECT_NE(s.t.named("EngineSound").get_component<HeliSounds>(), nullptr);
  ASSERT_NE(sound.clip(), nullptr);
  EXPECT_EQ(sound.clip()->name, "engine_loop");
  EXPECT_TRUE(sound.loop());
  // The loop already plays while silent, so volume, not the playing state, tells whether the
  // engine is off.
  EXPECT_TRUE(sound.is_playing());
  EXPECT_EQ(sound.volume(), 0.0F) << "the engine is off";
}

// Up spins the engine past the grounded threshold and lifts the rig; off the pad it counts as
// airborne, so the hold throttle keeps it up once Up is let go.
TEST(RigSceneTest, UpLiftsTheRigAndItHovers) {
  RigScene s;
  auto& heli = s.on<HeliController>("Rig");
  s.t.hold(engine::Key::up, true);
  s.t.seconds(2.0F);
  s.t.hold(engine::Key::up, false);
  EXPECT_FALSE(heli.grounded);
  const float lifted = s.t.named("Rig").transform().position().y;
  EXPECT_GT(lifted, 1.0F);
  s.t.seconds(3.0F);
  // The tolerance works both ways: over three seconds without Up, the rig may neither sink nor
  // climb by more than 1.
  EXPECT_NEAR(s.t.named("Rig").transform().position().y, lifted, 1.0F);
  EXPECT_GT(heli.GetEngineForceValue(), 0.6F);
  EXPECT_GT(s.on<engine::AudioSource>("EngineSound").volume(), 0.6F);
}

// V swaps the rig's chase view and controls for the walker's head view and sticks, and back.
TEST(RigSceneTest, VSwitchesBetweenTheRigAndTheWalker) {
  RigScene s;
  auto& rig_camera = s.on<engine::Camera>("RigCamera");
  auto& walker_camera = s.on<engine::Camera>("WalkerCamera");
  // The checks come before the tap, so the first pass sees the scene as built, the second the view
  // after one V, and the third the return after two.
  for (const bool walker : {false, true, false}) {
    SCOPED_TRACE(walker ? "walker" : "rig");
    EXPECT_EQ(rig_camera.enabled(), !walker);
    EXPECT_EQ(walker_camera.enabled(), walker);
    EXPECT_EQ(s.t.named("RigControls").active_self(), !walker);
    EXPECT_EQ(s.t.named("WalkerControls").active_self(), walker);
    EXPECT_EQ(s.on<engine::Text>("Help").text, walker ? s.content.walker_help : s.content.rig_help);
    s.t.tap(engine::Key::v);
  }
}

// The walker's sticks answer W A S D and Q E only while they are on screen.
TEST(RigSceneTest, WalkerKeysPushTheSticksInItsView) {
  RigScene s;
  auto& walker = s.on<engine::RigidBody>("Walker");
  const engine::Vec3 start = walker.position();
  s.t.hold(engine::Key::w, true);
  s.t.seconds(0.5F);
  EXPECT_NEAR(glm::length(walker.position() - start), 0.0F, 1e-3F) << "walked in the rig's view";
  // W is let go before the switch, so that the walk below starts from a new press in the walker's
  // view.
  s.t.hold(engine::Key::w, false);
  s.t.tap(engine::Key::v);
  s.t.hold(engine::Key::w, true);
  s.t.seconds(1.0F);
  s.t.hold(engine::Key::w, false);
  s.t.frame();
  const engine::Vec3 moved = walker.position() - start;
  // W was held for one second, so the distance equals the speed: at speed 3, anything from 2.85 to
  // 3.15 passes. Height is left out, so settling on the ground does not count as walking.
  EXPECT_NEAR(std::hypot(moved.x, moved.z), s.content.walker.speed, 0.15F);
  const float heading = engine::euler_angles(walker.next_rotation()).y;
  s.t.hold(engine::Key::q, true);
  s.t.seconds(0.5F);
  // The remainder folds the turn into -180 to 180, so crossing zero does no harm: from 10 to 325
  // degrees the difference is 315, which becomes -45, as expected for half a second at look speed
  // 90. This needs a look speed below 360.
  EXPECT_NEAR(std::remainder(engine::euler_angles(walker.next_rotation()).y - heading, 360.0F),
              -0.5F * s.content.walker.look_speed, 2.0F);
}

TEST(RigSceneTest, FaultyContentStopsWithOneMessageNamingTheField) {
  struct Fault {
    std::string name;
    std::function<void(json&)> change;
    std::string message;
  };
  // Assigning to an absent key adds it, so "sped" joins the walker's real fields and is reported
  // as unknown. Indices count from zero, and a repeated name is blamed on the later crate. The
  // rows rely on at least three crates, the first called "Crate 2 kg".
  const std::vector<Fault> faults = {
      {"missing tuning value", [](json& d) { d["rig"]["tuning"].erase("MaxAngle"); },
       "assets/rig.json: rig.tuning.MaxAngle: missing"},
      {"misspelt field", [](json& d) { d["walker"]["sped"] = 3; }, "assets/rig.json: walker.sped: unknown field"},
      {"negative mass", [](json& d) { d["crates"][1]["mass"] = -4; },
       "assets/rig.json: crates[1].mass: expected a number from 0.1 to 10000, got -4"},
      {"two crates of one name", [](json& d) { d["crates"][2]["name"] = d["crates"][0]["name"]; },
       "assets/rig.json: crates[2].name: another crate is called \"Crate 2 kg\""},
      {"unknown look mode", [](json& d) { d["walker"]["look"] = "sometimes"; },
       "assets/rig.json: walker.look: unknown look mode \"sometimes\" (known: continuous, on_change)"},
      {"bad colour", [](json& d) { d["pad"]["marking"] = "yellow"; },
       "assets/rig.json: pad.marking: expected a colour like \"#a0b0c0\", got \"yellow\""},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // Parsed anew for every row, so each document holds exactly one fault.
    json document = real_rig();
    f.change(document);
    const content::Loaded<content::RigContent> rig = content::read_rig(document, "assets/rig.json");
    ASSERT_FALSE(rig.ok());
    // The whole text is compared, so an additional complaint in the message would fail too.
    EXPECT_EQ(rig.error(), f.message);
  }
}

// A rig.json read from another folder (a mod, a test copy) is named by where it was read.
TEST(RigSceneTest, MessagesNameTheFileActuallyRead) {
  const support::TempDir temp{"rotorcity-rig"};
  // A subfolder with a fixed name gives the messages a known prefix: they keep only the last
  // folder and the file name, not the temporary path.
  const std::filesystem::path dir = temp.path() / "mod";
  std::filesystem::create_directory(dir);
  json document = real_rig();
  document["walker"]["sped"] = 3;
  // The unnamed stream closes at the end of this statement, so the text is on disk before load_rig
  // reads it.
  std::ofstream(dir / "rig.json") << document.dump();
  const content::Loaded<content::RigContent> broken = content::load_rig(dir);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error(), "mod/rig.json: walker.sped: unknown field");
  // With the folder kept and only the file removed, the second load tests a missing file rather
  // than a missing folder.
  std::filesystem::remove(dir / "rig.json");
  const content::Loaded<content::RigContent> missing = content::load_rig(dir);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "mod/rig.json: not found");
}

}  // namespace
