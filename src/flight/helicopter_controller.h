#pragma once
// The flight model of the player's helicopter. It holds the engine force and turns the controls'
// snapshot of each physics step (actions, axes and on-screen button flags) into forces and torques
// on the helicopter's body, all in its own step: a sideways push, yaw, forward thrust and lift. Pitch and roll are not
// simulated; they are set from the stick inputs. Above a ceiling the lift is cancelled, and inside
// a boundary volume the helicopter is pushed back along its heading.
//
// Every force here is continuous and mass-dependent. `dt` is the physics step length.
//
// The player's settings tune it (helicopter_assists.cpp), read at start and on every change:
// - sensitivity s: a held stick action moves its input s times as fast, and the yaw (turn actions
//   and the yaw the sideways stick asks for) is s times as strong; climb, descend and the
//   re-centring of a released stick keep their rates;
// - invert pitch: forward and back actions swap, and a pulled-back joystick is a forward action;
// - hover hold: with neither climb nor descend held, the climb or descent is braked and the height
//   where it stopped is held, by a force added to the hover lift;
// - auto-level: a released stick goes straight back to the centre and the pitch settles fast;
// - handling style ASSISTED: hover hold and auto-level whatever their own settings say, and after
//   the step above the forward thrust is laid along the level heading (holding forward no longer
//   sinks) and made at least as strong as the strongest sideways push, the back action (or a
//   pulled-back joystick) levels the pitch and brakes to a hover, and the turn actions set the yaw
//   rate (a released turn stops it).
// At their defaults (100 %, off, off, off, CLASSIC) the flight is exactly the one above.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/particles.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/template.h"
#include "flight/pressed_key_code.h"

class ControlInput;
class HeliRotorController;
class HelicopterEvents;
class PlayerSettings;
struct ControlSnapshot;

class HelicopterController final : public engine::Component {
 public:
  // ---- Tuning ----
  /// Yaw gain: the yaw command aims at TurnForce × turn input, blended in at dt × TurnForce.
  float TurnForce = 3.0F;
  /// Forward thrust per unit of forward stick, per unit of mass.
  float ForwardForce = 10.0F;
  /// Pitch in degrees at full forward stick.
  float ForwardTiltForce = 20.0F;
  /// Roll in degrees at full sideways stick.
  float TurnTiltForce = 30.0F;
  /// World height above which a downward force cancels the lift.
  float EffectiveHeight = 100.0F;
  /// Scales the sideways stick into the turn input while flying forward.
  float turnTiltForcePercent = 1.5F;
  /// Yaw torque of the turn actions per unit of mass, before the forward-speed reduction.
  float turnForcePercent = 1.3F;
  float MaxEngineForce = 2000.0F;

  // ---- Scene references ----
  /// Engine sound; its pitch follows the engine force.
  engine::Ref<engine::AudioSource> HelicopterSound;
  engine::Ref<HeliRotorController> MainRotorController;
  engine::Ref<HeliRotorController> SubRotorController;
  /// Water tank; its first child carries the spray.
  engine::Ref<engine::GameObject> Water;
  /// Dust shown while touching the ground.
  engine::Ref<engine::GameObject> DirtParticle;
  /// Crash wreck.
  engine::Template RagDoll;
  /// Rope anchor.
  engine::Ref<engine::GameObject> Rope;
  /// Marker light.
  engine::Ref<engine::GameObject> Blinker;
  /// Launch point of missiles.
  engine::Ref<engine::GameObject> MissileSpot;

  // ---- State ----
  /// The player's control collector, found at start: the one source of input.
  engine::Ref<ControlInput> ControlPanel;
  engine::Ref<engine::RigidBody> HelicopterModel;
  /// Stick inputs, each -1 ... 1: x sideways (right positive), y forward.
  engine::Vec2 hMove{0.0F};
  /// Current tilt in degrees: x roll, y pitch.
  engine::Vec2 hTilt{0.0F};
  /// Current yaw command.
  float hTurn = 0.0F;
  /// Touching the ground; stick and turn actions are ignored meanwhile.
  bool IsOnGround = true;
  /// Inside a boundary volume.
  bool OutOfBoundry = false;
  /// Flight controls on. While they are off the physics step adds nothing, but throttle and stick
  /// actions still count.
  bool EnableControls = false;
  /// The water spray.
  engine::Ref<engine::ParticleSystem> ps;
  /// The helicopter has crashed and its wreck exists.
  bool once = false;
  /// A mission offer is pending; further start triggers are ignored.
  bool onceForMassign = false;
  /// Name of the last start trigger entered.
  std::string missionNo;
  /// Wreck of the last crash.
  engine::Ref<engine::GameObject> createdRagdoll;

  /// The engine force.
  [[nodiscard]] float EngineForce() const { return _engineForce; }
  /// Sets the rotors' speeds (main v, tail v / 10) and the sound's pitch (v / 100, within
  /// 0 ... 1.2), then stores v as it is: the lift step keeps it within 0 ... MaxEngineForce.
  void EngineForce(float v);

