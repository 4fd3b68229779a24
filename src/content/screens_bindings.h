#pragma once
// What a screen element can be bound to on the gameplay controller: the fields that the
// controller shows, hides and writes (by their field names), and the operations its controls call
// (by their operation names). The screens file names them; these tables turn the names into the
// wiring.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/game_object.h"

class canvas_handler;

namespace content {

/// What kind of element a field needs.
enum class SlotKind : std::uint8_t {
  /// Any element: the controller shows and hides it.
  object,
  /// A text element.
  text,
  /// A text element with a reveal animation.
  animated_text,
  /// An image element.
  image,
  joystick,
  minimap,
  /// Any element, appended to a list field in the order of the file.
  list,
};

struct FieldSlot {
  std::string_view name;
  SlotKind kind;
  /// Sets the field from the built element.
  void (*bind)(canvas_handler& controller, engine::GameObject& element);
};

/// Entries of a list field: the tutorial's message box and its four highlights.
inline constexpr std::size_t kTutorialEntries = 5;

enum class ActionKind : std::uint8_t {
  /// A button's click.
  click,
  /// A hold button: true while held, false on release.
  hold,
};

struct ActionSlot {
  std::string_view name;
  ActionKind kind;
  /// Connects the control on the built element to the operation.
  void (*bind)(canvas_handler& controller, engine::GameObject& element);
};

/// Every field a screen element can fill; each must be filled by the screens.
[[nodiscard]] std::span<const FieldSlot> field_slots();
/// Every operation a control can call.
[[nodiscard]] std::span<const ActionSlot> action_slots();

}  // namespace content
