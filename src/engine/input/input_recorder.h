#pragma once
// Writes what the input backend delivers, frame by frame, as an input script (input_script.h)
// that replays to the same frames: key changes as `down` / `up`, named presses as `click` /
// `pointer_down` / `pointer_up`, presses at a screen position as `click_at` / `pointer_down_at` /
// `pointer_up_at`, fingers (the mouse among them) as `touch` / `touch_up` / `touch_cancel`, the
// screen's size as `screen`, device values as `axis`, the gamepad as `pad_connect` /
// `pad_disconnect`, `pad_down` / `pad_up`, `right_stick` and `pad_trigger`, extra commands as
// their lines, each behind the `wait` that brings the script's time to its frame. A named press
// whose name cannot stand on a script line is left out (logged once); so is the hover position,
// which only highlights.

#include <array>
#include <bitset>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class InputRecorder {
 public:
  /// `out` and `log` (optional) must outlive the recorder.
  explicit InputRecorder(std::ostream& out, Log* log = nullptr) : out_(out), log_(log) {}

  /// One frame as the backend wrote it, polled at `unscaled_time`.
  void record(const InputFrame& frame, double unscaled_time);
  /// Writes the wait up to the last frame, so the replay lasts as long; true if all was written.
  bool finish();

 private:
  void line(double time, const std::string& text);
  void record_pad(const InputFrame& frame);
  void record_trigger(const char* side, float value, float& recorded);
  void skipped(const char* what);
  void record_pointer(const PointerEvent& p);
  void record_touches(const std::vector<RawTouch>& touches);
  void record_screen(const std::optional<Vec2>& size);

  std::ostream& out_;
  Log* log_;
  std::optional<double> start_;
  double last_ = 0.0;
  /// The script's time as the parser will add it up from the waits written.
  double written_ = 0.0;
  std::bitset<kKeyCount> keys_;
  std::array<float, kAxisCount> axes_{};
  /// Fingers down in the last frame, cancelled ones left out.
  std::vector<RawTouch> touches_;
  std::optional<Vec2> screen_;
  bool pad_connected_ = false;
  std::bitset<kGamepadButtonCount> pad_buttons_;
  Vec2 right_stick_{0.0F};
  float left_trigger_ = 0.0F;
  float right_trigger_ = 0.0F;
  bool skipped_logged_ = false;
};

}  // namespace engine
