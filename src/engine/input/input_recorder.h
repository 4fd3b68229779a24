#pragma once
// Writes what the input backend delivers, frame by frame, as an input script (input_script.h)
// that replays to the same frames: key changes as `down` / `up`, named presses as `click` /
// `pointer_down` / `pointer_up`, device values as `axis`, the gamepad as `pad_connect` /
// `pad_disconnect`, `pad_down` / `pad_up`, `right_stick` and `pad_trigger`, extra commands as their lines, each
// behind the `wait` that brings the script's time to its frame. Touches and presses at a screen
// position have no script form and are left out (logged once).

#include <array>
#include <bitset>
#include <optional>
#include <ostream>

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

  std::ostream& out_;
  Log* log_;
  std::optional<double> start_;
  double last_ = 0.0;
  /// The script's time as the parser will add it up from the waits written.
  double written_ = 0.0;
  std::bitset<kKeyCount> keys_;
  std::array<float, kAxisCount> axes_{};
  bool pad_connected_ = false;
  std::bitset<kGamepadButtonCount> pad_buttons_;
  Vec2 right_stick_{0.0F};
  float left_trigger_ = 0.0F;
  float right_trigger_ = 0.0F;
  bool skipped_logged_ = false;
};

}  // namespace engine
