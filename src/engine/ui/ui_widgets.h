#pragma once
// UI components: canvases, layout rectangles, graphics (text, image, raw image) and the two
// pressable widgets (button, hold button). They hold state only; `UiSystem` lays them out,
// hit-tests them and routes presses to them, and the renderer draws what they say.
//
// Layout model. Every UI object may carry a `RectTransform`; its rectangle is placed inside the
// rectangle of its nearest ancestor that has one (or the canvas):
//   min = parent.min + anchor_min × parent.size + offset_min × scale
//   max = parent.min + anchor_max × parent.size + offset_max × scale
// Anchors are fractions of the parent (0 ... 1), offsets are reference pixels, `scale` is the
// canvas's scale factor (see `Canvas`). Equal anchors pin a fixed-size box to a point of the
// parent; anchors (0,0)-(1,1) with zero offsets fill it. An object without a RectTransform fills
// its parent. All rectangles are in screen pixels, origin bottom-left, y up. Rotation and scale of
// the objects' transforms play no part in the UI.
//
// Draw order: canvases by sort order (higher on top; equal orders in creation order, later on
// top); inside a canvas, depth-first in child order, children over their parent, later siblings
// over earlier ones. A canvas nested in another canvas is laid out and drawn in place.
//
// Colours are (r, g, b, a) in 0 ... 1.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

inline constexpr Vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};

/// A rectangle in screen pixels.
struct UiRect {
  Vec2 min{0.0F};
  Vec2 max{0.0F};
  [[nodiscard]] Vec2 size() const { return max - min; }
  /// Inclusive of the edges.
  [[nodiscard]] bool contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// How a canvas's scale follows the screen's size.
enum class CanvasScale : std::uint8_t {
  /// Blends the width and the height ratio by `match_width_or_height`.
  match,
  /// The smaller ratio: the whole reference resolution fits on any screen, and the canvas
  /// grows along the screen's longer side (a 4:3 screen gets a taller canvas, a wide one a wider).
  expand,
};

/// A root of UI: switched with its component's enabled flag or its object's active flag.
class Canvas final : public Component {
 public:
  /// Higher draws on top and is hit first.
  int sort_order = 0;
  /// The screen size the layout was authored for, in reference pixels.
  Vec2 reference_resolution{1280.0F, 720.0F};
  CanvasScale scale_mode = CanvasScale::match;
  /// With `match`: 0 matches the width, 1 the height, between blends them (logarithmically, so
  /// a screen twice as wide and half as high gives 1 at 0.5).
  float match_width_or_height = 0.5F;

  /// Screen pixels per reference pixel for a screen of `screen` pixels (1 for empty sizes).
  [[nodiscard]] float scale_factor(const Vec2& screen) const;

  /// Among equal sort orders the canvas made later draws on top.
  [[nodiscard]] std::uint64_t creation_order() const { return order_; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  std::uint64_t order_ = 0;
};

/// Where a UI object sits inside its parent's rectangle (see the layout model above). It is
/// changed only through `place`, which tells the UI system, so the frame's layout follows it.
class RectTransform final : public Component {
 public:
  RectTransform() = default;
  RectTransform(const Vec2& a_min, const Vec2& a_max, const Vec2& o_min, const Vec2& o_max)
      : anchor_min_(a_min), anchor_max_(a_max), offset_min_(o_min), offset_max_(o_max) {}

  [[nodiscard]] Vec2 anchor_min() const { return anchor_min_; }
  [[nodiscard]] Vec2 anchor_max() const { return anchor_max_; }
  [[nodiscard]] Vec2 offset_min() const { return offset_min_; }
  [[nodiscard]] Vec2 offset_max() const { return offset_max_; }
  /// The box's own size in reference pixels (offset_max - offset_min).
  [[nodiscard]] Vec2 box_size() const { return offset_max_ - offset_min_; }

  /// Makes this a box of `size` reference pixels whose `pivot` (fractions of the box, (0.5, 0.5)
  /// its centre) sits `position` reference pixels away from the point `anchor` of the parent.
  RectTransform& place(const Vec2& anchor, const Vec2& size, const Vec2& position = Vec2{0.0F},
                       const Vec2& pivot = Vec2{0.5F});

  /// This rectangle inside `parent` at `scale` screen pixels per reference pixel.
  [[nodiscard]] UiRect resolve(const UiRect& parent, float scale) const;

