#pragma once
// What the player's helicopter tells the game: its contact handlers and its missiles report
// mission events, crashes, water and hits here. Flight owns the interface so it never needs the
// gameplay layer; the gameplay controller implements it and publishes it
// (`World::publish<HelicopterEvents>`), and the helicopter finds it through
// `World::published<HelicopterEvents>()` when something happens.
//
// Every operation has a default that does nothing, so a listener overrides only what it handles
// and a helicopter flying without a game (a test, a demo scene) tells nobody.

class HelicopterEvents {
 public:
  HelicopterEvents() = default;
  virtual ~HelicopterEvents() = default;
  HelicopterEvents(const HelicopterEvents&) = delete;
  HelicopterEvents& operator=(const HelicopterEvents&) = delete;

  // ---- What the handlers ask ----
  /// A mission is running: crash and end rules depend on it.
  [[nodiscard]] virtual bool mission_running() const { return false; }
  /// Index of the mission on offer or running.
  [[nodiscard]] virtual int current_mission() const { return 0; }
  /// Missions the game offers; start triggers are named 1 ... this.
  [[nodiscard]] virtual int mission_count() const { return 0; }

  // ---- Mission flow ----
  /// Opens the offer of mission `index` (zero-based).
  virtual void Mission_Assign_panel(int /*index*/) {}
  virtual void Mission_Completed_Fn() {}
  virtual void Mission_Failed_Fn() {}
  /// A checkpoint of the running mission was flown through.
  virtual void InMissionCheckPointCounter() {}
  /// The mission's mover starts moving.
  virtual void StartAIMoving() {}
  /// The helicopter is over a drop point: the drop control shows.
  virtual void ShowDropBtn() {}

  // ---- Crash, water, hits ----
  /// The helicopter touched water.
  virtual void DroppedIntoWater() {}
  /// The helicopter crashed: the cover with the respawn control shows.
  virtual void ShowRespawnAfterCrash() {}
  /// A missile hit the enemy helicopter.
  virtual void HealthDamageProcess(float /*damage*/) {}

  // ---- Sounds ----
  virtual void SmallHit_sound() {}
  virtual void HeliCrash_sound() {}
  virtual void Mission_Assign_sound() {}
  virtual void Mission_complete_sound() {}
  virtual void Mission_Failed_sound() {}
};
