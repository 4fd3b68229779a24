#pragma once
// Position, rotation and scale of a scene object, with an ordered list of children. World values
// are computed from the parent chain on demand; every change advances a stamp that systems such
// as physics compare to find moved objects without scanning values.

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { self, world };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& game_object() const { return *owner_; }

  [[nodiscard]] Vec3 position() const;
  void set_position(const Vec3& p);
  [[nodiscard]] Vec3 local_position() const { return local_position_; }
  void set_local_position(const Vec3& p);
  [[nodiscard]] Quat rotation() const;
  void set_rotation(const Quat& r);
  [[nodiscard]] Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(const Quat& r);
  void set_position_and_rotation(const Vec3& p, const Quat& r);
  /// Euler angles in degrees, 0 ... 360.
  [[nodiscard]] Vec3 euler_angles() const;
  void set_euler_angles(const Vec3& degrees);
  [[nodiscard]] Vec3 local_euler_angles() const;
  void set_local_euler_angles(const Vec3& degrees);
  [[nodiscard]] Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(const Vec3& s);
  /// World scale as the product of the chain's scales (exact without rotated non-uniform scale).
  [[nodiscard]] Vec3 lossy_scale() const;

  [[nodiscard]] Vec3 forward() const { return rotation() * kForward; }
  [[nodiscard]] Vec3 right() const { return rotation() * kRight; }
  [[nodiscard]] Vec3 up() const { return rotation() * kUp; }
  /// Turns the object so its forward axis points along `f` (up stays world up).
  void set_forward(const Vec3& f);

  [[nodiscard]] Transform* parent() const { return parent_; }
  /// Re-parents; with `world_position_stays` the world pose is kept, otherwise the local one.
  void set_parent(Transform* parent, bool world_position_stays = true);
  [[nodiscard]] Transform& root();
  [[nodiscard]] int child_count() const { return static_cast<int>(children_.size()); }
  /// Child by index, in creation order; asserts on a bad index.
  [[nodiscard]] Transform& child(int index) const;
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  /// Direct child by name, or a path of names separated by '/'; null when absent.
  [[nodiscard]] Transform* find(std::string_view path) const;
  [[nodiscard]] int sibling_index() const;
  [[nodiscard]] bool is_child_of(const Transform& other) const;

  void translate(const Vec3& delta, Space space = Space::self);
  void rotate(const Vec3& euler_degrees, Space space = Space::self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::self);
  /// Rotates about a world axis through a world point, turning the object as well.
  void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
  void look_at(const Vec3& target, const Vec3& up = kUp);

  [[nodiscard]] Vec3 transform_point(const Vec3& local) const;
  [[nodiscard]] Vec3 transform_direction(const Vec3& local) const { return rotation() * local; }
  [[nodiscard]] Vec3 transform_vector(const Vec3& local) const;
  [[nodiscard]] Vec3 inverse_transform_point(const Vec3& world) const;
  [[nodiscard]] Vec3 inverse_transform_direction(const Vec3& world) const;
  [[nodiscard]] Vec3 inverse_transform_vector(const Vec3& world) const;
  [[nodiscard]] Mat4 local_to_world_matrix() const;
  [[nodiscard]] Mat4 world_to_local_matrix() const { return glm::inverse(local_to_world_matrix()); }

  /// Advances whenever this transform or one of its ancestors changes.
  [[nodiscard]] std::uint64_t change_stamp() const { return stamp_; }

 private:
  friend class GameObject;
  friend class World;
  void touch();
  void detach_from_parent();
  /// The local position and rotation that put this transform at world `p` and `r`.
  [[nodiscard]] Vec3 local_position_for(const Vec3& p) const;
  [[nodiscard]] Quat local_rotation_for(const Quat& r) const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0.0F};
  Quat local_rotation_ = identity_quat();
  Vec3 local_scale_{1.0F};
  /// The newest stamp of this transform and its ancestors (a change hands it down the subtree).
  std::uint64_t stamp_ = 0;
  // The world matrix and rotation as last worked out, and the stamp they were worked out at: a
  // transform that did not move since answers without walking its parents again.
  static constexpr std::uint64_t kNotCached = std::numeric_limits<std::uint64_t>::max();
  mutable Mat4 world_matrix_{1.0F};
  mutable Quat world_rotation_ = identity_quat();
  mutable std::uint64_t matrix_stamp_ = kNotCached;
  mutable std::uint64_t rotation_stamp_ = kNotCached;
};

}  // namespace engine
