#pragma once
// The screens of the city scene, as authored in assets/screens.json: a tree of UI elements drawn
// on one canvas, top-level screens in drawing order (later ones on top). Each element has a name
// (unique, so scripts can click it), a kind, a rectangle in its parent (engine UI layout model),
// its look (directly or through a named style), and optionally
//   "field"  the gameplay controller's field it fills ("GamePlay", "AltitudeText", ...), and
//   "action" the controller's operation its control calls ("Play", "SpeedUpClick", ...).
// Every field the screens serve must be filled exactly once; unknown names are load errors.
//
// Element kinds:
//   panel        a container; with a colour it is also a backdrop that keeps presses from what
//                lies beneath
//   text         a label, optionally on a coloured strip; with "reveal_speed" it types itself
//                out (the garage message line)
//   image        a coloured rectangle, optionally filled partway ("fill": "vertical", ...)
//   button       a rectangle with a label; a click calls its action
//   hold_button  as a button, but its action gets true while held and false on release
//   joystick     the touch joystick: its base rectangle and a knob ("knob": {size, colour})
//   minimap      the map: a fixed-size box; child 0 carries the map widget, child 1 the canvas
//                that draws the city's map, markers and mission objects around the player ("map":
//                range up to 400 world units, dot size, marker colours to do and done, player colour)
//   banner       a promotion slot: a picture of one banner of the promotion manager's main or
//                backscreen set ("banner": set and 1-based id), transparent until the set is ready;
//                pressing it opens the banner's store page
//   pointer      the objective pointer: a panel framing where it may stand, with its children
//                "PointerArrow" (text), "PointerInfo" (panel) holding "PointerDistance" and
//                "PointerHeight" (texts)

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/loaded.h"
#include "content/screens/screens_bindings.h"
#include "engine/core/math.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
class World;
}

namespace content {

enum class ElementKind : std::uint8_t { panel, text, image, button, hold_button, joystick, minimap, banner, pointer };
inline constexpr std::array<std::string_view, 9> kElementKinds{"panel",    "text",    "image",  "button", "hold_button",
                                                               "joystick", "minimap", "banner", "pointer"};
/// The sets a banner slot may show.
inline constexpr std::array<std::string_view, 2> kBannerSets{"main", "backscreen"};
/// The canvas's scale modes, as engine::CanvasScale orders them.
inline constexpr std::array<std::string_view, 2> kCanvasScales{"match", "expand"};

/// An element's rectangle, as engine::RectTransform holds it.
struct ElementRect {
  engine::Vec2 anchor_min{0.0F};
  engine::Vec2 anchor_max{1.0F};
  engine::Vec2 offset_min{0.0F};
  engine::Vec2 offset_max{0.0F};

  /// A box of fixed size pinned to one anchor point.
  [[nodiscard]] bool fixed_size() const { return anchor_min == anchor_max; }
};

/// The minimap's scale and colours.
struct MapLook {
  /// World units from the map's centre to its rim.
  float range = 0.0F;
  /// Reference pixels of a marker dot.
  float dot_size = 0.0F;
  /// A start marker of a mission still to do, and of one completed.
  engine::Vec4 marker_color{1.0F};
  engine::Vec4 done_color{1.0F};
  engine::Vec4 player_color{1.0F};
};

struct Element {
  std::string name;
  ElementKind kind = ElementKind::panel;
  /// The field it fills; null for none.
  const FieldSlot* field = nullptr;
  /// The operation its control calls; null for none.
  const ActionSlot* action = nullptr;
  bool hidden = false;
  ElementRect rect;
  /// Background colour (alpha included); a panel without one is a bare container.
  std::optional<engine::Vec4> color;
  std::string text;
  engine::Vec4 text_color{1.0F};
  int font_size = 24;
  engine::TextAlignment align = engine::TextAlignment::middle_center;
  engine::FillMethod fill = engine::FillMethod::none;
  /// Characters per second of a typed-out text; 0 shows it at once.
  float reveal_speed = 0.0F;
  /// Joystick knob: reference pixels and colour.
  engine::Vec2 knob_size{0.0F};
  engine::Vec4 knob_color{1.0F};
  MapLook map;
  /// Banner slot: 1-based position in its set, and whether that is the backscreen set.
  int banner_id = 1;
  bool backscreen = false;
  std::vector<Element> children;
};

struct ScreenLayout {
  /// The screen size the layout was made for, and how it scales (see engine::Canvas).
  engine::Vec2 reference_resolution{1280.0F, 720.0F};
  engine::CanvasScale scale_mode = engine::CanvasScale::match;
  float match_width_or_height = 0.5F;
  /// Top-level screens in drawing order.
  std::vector<Element> screens;
};

/// Checks and reads a parsed screens document against a controller's tables; `file` names it in
/// the message.
[[nodiscard]] Loaded<ScreenLayout> read_screens(const nlohmann::json& document, const std::string& file,
                                                const ScreenBindings& bindings = city_bindings());
/// Reads `assets_dir`/screens.json, the city's screens.
[[nodiscard]] Loaded<ScreenLayout> load_screens(const std::filesystem::path& assets_dir);
/// Reads the screens file `name` of `assets_dir` against a controller's tables.
[[nodiscard]] Loaded<ScreenLayout> load_screens(const std::filesystem::path& assets_dir, std::string_view name,
                                                const ScreenBindings& bindings);

/// Builds the screens under a new root "UI" carrying the canvas, and fills the controller's
/// fields and connects its operations as the layout says (`controller` is of the type whose
/// tables the layout was read with). Call inside the scene's build scope.
engine::GameObject& build_screens(engine::World& world, const ScreenLayout& layout, engine::Component& controller);
/// Builds one element and its children under `parent`, bound to no controller: for screens made
/// in code from tables (the settings screen).
engine::GameObject& build_element(engine::World& world, engine::GameObject& parent, const Element& element);

}  // namespace content
