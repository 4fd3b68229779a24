#pragma once
// The UI system's layout, kept from one query to the next, so the pointer routing, the focus
// navigation, the touch joystick and the painter share one per frame. It is laid out again in full
// when the shape of the scene changed (`World::hierarchy_stamp`: an object shown, hidden,
// re-parented or destroyed, a component added, switched or removed), when a canvas's settings or
// the set of canvases changed, or when the screen size did; a box moved by `RectTransform::place`
// only has its own rectangle and those below it worked out again.
//
// Beside each element it keeps what the hit tests and the navigation read of it (its graphics, its
// own button and the button a press on it reaches) and a grid over the screen listing the
// elements that can be hit in each cell, so a hit test looks at a few elements only. The flags a
// hit test reads (a graphic's `raycast_target`, a button's `interactable`) are read as they stand.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"

namespace engine::ui_layout {

/// What the layout knows of one element beside its `UiElement`.
struct Node {
  /// The parent's element, -1 for a top canvas.
  std::int32_t parent = -1;
  /// One past the last element below this one (its subtree is [index, end)).
  std::uint32_t end = 0;
  /// Null for a top canvas and for an object that fills its parent.
  const RectTransform* rect = nullptr;
  /// Its graphics, a range of `Layout::graphics`.
  std::uint32_t graphics_begin = 0;
  std::uint32_t graphics_end = 0;
  /// The enabled button or hold button on the object itself, or null.
  Selectable* own = nullptr;
  /// The first enabled one on the object or up its parents: what a press on it reaches.
  Selectable* reached = nullptr;
};

class Layout {
 public:
  /// Brings the layout up to date with the world, its canvases and the screen.
  void refresh(const World& world, const std::vector<Canvas*>& canvases, const Vec2& screen);
  /// `object`'s box was moved; the next refresh works out its rectangle and those below it.
  void rect_changed(const GameObject& object);
  /// The next refresh lays out everything.
  void invalidate() { valid_ = false; }

  [[nodiscard]] const std::vector<UiElement>& elements() const { return elements_; }
  [[nodiscard]] const Node& node(std::size_t index) const { return nodes_[index]; }
  [[nodiscard]] std::optional<std::size_t> index_of(const GameObject& object) const;
  /// The element's graphics.
  [[nodiscard]] const Graphic* const* graphics_begin(std::size_t index) const;
  [[nodiscard]] const Graphic* const* graphics_end(std::size_t index) const;
  /// The topmost element under `p` with an enabled raycast-target graphic, or none.
  [[nodiscard]] std::optional<std::size_t> topmost(const Vec2& p);

 private:
  struct CanvasSettings {
    const Canvas* canvas = nullptr;
    int sort_order = 0;
    Vec2 reference{0.0F};
    CanvasScale mode = CanvasScale::match;
    float match = 0.0F;
    bool operator==(const CanvasSettings&) const = default;
  };
  static constexpr int kCells = 16;

  [[nodiscard]] bool settings_changed(const std::vector<Canvas*>& canvases);
  void lay_out_all(const std::vector<Canvas*>& canvases);
  void lay_out(GameObject& object, std::int32_t parent, const UiRect& parent_rect, Canvas& root, float scale);
  /// Works out the rectangles of element `index` and of those below it again.
  void move(std::size_t index);
  void apply_moves();
  [[nodiscard]] bool hit(std::size_t index, const Vec2& p) const;
  void build_grid();
  [[nodiscard]] int cell_x(float x) const;
  [[nodiscard]] int cell_y(float y) const;

  std::vector<UiElement> elements_;
  std::vector<Node> nodes_;
  std::vector<Graphic*> graphics_;
  std::unordered_map<const GameObject*, std::uint32_t> index_;
  std::vector<CanvasSettings> settings_;
  std::vector<const GameObject*> moved_;
  std::uint64_t hierarchy_stamp_ = 0;
  Vec2 screen_{0.0F};
  bool valid_ = false;

  // The grid: cell c lists its elements (draw order) in cell_items_[cell_start_[c] ... cell_start_[c + 1]).
  bool grid_valid_ = false;
  std::vector<std::uint32_t> cell_start_;
  std::vector<std::uint32_t> cell_items_;
};

}  // namespace engine::ui_layout
