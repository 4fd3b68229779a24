#pragma once
// The run-time tuning overlay: the frame rate, two lines of hints, and scroll bars and a toggle
// for the colour of the scene's direct light, the water shader's shore-line and reflection
// intensities, and the mirror's opacity and on/off switch. Drawn with the immediate-mode GUI
// from the screen's top-left corner whenever the component is enabled; `TuningOverlayKey`
// shows and hides it.
//
// Rows, top to bottom (scroll bars 200 wide; over a..b with thumb s they yield a ... b - s):
//   frame:<fps>                            (font size 25, white)
//   press w,s,a,d to move.
//   press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.
//   light red / light green / light blue   0..1, thumb 0.1 each     (with a direct light)
//   Shore line intensity:                  0..5, thumb 0.2          (with a water material)
//   alpha:                                 0..1, thumb 0.1          (with a mirror)
//   [x] Mirror reflection                                           (with a mirror)
//   Reflection intensity:                  0..1, thumb 0.1          (reflections on, with both)
//
// Showing the overlay changes nothing by itself: every control starts at what the scene has now,
// and a scroll bar the player has not moved leaves its value alone, even one its range cannot
// show (a light brighter than 0.9, an opaque mirror).

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/ui/gui.h"
#include "render/mirror_reflection.h"

class FrameCount : public engine::Component {
 public:
  static constexpr std::string_view kTimerName = "GetFrameCount";
  static constexpr std::string_view kBadInterval = "FrameCount: intevalTime must be above 0; the frame rate is not measured";
  static constexpr float kScrollbarWidth = 200.0F;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;
  void on_gui() override;

  /// Frames per second since the last measurement (the engine timer "GetFrameCount").
  void GetFrameCount();

  engine::Ref<engine::Light> directLight;
  engine::Ref<MirrorReflection> mirrorReflection;
  std::shared_ptr<engine::Material> oceanMat;
  float frameCount = 0.0F;
  int lastFrameCount = 0;
  // Seconds between measurements.
  float intevalTime = 1.0F;
  engine::Vec4 lightColor{1.0F};
  engine::GuiStyle style;
  float reflectionIntensity = 0.3F;
  float shoreLineIntensity = 4.8F;
  float alpha = 0.7F;

 private:
  /// A scroll bar over 0 ... `max` that hands `value` back untouched unless the player moved it.
  float scroll(float value, float thumb, float max);
  void light_rows();
  void mirror_rows();
};

/// Shows and hides a FrameCount overlay with a key (F3 by default); while it is shown, a second
/// key (F4) works its "Mirror reflection" toggle.
class TuningOverlayKey : public engine::Component {
 public:
  void update() override;

  engine::Ref<FrameCount> overlay;
  engine::Key key = engine::Key::f3;
  engine::Key mirror_key = engine::Key::f4;
};
