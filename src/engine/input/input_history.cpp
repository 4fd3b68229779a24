/*
 * Keeps the run's input as script text in memory, through a recorder writing into text_, until a
 * byte limit ends recording for good.
 */
#include "engine/input/input_history.h"

#include "engine/core/log.h"

namespace engine {

InputHistory::InputHistory(Log* log, std::size_t max_bytes) : log_(log), max_bytes_(max_bytes), recorder_(text_) {}

void InputHistory::record(const InputFrame& frame, double unscaled_time) {
  if (full_) return;
  recorder_.record(frame, unscaled_time);
  // Checked after writing, so the frame that crosses the limit is still kept whole.
  if (static_cast<std::size_t>(text_.tellp()) <= max_bytes_) return;
  full_ = true;
  if (log_ != nullptr) {
    log_->warn("Flight recorder: the run's input passed " + std::to_string(max_bytes_ >> 10U) +
               " KiB; later input is not kept, and a saved flight ends there");
  }
}

std::string InputHistory::script() {
  recorder_.finish();
  return text_.str();
}

}  // namespace engine
