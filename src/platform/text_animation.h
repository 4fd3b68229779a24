#pragma once
// An animated text effect on a UI text: the text is revealed character by character (a
// typewriter) in scaled game time, so a paused game holds it where it is. The widget keeps the
// full and the shown text itself and writes the shown part into the `engine::Text` on its object,
// when there is one, so it reads the same headless and on screen.

#include <cstddef>
#include <string>

#include "engine/core/component.h"

namespace platform {

class TextAnimation final : public engine::Component {
 public:
  /// Characters revealed per second; 0 reveals the whole text at once.
  float characters_per_second = 30.0F;

  /// Replaces the text and shows it whole; a running animation stops.
  void set_text(std::string text);
  [[nodiscard]] const std::string& text() const { return text_; }
  /// Restarts the animation from its first action, the reveal of the first character, after
  /// `delay` scaled seconds. Nothing shows until then.
  void play_from_first_action(float delay = 0.0F);
  [[nodiscard]] bool is_playing() const { return playing_; }
  /// What is on show now: the first revealed characters (whole UTF-8 sequences) of the text.
  [[nodiscard]] const std::string& shown_text() const { return shown_; }

  void update() override;

 private:
  [[nodiscard]] std::size_t revealed_characters() const;
  void show(std::size_t characters);

  std::string text_;
  std::string shown_;
  double elapsed_ = 0.0;
  bool playing_ = false;
};

}  // namespace platform
