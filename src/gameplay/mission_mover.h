#pragma once
// The game's side of a path follower: the flying helicopters of the missions (the one to follow,
// the enemy, a race opponent) and the garage's camera rig. It sits beside a
// `platform::PathFollower` on the same object and listens to its events; the follower itself
// only moves. While a mover flies its two rotor children spin, a fixed amount per frame; at the
// end of a one-way path it levels out again a second later.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "platform/path_follower.h"

class MissionMover final : public engine::Component {
 public:
  /// Degrees per frame the back rotor turns at `rotorSpeed` 1; the main rotor turns twice that.
  static constexpr int kDefaultRotorSpeed = 3;
  /// The mission whose movers keep their rotors still (index 9, the tenth).
  static constexpr int kStillRotorsMission = 9;

  // ---- Fields ----
  /// The mover's child 0 and child 1, taken when it starts.
  engine::Ref<engine::GameObject> MainRotor;
  engine::Ref<engine::GameObject> BackRotor;
  /// The garage's camera rig: no rotors, no mission rules.
  bool Garage = false;
  int rotorSpeed = kDefaultRotorSpeed;

  /// The follower beside it, or null.
  [[nodiscard]] platform::PathFollower* follower() const;
  /// Starts the follower from the beginning of its path.
  void StartAIMoving();
  /// Levels the mover out: a turn about its local vertical by the y component of its local
  /// rotation quaternion, in degrees (almost none), which leaves it close to its parent's heading.
  void ResetRotation();

  void awake() override;
  void update() override;

 private:
  /// Before the follower applies start-on-creation.
  void on_starting();
  /// At the end of every pass of the follower: a one-way path's end fails the missions that end
  /// so, and sounds the failure in any running mission.
  void on_reached_end();
  void take_mission_path();
  /// The rotors spin and the mission rules apply: not in the garage, not in mission 9.
  [[nodiscard]] bool spins() const;
};
