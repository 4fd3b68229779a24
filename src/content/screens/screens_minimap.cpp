/*
 * Draws the minimap's contents on its canvas: the city picture, mission start markers, the running
 * mission's objects, the objective, a north letter and the player's arrow. At start it finds the
 * sibling widget, makes the icon textures and then creates the layers; each late update then turns
 * the picture and moves the icons. World points go through the widget into map units and are
 * scaled to reference pixels, and the picture's corners are taken from the same centre, heading
 * and scale, so icons and map line up. A missing widget or gameplay controller is tolerated.
 */
#include "content/screens/screens_minimap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/io/store.h"
#include "engine/ui/ui_widgets.h"
#include "flight/tags.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/checkpoints.h"
#include "gameplay/mission_kinds.h"
#include "gameplay/store_keys.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Reference pixels of map background left showing around the city's map, as a frame.
constexpr float kBorder = 3.0F;
// Sizes of the objective ring and the player's arrow as multiples of the dot size: with dots of 10
// pixels the ring is 20 and the arrow 19.
constexpr float kObjectiveShare = 2.0F;
constexpr float kPlayerShare = 1.9F;
constexpr int kNorthFontSize = 22;
constexpr float kNorthBox = 24.0F;
constexpr Vec4 kNorthColor{1.0F, 0.35F, 0.3F, 1.0F};
constexpr Vec4 kObjectiveColor{1.0F, 1.0F, 1.0F, 1.0F};
// Size and opacity factors for a start marker beyond the map's range.
constexpr float kFarShare = 0.7F;
constexpr float kFarAlpha = 0.6F;

/// How a mission object shows: in the colour of its column in the city.
struct Look {
  MapIcon icon;
  Vec4 color;
  /// Of the dot size.
  float scale;
};

// The tag alone picks the look, except for a kAICopter piece, which is red in a shooting mission
// and violet in others. An empty result means the object gets no icon.
std::optional<Look> look_of(std::string_view tag, MissionKind kind) {
  if (tag == tags::kCheckPoint) return Look{MapIcon::disc, {1.0F, 0.82F, 0.2F, 1.0F}, 1.0F};
  if (tag == tags::kEndPoint) return Look{MapIcon::square, {0.35F, 1.0F, 0.45F, 1.0F}, 1.1F};
  if (tag == tags::kAiStart) return Look{MapIcon::ring, {0.4F, 0.7F, 1.0F, 1.0F}, 1.0F};
  if (tag == tags::kDropPoint) return Look{MapIcon::frame, {0.45F, 0.7F, 1.0F, 1.0F}, 1.3F};
  if (tag == tags::kPickUp) return Look{MapIcon::square, {1.0F, 0.62F, 0.2F, 1.0F}, 0.9F};
  if (tag == tags::kFire) return Look{MapIcon::disc, {1.0F, 0.35F, 0.12F, 1.0F}, 0.9F};
  if (tag == tags::kAICopter) {
    const Vec4 color = kind == MissionKind::shooting ? Vec4{1.0F, 0.15F, 0.15F, 1.0F} : Vec4{0.85F, 0.45F, 1.0F, 1.0F};
    return Look{MapIcon::disc, color, 1.3F};
  }
  return std::nullopt;
}

/// The running mission's checkpoint on show, if it has a chain.
std::optional<Vec3> current_checkpoint(const canvas_handler& controller) {
  const GameObject* mission = controller.CurrentMission.get();
  // CurrentMission may still be set when no mission is running, so the flag is tested too.
  if (!controller.mission_continue || mission == nullptr) return std::nullopt;
  const auto* chain = mission->get_component<CheckpointController>();
  const Checkpoint* current = chain != nullptr ? chain->CurrentCheckpoint.get() : nullptr;
  // A checkpoint that is switched off, itself or through a parent, does not count as being on
  // show.
  if (current == nullptr || !current->game_object().active_in_hierarchy()) return std::nullopt;
  return current->transform().position();
}

