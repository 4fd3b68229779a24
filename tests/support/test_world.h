#pragma once
// A headless world for behaviour tests: a fixed step, a progress store in a fresh temporary data
// folder, the engine log captured, and input driven by hand or by a script. Nothing runs until the
// test steps it.
//
//   support::TestWorld t;
//   t.world.create_object("crate").add_component<engine::RigidBody>();
//   t.input().state.set_key(engine::Key::w, true);
//   t.frames(10);
//   EXPECT_TRUE(t.log().contains("..."));

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "support/temp_dir.h"

namespace support {

class TestWorld {
 public:
  explicit TestWorld(float fixed_delta_time = 0.02F);

  /// The hand-driven input; asserts while a script drives instead.
  [[nodiscard]] engine::ManualInputBackend& input() const;
  /// Replaces the input with the script `text`, which may use the `extra` commands of the layers
  /// above the engine (a run's: `testbed::script_commands()`); an error in it fails the test.
  engine::ScriptInputBackend& script(std::string_view text, const std::vector<engine::ScriptCommand>& extra = {});
  /// Replaces the input with the script file `file`; an error in it fails the test.
  engine::ScriptInputBackend& script_file(const std::filesystem::path& file,
                                          const std::vector<engine::ScriptCommand>& extra = {});

  [[nodiscard]] engine::Log& log() const { return world.log(); }
  [[nodiscard]] float step() const { return world.time().fixed_delta_time(); }

  /// Frames of exactly one physics step each.
  void frame() { world.step_frame(step()); }
  void frames(int n) { world.run_physics_steps(n); }
  void seconds(float s) { world.run_seconds(s); }
  /// The object called `name` (or at the path "Parent/Child" from one), active or not; throws
  /// when there is none.
  [[nodiscard]] engine::GameObject& named(std::string_view name) const;

  /// Holds `key` down (or lets it go) from the next frame on.
  void hold(engine::Key key, bool down) { input().state.set_key(key, down); }
  /// One frame with `key` down, then one with it up.
  void tap(engine::Key key);
  /// One frame with the gamepad `button` down, then one with it up.
  void tap(engine::GamepadButton button);

  TempDir data{"rotorcity-world"};
  engine::World world;

 private:
  engine::ScriptInputBackend& use(engine::ScriptParseResult parsed, std::string_view what);

  engine::ManualInputBackend* manual_ = nullptr;
};

}  // namespace support