  /// The control actions of one physics step: throttle, stick inputs and turn torques. The step
  /// calls it with the snapshot's actions before anything else.
  void OnKeyPressed(const std::vector<PressedKeyCode>& keys);
  /// Removes the crash wreck, if there is one, and turns the controls back on.
  void DestroyRagDoll();
  /// Forgets what was frozen at a crash: the stick, the tilt, the turn, the hover hold and the
  /// body's motion (velocity, spin and the forces collected for the next step). The helicopter
  /// stands still where it is put; the engine is left as it is.
  void StandStill();

  /// In this mission the end point leaves the engine running.
  static constexpr int kRaceMission = 7;
  /// Physics steps after its creation in which a helicopter may still be settling where it was
  /// put (half a second at the game's step).
  static constexpr int kSettleSteps = 25;

  // ---- Contacts (helicopter_contacts.cpp) ----
  /// Controls off, engine force 0, solid blades.
  void KillEngine();
  /// The crash: the tumbling wreck replaces the helicopter.
  void Explosion();
  /// Offers the mission of the last start trigger entered.
  void ActiveM_assign();
  void MissionComplete();
  void MissionFailed();
  /// The water spray on (1000 particles per second) and off.
  void StartWater();
  void StopWater();

  void start() override;
  void fixed_update() override;
  void on_disable() override;
  // An airframe has several colliders, so one volume reports several entries and exits; each
  // volume counts once, on its first entry and its last exit.
  void on_collision_enter(const engine::Collision& collision) override;
  void on_collision_exit(const engine::Collision& collision) override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  [[nodiscard]] float step_length() const;
  // ---- Player settings (helicopter_assists.cpp) ----
  void apply_settings(const PlayerSettings& settings);
  /// The ASSISTED handling, after the lift step: level thrust, the brake and the yaw rate.
  void assist_step(engine::RigidBody& body, const ControlSnapshot& input);
  void level_thrust(engine::RigidBody& body);
  void brake(engine::RigidBody& body);
  void steer_yaw(engine::RigidBody& body, float dt);
  /// The step's actions as the flight reads them: with invert pitch, forward and back swapped.
  [[nodiscard]] const std::vector<PressedKeyCode>& steering(const ControlSnapshot& input);
  /// Hover hold: brakes the climb or descent, then holds the height where it stopped.
  void hold_height(engine::RigidBody& body);
  void sideways_push(const ControlSnapshot& input);
  /// The sideways push at engine force `engine`.
  [[nodiscard]] static float sideways_force(float engine);
  void move_step(float dt);
  void tilt_step(float dt);
  void lift_step(float dt, const ControlSnapshot& input);
  /// Yaw torque of a turn action; `sign` -1 turns left.
  void turn(float sign);
  /// Counts an entry into `other`; true on the first.
  bool first_entry(const engine::Collider* other);
  /// Counts an exit from `other`; true on the last.
  bool last_exit(const engine::Collider* other);
  /// `thud`: the contact is a touch-down, not the helicopter settling where it was put.
  void ground_entered(bool thud);
  [[nodiscard]] bool settling(const engine::Collision& collision) const;
  void ground_left();
  void trigger_entered(engine::Collider& other);
  void start_point_entered(const engine::GameObject& trigger);
  void end_point_entered();
  /// The mission number (one-based) a start trigger's name gives, or 0 when it names none.
  [[nodiscard]] int mission_of(const std::string& name) const;
  [[nodiscard]] engine::Vec3 random_in_unit_sphere();
  /// Whoever listens to the helicopter's events; null in a world without a game.
  [[nodiscard]] HelicopterEvents* events() const;

  float _engineForce = 0.0F;
  engine::Vec3 _lastPos{0.0F};
  bool _takeOff = false;
  // The player's settings as they stand.
  float _sensitivity = 1.0F;
  bool _invertPitch = false;
  bool _hoverHold = false;
  bool _autoLevel = false;
  bool _assisted = false;
  /// ASSISTED: the back action won this step's pitch, so the helicopter brakes.
  bool _braking = false;
  /// The turn actions of this step: -1 left, +1 right, 0 none (or both).
  float _turnAsked = 0.0F;
  /// The actions with forward and back swapped (invert pitch), rebuilt every step.
  std::vector<PressedKeyCode> _inverted;
  /// Auto-level: no pitch action was held in this step.
  bool _levelPitch = false;
  /// Hover hold: the height to keep, once the climb or descent has been braked.
  bool _holding = false;
  float _holdHeight = 0.0F;
  /// Colliders of the volumes and solids the airframe overlaps now, with the number of its own
  /// colliders in each.
  std::unordered_map<const engine::Collider*, int> overlaps_;
  /// Physics steps run, counted up to kSettleSteps + 1.
  int steps_ = 0;
};
