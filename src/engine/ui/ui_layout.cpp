/*
 * Flattens the active canvases into a list of elements with resolved rectangles, and finds the
 * topmost pressable element at a point. The list is in draw order, parents before children, with a
 * parallel list of nodes holding the tree links. refresh() rebuilds everything when the hierarchy,
 * screen or canvas settings change, and otherwise re-resolves only the subtrees reported through
 * rect_changed(). Either path drops the grid, which topmost() builds again on its next on-screen
 * query.
 */
#include "engine/ui/internal/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/compat.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/internal/ui_hit.h"

namespace engine::ui_layout {
namespace {

// Looks at ancestors only, so a canvas does not count as being under itself. A disabled ancestor
// canvas still counts, so a canvas nested in it does not become a root.
bool under_canvas(const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->game_object().get_component<Canvas>() != nullptr) return true;
  }
  return false;
}

Selectable* own_selectable(const GameObject& object) {
  for (Selectable* s : object.get_components<Selectable>()) {
    if (s->enabled()) return s;
  }
  return nullptr;
}

}  // namespace

void Layout::refresh(const World& world, const std::vector<Canvas*>& canvases, const Vec2& screen) {
  const bool same = valid_ && hierarchy_stamp_ == world.hierarchy_stamp() && screen_ == screen;
  // settings_changed() has to stay on the left of &&: it also stores the new settings, and
  // skipping it would make the next frame see the same change again.
  if (!settings_changed(canvases) && same) return apply_moves();
  hierarchy_stamp_ = world.hierarchy_stamp();
  screen_ = screen;
  valid_ = true;
  // The full layout resolves every rectangle afresh, so pending moves have nothing left to do.
  moved_.clear();
  grid_valid_ = false;
  lay_out_all(canvases);
}

void Layout::rect_changed(const GameObject& object) {
  // Before the first layout there is nothing to patch, and the coming full pass will read the new
  // rectangle anyway.
  if (valid_) moved_.push_back(&object);
}

bool Layout::settings_changed(const std::vector<Canvas*>& canvases) {
  bool changed = settings_.size() != canvases.size();
  settings_.resize(canvases.size());
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    const Canvas& c = *canvases[i];
    // The canvas address is part of the comparison, so replacing or reordering canvases counts as
    // a change even when their settings match.
    const CanvasSettings now{&c, c.sort_order, c.reference_resolution, c.scale_mode, c.match_width_or_height};
    if (settings_[i] == now) continue;
    settings_[i] = now;
    changed = true;
  }
  return changed;
}

void Layout::lay_out_all(const std::vector<Canvas*>& canvases) {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases) {
    if (!under_canvas(c->game_object())) roots.push_back(c);
  }
  // Roots laid out later get higher indices and so win in topmost(). Equal sort orders fall back
  // to creation order, which keeps the result stable.
  compat::ranges::sort(roots, [](const Canvas* a, const Canvas* b) {
    return a->sort_order != b->sort_order ? a->sort_order < b->sort_order : a->creation_order() < b->creation_order();
  });
  elements_.clear();
  nodes_.clear();
  graphics_.clear();
  index_.clear();
  for (Canvas* root : roots) lay_out(root->game_object(), -1, UiRect{Vec2{0.0F}, screen_}, *root, root->scale_factor(screen_));
}

void Layout::lay_out(GameObject& object, std::int32_t parent, const UiRect& parent_rect, Canvas& root, float scale) {
  if (!object.active_in_hierarchy()) return;
  // Returning here leaves out the whole subtree, so index_of() finds none of its objects.
  if (const Canvas* c = object.get_component<Canvas>(); c != nullptr && !c->enabled()) return;
  // A root ignores its own RectTransform and fills the screen rectangle it was given.
  const RectTransform* rt = parent < 0 ? nullptr : object.get_component<RectTransform>();
  const UiRect rect = rt != nullptr ? rt->resolve(parent_rect, scale) : parent_rect;
  const auto index = static_cast<std::uint32_t>(elements_.size());
  elements_.push_back({&object, &root, rect, scale});
  Node node{parent, 0, rt, static_cast<std::uint32_t>(graphics_.size()), 0, own_selectable(object), nullptr};
  for (Graphic* g : object.get_components<Graphic>()) graphics_.push_back(g);
  node.graphics_end = static_cast<std::uint32_t>(graphics_.size());
  if (node.own != nullptr) {
    node.reached = node.own;
  } else {
    // An element without an enabled selectable inherits the one its parent leads to, so a press on
    // an icon inside a button reaches the button.
    node.reached = parent < 0 ? ui_hit::selectable_of(object) : nodes_[static_cast<std::size_t>(parent)].reached;
  }
  nodes_.push_back(node);
  index_[&object] = index;
  for (Transform* child : object.transform().children()) {
    lay_out(child->game_object(), static_cast<std::int32_t>(index), rect, root, scale);
  }
  // Written through the index because the recursion may have reallocated nodes_. The subtree is
  // now the range from index up to, but not including, end.
  nodes_[index].end = static_cast<std::uint32_t>(elements_.size());
}

