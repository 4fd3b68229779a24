#pragma once
// What a screen element can be bound to on a scene's controller: the fields that the controller
// shows, hides and writes (by their field names), and the operations its controls call (by their
// operation names). The screens file names them; a controller's tables turn the names into the
// wiring. The city's tables bind the gameplay controller, the menu's the menu controller.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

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
  /// Sets the field of the controller (of the tables' controller type) from the built element.
  void (*bind)(engine::Component& controller, engine::GameObject& element);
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
  /// Connects the control on the built element to the controller's operation.
  void (*bind)(engine::Component& controller, engine::GameObject& element);
};

/// One controller's tables: every field a screen element can fill (each must be filled by the
/// screens) and every operation a control can call.
struct ScreenBindings {
  std::span<const FieldSlot> fields;
  std::span<const ActionSlot> actions;
};

/// The gameplay controller's tables (the city's screens).
[[nodiscard]] ScreenBindings city_bindings();

}  // namespace content
