#pragma once
// Small helpers over authored scene references, for every scene's controller: the scene supplies
// them, but a missing one must never bring the game down, so every helper skips what is absent.

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_widgets.h"

inline void set_shown(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->set_active(shown);
}
inline void set_shown(const engine::Ref<engine::GameObject>& object, bool shown) { set_shown(object.get(), shown); }

/// Whether the object itself is switched on (its parents aside).
[[nodiscard]] inline bool is_shown(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o != nullptr && o->active_self();
}

[[nodiscard]] inline engine::GameObject* parent_of(const engine::GameObject* object) {
  const engine::Transform* parent = object != nullptr ? object->transform().parent() : nullptr;
  return parent != nullptr ? &parent->game_object() : nullptr;
}

inline void set_text(engine::Text* label, std::string text) {
  if (label != nullptr) label->text = std::move(text);
}
inline void set_text(const engine::Ref<engine::Text>& label, std::string text) { set_text(label.get(), std::move(text)); }

inline void set_fill(const engine::Ref<engine::Image>& image, float amount) {
  if (engine::Image* i = image.get()) i->set_fill_amount(amount);
}

/// Money as the game's labels show it: "700 $".
[[nodiscard]] inline std::string cash_label(int cash) { return std::to_string(cash) + " $"; }