 private:
  Vec2 anchor_min_{0.0F};
  Vec2 anchor_max_{1.0F};
  Vec2 offset_min_{0.0F};
  Vec2 offset_max_{0.0F};
};

/// Something the UI draws; the hit test considers it while `raycast_target` is set.
class Graphic : public Component {
 public:
  Vec4 color = kWhite;
  bool raycast_target = true;
  /// Off: not drawn, yet still laid out and hit, so a control can hide and keep working.
  bool drawn = true;
};

enum class TextAlignment : std::uint8_t {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};

class Text final : public Graphic {
 public:
  std::string text;
  /// In reference pixels.
  int font_size = 14;
  TextAlignment alignment = TextAlignment::upper_left;

  Text() = default;
  explicit Text(std::string t) : text(std::move(t)) {}
};

/// How much of an image shows for a fill amount below 1: a strip growing left to right, a strip
/// growing bottom to top, or a pie growing clockwise from the top; `none` draws it whole.
enum class FillMethod : std::uint8_t { none, horizontal, vertical, radial };

class Image final : public Graphic {
 public:
  /// Name of the sprite in the content; empty draws a plain rectangle in `color`.
  std::string sprite;
  /// A texture to draw instead of a named sprite.
  TextureRef texture;
  FillMethod fill_method = FillMethod::none;

  [[nodiscard]] float fill_amount() const { return fill_amount_; }
  /// Clamped to 0 ... 1; a value that is not a number reads 0.
  void set_fill_amount(float amount);

 private:
  float fill_amount_ = 1.0F;
};

/// A texture drawn as it is, tinted by `color`.
class RawImage final : public Graphic {
 public:
  TextureRef texture;
  /// The texture point (fractions, v upwards) drawn at each corner of the box: bottom-left,
  /// bottom-right, top-right, top-left. The default shows the whole texture; a turned or smaller
  /// quad shows that part of it, turned (a map that turns with its viewer).
  std::array<Vec2, 4> uv_corners{Vec2{0.0F, 0.0F}, Vec2{1.0F, 0.0F}, Vec2{1.0F, 1.0F}, Vec2{0.0F, 1.0F}};
};

enum class SelectableState : std::uint8_t { normal, highlighted, pressed, disabled };

/// Base of the pressable widgets: a flag that lets presses through, and the visual state the
/// renderer tints the object's graphics with. The UI system presses and releases it.
class Selectable : public Component {
 public:
  bool interactable = true;
  /// Off for widgets a screen must never open on, whatever their place: advert banners and
  /// promotion slots. The arrows still reach them; the focus never goes to them by itself.
  bool auto_focus = true;
  Vec4 normal_color = kWhite;
  Vec4 highlighted_color{0.96F, 0.96F, 0.96F, 1.0F};
  Vec4 pressed_color{0.78F, 0.78F, 0.78F, 1.0F};
  Vec4 disabled_color{0.78F, 0.78F, 0.78F, 0.5F};

  [[nodiscard]] SelectableState state() const;
  /// The tint for the current state.
  [[nodiscard]] Vec4 tint() const;
  /// Held down by at least one pointer.
  [[nodiscard]] bool is_pressed() const { return presses_ > 0; }
  [[nodiscard]] bool is_hovered() const { return hovered_; }
  /// Has the navigation focus and it shows (the painter outlines it).
  [[nodiscard]] bool is_focused() const { return focused_; }

 protected:
  /// The first pointer went down on it.
  virtual void pressed() {}
  /// The last pointer holding it went up; `clicked` when that counts as a click.
  virtual void released(bool /*clicked*/) {}

 private:
  friend class UiSystem;
  void press();
  void release(bool clicked);

  int presses_ = 0;
  bool hovered_ = false;
  bool focused_ = false;
};

/// Calls `on_click` when a press is released over it while it is interactable.
class Button final : public Selectable {
 public:
  Multicast<> on_click;

 protected:
  void released(bool clicked) override;
};

/// Calls `on_pressed` when the first pointer goes down on it and `on_released` when the last one
/// holding it goes up. Every press is released, even when the button was hidden meanwhile, so a
/// flag set by `on_pressed` never sticks.
class HoldButton final : public Selectable {
 public:
  Multicast<> on_pressed;
  Multicast<> on_released;

  [[nodiscard]] bool is_held() const { return is_pressed(); }

 protected:
  void pressed() override;
  void released(bool clicked) override;
};

}  // namespace engine