void set_shown(GameObject& o, bool shown) {
  // Called every frame, so it acts only on a change. It compares the icon's own state, not the
  // hierarchy's: under a hidden parent the latter would differ every time.
  if (o.active_self() != shown) o.set_active(shown);
}

}  // namespace

Vec2 MinimapDrawing::to_map_units(const Vec3& world_point) const {
  const platform::Minimap* map = widget_.get();
  // With no widget the world's x and z serve directly, which matches the zero centre and heading
  // that map_corners then uses.
  return map != nullptr ? map->to_map(world_point) : Vec2{world_point.x, world_point.z};
}

Vec2 MinimapDrawing::map_position(const Vec3& world_point) const {
  // Radius over range is pixels per world unit: 90 pixels for 200 units give 0.45.
  Vec2 p = to_map_units(world_point) * (radius / range);
  const float limit = radius - 0.5F * dot_size;
  const float farthest = std::max(std::abs(p.x), std::abs(p.y));
  // Scaling both axes by one factor keeps the direction while pulling the point in to a square
  // edge. With radius 90 and dots of 10 the limit is 85, so (180, 45) becomes (85, 21.25). The
  // half dot keeps the icon inside the box.
  if (farthest > limit) p *= limit / farthest;
  return p;
}

std::array<Vec2, 4> MinimapDrawing::map_corners() const {
  const platform::Minimap* map = widget_.get();
  const Vec2 centre = map != nullptr ? map->center() : Vec2{0.0F};
  const float heading = map != nullptr ? map->heading() : 0.0F;
  // The picture is inset by the border, so it must cover proportionally less ground or its scale
  // would differ from that of the icons: range 200 and radius 90 give 200 * 87 / 90, about 193.3
  // units.
  const float half = range * (radius - kBorder) / radius;
  std::array<Vec2, 4> out{};
  constexpr std::array<Vec2, 4> kCorners{Vec2{-1.0F, -1.0F}, Vec2{1.0F, -1.0F}, Vec2{1.0F, 1.0F}, Vec2{-1.0F, 1.0F}};
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    // Each corner is turned and shifted to its ground point, then converted to the city picture's
    // texture coordinates; the picture rotates through these while its rectangle stays still.
    out[i] = city.uv(platform::map_ground(centre, heading, kCorners[i] * half));
  }
  return out;
}

GameObject* MinimapDrawing::dot(int index) const {
  if (index < 0 || index >= static_cast<int>(dots_.size())) return nullptr;
  return dots_[static_cast<std::size_t>(index)].get();
}

std::vector<std::pair<GameObject*, GameObject*>> MinimapDrawing::mission_icons() const {
  std::vector<std::pair<GameObject*, GameObject*>> out;
  for (const Tracked& t : tracked_) {
    // Spare icons have no object and are left out.
    if (t.object.get() != nullptr) out.emplace_back(t.object.get(), t.icon.get());
  }
  return out;
}

// The texture comes from icons_, so start must fill that array before the first call.
GameObject& MinimapDrawing::add_icon(GameObject& layer, const std::string& name, MapIcon icon, float size,
                                     const Vec4& color) {
  GameObject& o = world().create_object(name, &layer.transform());
  o.add_component<engine::RectTransform>().place(Vec2{0.5F}, Vec2{size});
  auto& image = o.add_component<engine::Image>();
  image.texture = icons_[static_cast<std::size_t>(icon)];
  image.color = color;
  image.raycast_target = false;
  return o;
}

