#pragma once
// The run's input kept in memory as a script (input_recorder.h), so the game can save the flight
// so far at any moment and `--script` replays it. Every world keeps one from its first frame.
//
// It keeps the start of the run: once the text passes its limit (hours of flying on keys; a mouse
// moving all the time fills it in about half an hour) it stops keeping further input, says so once in the log, and a saved flight then ends there. A
// flight that replays from its start is worth more than a recent stretch that cannot.

#include <cstddef>
#include <sstream>
#include <string>

#include "engine/input/input.h"
#include "engine/input/input_recorder.h"

namespace engine {

class InputHistory {
 public:
  /// Half of what a script file may hold (input_script.h), so a saved flight always loads.
  static constexpr std::size_t kMaxBytes = 8U << 20U;

  /// `log` (optional) must outlive this.
  explicit InputHistory(Log* log = nullptr, std::size_t max_bytes = kMaxBytes);

  void record(const InputFrame& frame, double unscaled_time);
  /// The input so far as a script that lasts up to the last frame kept; recording goes on.
  [[nodiscard]] std::string script();
  /// False once the limit was passed and later input is no longer kept.
  [[nodiscard]] bool complete() const { return !full_; }

 private:
  Log* log_;
  std::size_t max_bytes_;
  std::ostringstream text_;
  InputRecorder recorder_;
  bool full_ = false;
};

}  // namespace engine
