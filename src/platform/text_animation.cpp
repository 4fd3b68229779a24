/*
 * Reveals a text over scaled time: each update while playing works out how many characters the
 * elapsed time has earned and shows that prefix again. Elapsed time is the only progress kept, so
 * a slow frame reveals several characters at once.
 */
#include "platform/text_animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"

namespace platform {
namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

/// Byte length of the first `characters` UTF-8 characters of `s` (all of it when shorter).
std::size_t prefix_bytes(const std::string& s, std::size_t characters) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < characters && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && is_continuation_byte(s[i])) ++i;
  }
  return i;
}

}  // namespace

void TextAnimation::set_text(std::string text) {
  text_ = std::move(text);
  playing_ = false;
  // The byte count is never below the character count, so this shows the whole text.
  show(text_.size());
}

void TextAnimation::play_from_first_action(float delay) {
  // The delay is time below zero: 0.5 starts at -0.5, and nothing shows before 0.
  elapsed_ = -static_cast<double>(std::max(0.0F, delay));
  playing_ = true;
  show(0);
}

void TextAnimation::update() {
  if (!playing_) return;
  elapsed_ += world().time().delta_time();
  show(revealed_characters());
  if (shown_.size() == text_.size()) playing_ = false;
}

std::size_t TextAnimation::revealed_characters() const {
  if (elapsed_ < 0.0) return 0;
  // No rate means no typewriter: everything at once.
  if (characters_per_second <= 0.0F) return text_.size();
  // At 30 per second, 0.05 s gives 1.5, so one character.
  const double revealed = std::floor(elapsed_ * characters_per_second);
  return static_cast<std::size_t>(std::min(revealed, static_cast<double>(text_.size())));
}

void TextAnimation::show(std::size_t characters) {
  shown_.assign(text_, 0, prefix_bytes(text_, characters));
  if (auto* label = game_object().get_component<engine::Text>()) label->text = shown_;
}

}  // namespace platform