void MinimapDrawing::start() {
  if (const engine::Transform* parent = transform().parent(); parent != nullptr && parent->child_count() > 0) {
    // If this is not found, widget_ stays null and the drawing methods fall back to centre zero
    // and heading zero.
    widget_ = parent->child(platform::kMinimapWidgetChild).game_object().get_component<platform::Minimap>();
  }
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i] = make_map_icon(static_cast<MapIcon>(i));

  GameObject& map = world().create_object("Map", &transform());
  map.add_component<engine::RectTransform>(Vec2{0.0F}, Vec2{1.0F}, Vec2{kBorder}, Vec2{-kBorder});
  auto& picture = map.add_component<engine::RawImage>();
  picture.texture = city.texture;
  picture.raycast_target = false;
  // Without a city texture the picture is not drawn and the canvas's background colour shows
  // instead.
  picture.drawn = city.texture != nullptr;
  map_ = picture;

  // From here the creation order is the drawing order: start markers lowest, then mission objects,
  // the objective ring, the north letter and the arrow.
  GameObject& marker_layer = world().create_object("Markers", &transform());
  mission_layer_ = world().create_object("MissionObjects", &transform());
  objective_icon_ = add_icon(game_object(), "ObjectiveIcon", MapIcon::ring, dot_size * kObjectiveShare, kObjectiveColor);
  GameObject& north = world().create_object("North", &transform());
  north.add_component<engine::RectTransform>().place(Vec2{0.5F}, Vec2{kNorthBox});
  auto& letter = north.add_component<engine::Text>("N");
  letter.font_size = kNorthFontSize;
  letter.color = kNorthColor;
  letter.alignment = engine::TextAlignment::middle_center;
  letter.raycast_target = false;
  north_ = north;
  // No reference is kept, because the arrow stays at the centre and the map moves around it.
  add_icon(game_object(), "PlayerArrow", MapIcon::arrow, dot_size * kPlayerShare, player_color);

  const canvas_handler* controller = canvas_handler::instance(world());
  if (controller == nullptr) return;
  // markers_, dots_ and done_keys_ share one index, so they must be filled together. Object names
  // count from 1, while the store keys take the index from 0.
  markers_ = controller->M_Assign_obj;
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    dots_.emplace_back(add_icon(marker_layer, "MapMarker " + std::to_string(i + 1), MapIcon::disc, dot_size, marker_color));
    done_keys_.push_back(store_keys::mission_completed(static_cast<int>(i)));
  }
}

void MinimapDrawing::place(GameObject& icon, const Vec3& world_point) const {
  if (auto* rect = icon.get_component<engine::RectTransform>()) {
    // place sets size and position together, so the present size is read first and passed back.
    const Vec2 size = rect->box_size();
    rect->place(Vec2{0.5F}, size, map_position(world_point));
  }
}

void MinimapDrawing::update_markers() {
  if (dots_.empty()) return;
  const engine::Store& store = world().store();
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    GameObject* d = dots_[i].get();
    const GameObject* marker = markers_[i].get();
    if (d == nullptr) continue;
    const bool shown = marker != nullptr && marker->active_in_hierarchy();
    set_shown(*d, shown);
    if (!shown) continue;
    // A key that was never stored reads as 0, not done. Reading it every frame lets a marker turn
    // from disc to ring without any notification.
    const bool done = store.get_int(done_keys_[i], 0) == 1;
    const Vec3 at = marker->transform().position();
    auto* image = d->get_component<engine::Image>();
    image->texture = icons_[static_cast<std::size_t>(done ? MapIcon::ring : MapIcon::disc)];
    image->color = done ? done_color : marker_color;
    // Beyond the range a marker only says its direction, smaller and fainter on the rim.
    const bool far = glm::length(to_map_units(at)) > range;
    // This multiplies the colour assigned afresh just above; without that reset the marker would
    // fade further every frame.
    if (far) image->color.w *= kFarAlpha;
    d->get_component<engine::RectTransform>()->place(Vec2{0.5F}, Vec2{dot_size * (far ? kFarShare : 1.0F)},
                                                     map_position(at));
  }
}