void Layout::apply_moves() {
  if (moved_.empty()) return;
  for (const GameObject* object : moved_) {
    if (const std::optional<std::size_t> index = index_of(*object)) move(*index);
  }
  moved_.clear();
  grid_valid_ = false;
}

void Layout::move(std::size_t index) {
  if (nodes_[index].parent < 0) return;
  // Ascending order updates each parent before its children read it. With index 3 and end 6,
  // elements 3, 4 and 5 are resolved again.
  for (std::size_t i = index; i < nodes_[index].end; ++i) {
    const Node& n = nodes_[i];
    const UiRect& parent_rect = elements_[static_cast<std::size_t>(n.parent)].rect;
    elements_[i].rect = n.rect != nullptr ? n.rect->resolve(parent_rect, elements_[i].scale) : parent_rect;
  }
}

std::optional<std::size_t> Layout::index_of(const GameObject& object) const {
  const auto it = index_.find(&object);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

const Graphic* const* Layout::graphics_begin(std::size_t index) const {
  return graphics_.data() + nodes_[index].graphics_begin;
}

const Graphic* const* Layout::graphics_end(std::size_t index) const { return graphics_.data() + nodes_[index].graphics_end; }

bool Layout::hit(std::size_t index, const Vec2& p) const {
  if (!elements_[index].rect.contains(p)) return false;
  // The flags are read at query time, so toggling a graphic needs no new layout or grid.
  return std::any_of(graphics_begin(index), graphics_end(index),
                     [](const Graphic* g) { return g->enabled() && g->raycast_target; });
}

std::optional<std::size_t> Layout::topmost(const Vec2& p) {
  const bool on_screen = screen_.x > 0.0F && screen_.y > 0.0F && UiRect{Vec2{0.0F}, screen_}.contains(p);
  if (!on_screen) {
    // Off the screen (a widget pushed past its edge): every element is a candidate.
    for (std::size_t i = elements_.size(); i-- > 0;) {
      if (hit(i, p)) return i;
    }
    return std::nullopt;
  }
  if (!grid_valid_) build_grid();
  const auto cell = static_cast<std::size_t>(cell_y(p.y) * kCells + cell_x(p.x));
  // Walks the cell's list backwards, from the last drawn to the first, so the first hit is the
  // topmost.
  for (std::uint32_t k = cell_start_[cell + 1]; k-- > cell_start_[cell];) {
    if (hit(cell_items_[k], p)) return cell_items_[k];
  }
  return std::nullopt;
}

int Layout::cell_x(float x) const {
  // A point exactly on the right edge computes to kCells, and the clamp puts it in the last
  // column.
  return std::clamp(static_cast<int>(std::floor(x / screen_.x * kCells)), 0, kCells - 1);
}

int Layout::cell_y(float y) const {
  return std::clamp(static_cast<int>(std::floor(y / screen_.y * kCells)), 0, kCells - 1);
}

// Each element that has a graphic goes into every cell its rectangle meets on the screen; a
// counting pass first, so each cell's list comes out in draw order.
void Layout::build_grid() {
  grid_valid_ = true;
  constexpr std::size_t kCount = static_cast<std::size_t>(kCells) * kCells;
  cell_start_.assign(kCount + 1, 0);
  const auto for_each_cell = [this](std::size_t i, auto&& fn) {
    if (nodes_[i].graphics_begin == nodes_[i].graphics_end) return;
    const UiRect& r = elements_[i].rect;
    // Written as a negation so that a NaN corner is rejected along with an inverted rectangle.
    // Rectangles that only overhang the screen stay, clamped to the border cells.
    if (!(r.min.x <= r.max.x && r.min.y <= r.max.y) || r.max.x < 0.0F || r.max.y < 0.0F || r.min.x > screen_.x ||
        r.min.y > screen_.y) {
      return;
    }
    const int x1 = cell_x(r.max.x);
    const int y1 = cell_y(r.max.y);
    for (int y = cell_y(r.min.y); y <= y1; ++y) {
      for (int x = cell_x(r.min.x); x <= x1; ++x) fn(static_cast<std::size_t>(y * kCells + x));
    }
  };
  // Counts go one slot to the right so that the running sum turns them into start offsets: counts
  // 2, 0, 3 become 0, 2, 2, 5, and the third cell owns items 2 to 4.
  for (std::size_t i = 0; i < elements_.size(); ++i) for_each_cell(i, [this](std::size_t c) { ++cell_start_[c + 1]; });
  for (std::size_t c = 0; c < kCount; ++c) cell_start_[c + 1] += cell_start_[c];
  cell_items_.resize(cell_start_[kCount]);
  // A separate write cursor per cell, since cell_start_ must keep the offsets for lookups. The
  // last entry is the total, not a cell, and is left out.
  std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    for_each_cell(i, [&](std::size_t c) { cell_items_[fill[c]++] = static_cast<std::uint32_t>(i); });
  }
}

}  // namespace engine::ui_layout
