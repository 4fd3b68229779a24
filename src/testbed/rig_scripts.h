#pragma once
// The small scripts of the blade-strike rig scene: the view switch between the rig and the walker,
// keys that push an on-screen stick (so the walker also walks from the keyboard and from headless
// scripts), the rig's ground contact, and the read-out of its engine and height.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_widgets.h"
#include "platform/touch_joystick.h"

class HeliController;

namespace content {

/// Shows either the rig's chase view with its controls or the walker's head view with its sticks;
/// the key V and the button it is given switch.
class RigView final : public engine::Component {
 public:
  engine::Ref<engine::Camera> rig_camera;
  engine::Ref<engine::Camera> walker_camera;
  /// Shown with the rig's view.
  engine::Ref<engine::GameObject> rig_controls;
  /// Shown with the walker's view.
  engine::Ref<engine::GameObject> walker_controls;
  engine::Ref<engine::Text> help;
  std::string rig_help;
  std::string walker_help;
  bool walker_view = false;

  void toggle();
  void start() override;
  void update() override;

 private:
  void show();
};

/// Pushes `stick` fully towards the held keys, as a finger of its own would, and lets go when no
/// key is held. A real finger on the stick wins.
class StickKeys final : public engine::Component {
 public:
  // Before anything reads the stick this frame.
  static constexpr int kExecutionOrder = -50;

  engine::Ref<platform::TouchJoystick> stick;
  engine::Key up = engine::Key::w;
  engine::Key down = engine::Key::s;
  engine::Key left = engine::Key::a;
  engine::Key right = engine::Key::d;

  void update() override;

 private:
  bool driving_ = false;
};

/// Tells the rig's controller whether its body rests on something (a contact whose normal points
/// up), so taking off needs the grounded threshold and flying the airborne one.
class RigGroundContact final : public engine::Component {
 public:
  // Before the controller's step reads the flag.
  static constexpr int kExecutionOrder = -10;

  engine::Ref<HeliController> heli;

  void fixed_update() override;
  void on_collision_enter(const engine::Collision& collision) override;
  void on_collision_stay(const engine::Collision& collision) override;

 private:
  void touch(const engine::Collision& collision);

  // The rig starts standing on its pad.
  bool touching_ = true;
};

/// "ENGINE 90 %   HEIGHT 3.2 m" for the rig.
class RigReadout final : public engine::Component {
 public:
  engine::Ref<HeliController> heli;
  engine::Ref<engine::Text> label;

  void update() override;
};

}  // namespace content
