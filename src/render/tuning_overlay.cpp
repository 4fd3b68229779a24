/*
 * Edits scene values through copies: enabling the overlay reads the light's colour, the water
 * material's intensities and the mirror's opacity into fields, the GUI pass changes those fields,
 * and each update writes colour and intensities back. Opacity and the reflection switch go to the
 * mirror within the GUI pass itself. While the overlay runs, its copies therefore win over values
 * set elsewhere. Light, material and mirror are each optional, and whatever depends on a missing
 * one is skipped.
 */
#include "render/tuning_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace {

constexpr std::string_view kReflectionIntensity = "_ReflectionIntensity";
constexpr std::string_view kShoreLineIntensity = "_ShoreLineIntensity";
constexpr int kStyleFontSize = 25;

/// Up to seven significant digits, no trailing zeros ("30", "29.5").
std::string general(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

}  // namespace

void FrameCount::awake() { mirrorReflection = world().find_first<MirrorReflection>(); }

// Reading afresh at every enabling keeps changes made while the overlay was hidden; old copies
// would otherwise overwrite them on the next update.
void FrameCount::on_enable() {
  if (directLight) lightColor = directLight->color();
  if (mirrorReflection) alpha = mirrorReflection->alpha;
  if (!oceanMat) return;
  reflectionIntensity = oceanMat->get_float(kReflectionIntensity, reflectionIntensity);
  shoreLineIntensity = oceanMat->get_float(kShoreLineIntensity, shoreLineIntensity);
}

void FrameCount::start() {
  if (directLight) lightColor = directLight->color();
  style.font_size = kStyleFontSize;
  style.text_color = engine::Vec4{1.0F};
  // A period of 0 would measure every frame and divide by zero.
  if (!(intevalTime > 0.0F)) {
    world().log().error(kBadInterval);
    return;
  }
  invoke_repeating(std::string(kTimerName), 0.0F, intevalTime, [this] { GetFrameCount(); });
}

// Divides by the set interval, not by measured time: 30 frames since the last call at an interval
// of 0.5 give 60.
void FrameCount::GetFrameCount() {
  const auto n = static_cast<int>(world().time().frame_count());
  frameCount = static_cast<float>(n - lastFrameCount) / intevalTime;
  lastFrameCount = n;
}

void FrameCount::update() {
  if (directLight) directLight->set_color(lightColor);
  if (!oceanMat) return;
  oceanMat->set_float(kReflectionIntensity, reflectionIntensity);
  oceanMat->set_float(kShoreLineIntensity, shoreLineIntensity);
}

float FrameCount::scroll(float value, float thumb, float max) {
  // The bar can only show 0 to `max - thumb`, so an untouched bar is recognised by its returning
  // this clamped value. With value 1, thumb 0.1 and max 1 it shows 0.9; getting 0.9 back keeps the
  // 1, while a drag to 0.5 returns 0.5.
  const float shown = std::clamp(value, 0.0F, max - thumb);
  const float moved = world().gui().horizontal_scrollbar(value, thumb, 0.0F, max, kScrollbarWidth);
  return moved == shown ? value : moved;
}

void FrameCount::light_rows() {
  engine::Gui& gui = world().gui();
  gui.label("light red");
  lightColor.x = scroll(lightColor.x, 0.1F, 1.0F);
  gui.label("light green");
  lightColor.y = scroll(lightColor.y, 0.1F, 1.0F);
  gui.label("light blue");
  lightColor.z = scroll(lightColor.z, 0.1F, 1.0F);
}

void FrameCount::mirror_rows() {
  engine::Gui& gui = world().gui();
  MirrorReflection& mirror = *mirrorReflection;
  gui.label("alpha:");
  alpha = scroll(alpha, 0.1F, 1.0F);
  // Taken before the test below, so the intensity row appears or goes in the same pass as the
  // click.
  mirror.enableMirrorReflection = gui.toggle(mirror.enableMirrorReflection, "Mirror reflection");
  if (mirror.enableMirrorReflection && oceanMat) {
    gui.label("Reflection intensity:");
    reflectionIntensity = scroll(reflectionIntensity, 0.1F, 1.0F);
  }
  mirror.alpha = alpha;
}

void FrameCount::on_gui() {
  engine::Gui& gui = world().gui();
  gui.label("frame:" + general(frameCount), style);
  gui.label("press w,s,a,d to move.");
  gui.label("press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
  if (directLight) light_rows();
  if (oceanMat) {
    gui.label("Shore line intensity:");
    shoreLineIntensity = scroll(shoreLineIntensity, 0.2F, 5.0F);
  }
  if (mirrorReflection) mirror_rows();
}

void TuningOverlayKey::update() {
  if (!overlay) return;
  const engine::Input& input = world().input();
  // Toggled before the enabled test, so both keys pressed in one frame on a hidden overlay show it
  // and switch the mirror too.
  if (input.key_pressed(key)) overlay->set_enabled(!overlay->enabled());
  MirrorReflection* mirror = overlay->mirrorReflection.get();
  if (!overlay->enabled() || mirror == nullptr || !input.key_pressed(mirror_key)) return;
  mirror->enableMirrorReflection = !mirror->enableMirrorReflection;
}
