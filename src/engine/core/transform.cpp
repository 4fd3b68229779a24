/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters convert world
 * input into the parent's space, store the local value and call touch, which gives the whole
 * subtree a new stamp. The matrix and rotation getters compare that stamp with the one their
 * cached result was worked out at and recompute through the parent on a mismatch. A change to a
 * local value without a later touch would therefore leave stale world values here and in all
 * descendants.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Vec3 Transform::position() const {
  if (parent_ == nullptr) return local_position_;
  // Goes through the parent's matrix, not this one's, because the own rotation and scale do not
  // move the own origin.
  return multiply_point3x4(parent_->local_to_world_matrix(), local_position_);
}

void Transform::set_position(const Vec3& p) {
  local_position_ = local_position_for(p);
  touch();
}

Vec3 Transform::local_position_for(const Vec3& p) const {
  return parent_ == nullptr ? p : parent_->inverse_transform_point(p);
}

void Transform::set_local_position(const Vec3& p) {
  local_position_ = p;
  touch();
}

Quat Transform::rotation() const {
  if (parent_ == nullptr) return local_rotation_;
  // Only a transform with a parent uses this cache; a root's local rotation already is its world
  // rotation.
  if (rotation_stamp_ == stamp_) return world_rotation_;
  world_rotation_ = glm::normalize(parent_->rotation() * local_rotation_);
  rotation_stamp_ = stamp_;
  return world_rotation_;
}

void Transform::set_rotation(const Quat& r) {
  local_rotation_ = local_rotation_for(r);
  touch();
}

Quat Transform::local_rotation_for(const Quat& r) const {
  const Quat n = glm::normalize(r);
  return parent_ == nullptr ? n : glm::normalize(glm::inverse(parent_->rotation()) * n);
}

void Transform::set_local_rotation(const Quat& r) {
  local_rotation_ = glm::normalize(r);
  touch();
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& r) {
  // Both conversions read only the parent, so one touch after them serves both values.
  local_position_ = local_position_for(p);
  local_rotation_ = local_rotation_for(r);
  touch();
}

Vec3 Transform::euler_angles() const { return engine::euler_angles(rotation()); }
void Transform::set_euler_angles(const Vec3& d) { set_rotation(euler(d)); }
Vec3 Transform::local_euler_angles() const { return engine::euler_angles(local_rotation_); }
void Transform::set_local_euler_angles(const Vec3& d) { set_local_rotation(euler(d)); }

void Transform::set_local_scale(const Vec3& s) {
  local_scale_ = s;
  touch();
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) s *= p->local_scale_;
  return s;
}

void Transform::set_forward(const Vec3& f) { set_rotation(look_rotation(f, kUp)); }

void Transform::set_parent(Transform* parent, bool world_position_stays) {
  // The assertion below rejects a deeper cycle, which would make the upward loops here endless.
  if (parent == parent_ || parent == this) return;
  ENGINE_ASSERT(parent == nullptr || !parent->is_child_of(*this));
  // The world pose has to be read before detaching, while the old parent chain still defines it.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossy_scale();
  detach_from_parent();
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  owner_->world().note_hierarchy_change();
  if (world_position_stays) {
    set_position(wp);
    set_rotation(wr);
    // World scale 6 under a parent of world scale 2 gives local scale 3; without a parent the
    // divisor is 1.
    const Vec3 ps = parent_ != nullptr ? parent_->lossy_scale() : Vec3{1.0F};
    local_scale_ = ws / glm::max(ps, Vec3{1e-12F});
  }
  // Needed even when the local pose is kept: a new parent changes the world values of the whole
  // subtree.
  touch();
  owner_->refresh_active_in_hierarchy();
}

void Transform::detach_from_parent() {
  if (parent_ == nullptr) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  // The stamp has not changed yet, so without this reset the getters could return values worked
  // out under the old parent.
  matrix_stamp_ = kNotCached;
  rotation_stamp_ = kNotCached;
  owner_->world().note_hierarchy_change();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

Transform& Transform::child(int index) const {
  ENGINE_ASSERT(index >= 0 && index < child_count());
  return *children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    // Siblings may share a name. For "a/b", a first "a" without a "b" does not end the search; the
    // next "a" is tried.
    if (c->owner_->name() != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

int Transform::sibling_index() const {
  if (parent_ == nullptr) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

bool Transform::is_child_of(const Transform& other) const {
  // Starts at this transform itself, so a transform counts as its own child here.
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::translate(const Vec3& delta, Space space) {
  set_position(position() + (space == Space::self ? transform_direction(delta) : delta));
}

void Transform::rotate(const Vec3& euler_degrees, Space space) {
  const Quat q = euler(euler_degrees);
  if (space == Space::self) {
    // The turn goes on the right to act about the object's own axes; the world case puts it on the
    // left of the world rotation.
    set_local_rotation(local_rotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  const Quat q = angle_axis(degrees, axis);
  if (space == Space::self) {
    set_local_rotation(local_rotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = angle_axis(degrees, axis);
  // Swings the offset from the point: 180 degrees about the y axis through (1, 0, 0) takes (2, 0,
  // 0) to (0, 0, 0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // A target at the own position gives no direction, so the rotation stays as it is.
  if (glm::length(d) < 1e-8F) return;
  set_rotation(look_rotation(d, up));
}

Vec3 Transform::transform_point(const Vec3& local) const {
  return multiply_point3x4(local_to_world_matrix(), local);
}

Vec3 Transform::transform_vector(const Vec3& local) const {
  return multiply_vector(local_to_world_matrix(), local);
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
  return multiply_point3x4(world_to_local_matrix(), world);
}

Vec3 Transform::inverse_transform_direction(const Vec3& world) const {
  // Undoes rotation only, so length is kept; the vector variant below also undoes scale.
  return glm::inverse(rotation()) * world;
}

Vec3 Transform::inverse_transform_vector(const Vec3& world) const {
  return multiply_vector(world_to_local_matrix(), world);
}

Mat4 Transform::local_to_world_matrix() const {
  if (matrix_stamp_ == stamp_) return world_matrix_;
  const Mat4 local = trs(local_position_, local_rotation_, local_scale_);
  world_matrix_ = parent_ == nullptr ? local : parent_->local_to_world_matrix() * local;
  matrix_stamp_ = stamp_;
  return world_matrix_;
}

// The new stamp goes down the whole subtree at once: every step asks for the stamps of hundreds
// of colliders and renderers, and far fewer transforms move (a helicopter and its few dozen parts).
void Transform::touch() {
  const std::uint64_t stamp = owner_->world().next_stamp();
  stamp_ = stamp;
  // An explicit stack replaces recursion. The order of visits does not matter, as each descendant
  // gets the same stamp.
  std::vector<Transform*> below(children_.begin(), children_.end());
  while (!below.empty()) {
    Transform* t = below.back();
    below.pop_back();
    t->stamp_ = stamp;
    below.insert(below.end(), t->children_.begin(), t->children_.end());
  }
}

}  // namespace engine
