#pragma once
// The test pilot of scripted runs: flies the player's helicopter through the script's pilot
// commands (fly_to, follow, hover, hover_over, face, aim, wait_until; what each says is in
// pilot_commands.h) by holding player keys only, the way a player at the keyboard would: Up and
// Down to climb and descend, W to fly forward, D and E (A and Q) to turn, on the keys the
// player's bindings give those. It reads where things are, and never touches the helicopter
// itself.
//
// It logs one line per command as it ends: "Pilot: fly_to M1-End: arrived after 14.2 s",
// "... timed out after 120.0 s", "Pilot: fly_to M1-Ed: no object by that name after 0.0 s".

#include <bitset>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "testbed/pilot_commands.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace testbed {

class TestPilot final : public engine::ScriptRunner {
 public:
  explicit TestPilot(engine::World& world) : world_(world) {}

  /// Flies the pilot commands of `script` from now on; the pilot must outlive its replay.
  void fly_commands_of(engine::ScriptInputBackend& script);

  bool run(std::string_view line, double seconds, std::bitset<engine::kKeyCount>& keys) override;

 private:
  using Keys = std::bitset<engine::kKeyCount>;

  /// One frame of `command` in the default keys (W forward, Q / E turn ...).
  bool fly_command(const PilotOrder& command, double seconds, Keys& keys);

  /// Holds Up or Down to bring the helicopter to `altitude`.
  void hold_altitude(const engine::GameObject& heli, float altitude, Keys& keys) const;
  /// Turns towards `target`; returns the heading error in degrees (positive: target on the right).
  float steer(const engine::GameObject& heli, const engine::Vec3& target, Keys& keys) const;
  bool fly_to(const PilotOrder& command, double seconds, Keys& keys);
  bool follow(const PilotOrder& command, double seconds, Keys& keys);
  bool hover_over(const PilotOrder& command, double seconds, Keys& keys);
  bool face(const PilotOrder& command, double seconds, Keys& keys);
  bool aim(const PilotOrder& command, double seconds, Keys& keys);
  bool wait_until(const PilotOrder& command, double seconds) const;
  /// Logs how the command ended and returns true.
  bool done(const PilotOrder& command, const char* how, double seconds) const;
  [[nodiscard]] engine::GameObject* player() const;
  [[nodiscard]] bool controls_on() const;
  /// The object named `name`, shown or not; the first in creation order.
  [[nodiscard]] engine::GameObject* object(const std::string& name) const;

  engine::World& world_;
  /// Height to hold during hover, taken when it starts.
  float hover_height_ = 0.0F;
  /// Where the target of an aim was at the last frame, and when (the command's seconds).
  engine::Vec3 aim_last_{0.0F};
  double aim_seen_at_ = 0.0;
};

}  // namespace testbed