void MinimapDrawing::track_mission(GameObject* mission) {
  mission_ = mission;
  // Hiding must come before the list is emptied, since update_mission can only hide icons that are
  // still listed.
  for (const Tracked& t : tracked_) {
    if (GameObject* icon = t.icon.get()) set_shown(*icon, false);
  }
  std::vector<Tracked> pool = std::move(tracked_);
  tracked_.clear();
  if (mission == nullptr) return;
  const canvas_handler* controller = canvas_handler::instance(world());
  const MissionKind kind = mission_kind(controller != nullptr ? controller->mission_no : 0);
  const engine::Transform& root = mission->transform();
  // Only direct children of the mission are looked at; tagged objects deeper down get no icon.
  for (int i = 0; i < root.child_count(); ++i) {
    GameObject& piece = root.child(i).game_object();
    const std::optional<Look> look = look_of(piece.tag(), kind);
    if (!look) continue;
    const std::size_t n = tracked_.size();
    // The nth tracked piece takes over the nth old icon, whatever it showed before, so texture,
    // colour and size are all set again below.
    GameObject* icon = n < pool.size() ? pool[n].icon.get() : nullptr;
    if (icon == nullptr) {
      icon = &add_icon(*mission_layer_, "MapObject " + std::to_string(n + 1), look->icon, dot_size, look->color);
    }
    auto* image = icon->get_component<engine::Image>();
    image->texture = icons_[static_cast<std::size_t>(look->icon)];
    image->color = look->color;
    // Only the size counts here; update_mission sets the position of the shown icons right after
    // this call.
    icon->get_component<engine::RectTransform>()->place(Vec2{0.5F}, Vec2{dot_size * look->scale});
    tracked_.push_back({piece, *icon});
  }
  // Icons left over from a bigger mission stay for the next one.
  for (std::size_t n = tracked_.size(); n < pool.size(); ++n) tracked_.push_back({{}, pool[n].icon});
}

void MinimapDrawing::update_mission() {
  const canvas_handler* controller = canvas_handler::instance(world());
  GameObject* mission = controller != nullptr && controller->mission_continue ? controller->CurrentMission.get() : nullptr;
  // A change is noticed by comparing objects, so the children are scanned once per change while
  // visibility and position are refreshed every frame.
  if (mission != mission_.get()) track_mission(mission);
  for (const Tracked& t : tracked_) {
    GameObject* icon = t.icon.get();
    const GameObject* piece = t.object.get();
    if (icon == nullptr) continue;
    const bool shown = piece != nullptr && piece->active_in_hierarchy();
    set_shown(*icon, shown);
    if (shown) place(*icon, piece->transform().position());
  }
}

void MinimapDrawing::update_objective() {
  GameObject* icon = objective_icon_.get();
  if (icon == nullptr) return;
  std::optional<Vec3> where;
  // A supplied objective function takes full charge: if it returns nothing the ring is hidden,
  // with no fallback to the checkpoint.
  if (objective) {
    where = objective();
  } else if (const canvas_handler* controller = canvas_handler::instance(world())) {
    where = current_checkpoint(*controller);
  }
  set_shown(*icon, where.has_value());
  if (where) place(*icon, *where);
}

void MinimapDrawing::update_north() {
  GameObject* north = north_.get();
  const platform::Minimap* map = widget_.get();
  if (north == nullptr) return;
  const Vec2 dir = platform::map_north(map != nullptr ? map->heading() : 0.0F);
  // Dividing by the larger component stretches the direction to a square instead of a circle. With
  // radius 90 the letter's limit is 78, so direction (0.6, 0.8) gives a reach of 97.5 and the
  // position (58.5, 78).
  const float reach = (radius - 0.5F * kNorthBox) / std::max(std::abs(dir.x), std::abs(dir.y));
  north->get_component<engine::RectTransform>()->place(Vec2{0.5F}, Vec2{kNorthBox}, dir * reach);
}

void MinimapDrawing::late_update() {
  // The corners depend on the widget's present centre and heading, so they are worked out anew
  // every frame.
  if (engine::RawImage* picture = map_.get()) picture->uv_corners = map_corners();
  update_markers();
  update_mission();
  update_objective();
  update_north();
}

// Takes the minimap element itself, not its canvas, and returns null when the canvas child or its
// drawing is absent.
MinimapDrawing* minimap_drawing(const engine::GameObject& minimap) {
  const GameObject* child = engine::child_of(&minimap, platform::kMinimapCanvasChild);
  return child != nullptr ? child->get_component<MinimapDrawing>() : nullptr;
}

}  // namespace content
