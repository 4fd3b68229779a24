#pragma once
// Meshes and the components that draw them. A `Mesh` is a description: one of the built-in
// primitive kinds, which the renderer generates, or custom vertex data. `MeshFilter` says which
// mesh an object shows, `MeshRenderer` with which material and whether it is drawn at all.
//
// Primitive sizes in local units (centred on the origin unless said otherwise):
//   box      1 x 1 x 1
//   sphere   diameter 1
//   cylinder radius 0.5, height 2 along y
//   capsule  radius 0.5, height 2 along y (caps included)
//   cone     base radius 0.5 at y = -0.5, apex at y = +0.5
//   plane    10 x 10 in x-z, facing +y
//   quad     1 x 1 in x-y, facing -z

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class MeshFilter;

/// An axis-aligned box.
struct Bounds {
  Vec3 center{0.0F};
  /// Half the size along each axis.
  Vec3 extents{0.0F};

  [[nodiscard]] Vec3 min() const { return center - extents; }
  [[nodiscard]] Vec3 max() const { return center + extents; }
  [[nodiscard]] Vec3 size() const { return extents * 2.0F; }
  [[nodiscard]] static Bounds from_min_max(const Vec3& lo, const Vec3& hi) {
    return {(lo + hi) * 0.5F, (hi - lo) * 0.5F};
  }
  /// The box around this one after `m` (an affine matrix) moved, turned and scaled it.
  [[nodiscard]] Bounds transformed(const Mat4& m) const;
};

enum class MeshKind : std::uint8_t { box, cylinder, sphere, capsule, plane, cone, quad, custom };

/// Custom vertex data. Normals and uvs are empty or one per position; indices form triangles.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
};

class Mesh {
 public:
  /// A built-in primitive (or, for `custom`, an empty mesh).
  explicit Mesh(MeshKind kind = MeshKind::box);
  /// Custom data, checked once here: triangles only, every index names a position.
  explicit Mesh(MeshData data);

  [[nodiscard]] MeshKind kind() const { return kind_; }
  /// Vertex data of a custom mesh; empty for primitives (the renderer generates those).
  [[nodiscard]] const MeshData& data() const { return data_; }
  [[nodiscard]] const Bounds& local_bounds() const { return bounds_; }

 private:
  MeshKind kind_;
  MeshData data_;
  Bounds bounds_;
};

/// Which mesh the object shows.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}

  /// Null when the object shows no mesh.
  [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

/// Draws the object's MeshFilter mesh with a material. Drawn while the component is enabled and
/// its object active, by every camera whose culling mask and distances let it through.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Material> material) : material_(std::move(material)) {}

  void on_enable() override;
  void on_disable() override;

  /// The material as assigned, possibly shared with other renderers; may be null.
  [[nodiscard]] const std::shared_ptr<Material>& shared_material() const { return material_; }
  void set_shared_material(std::shared_ptr<Material> material);
  /// This renderer's own material: on first call a copy of the shared one is made and used from
  /// then on, so changes to it show on this renderer only. With no material at all, a default one.
  Material& material();

  /// World-space box around the mesh (a point at the object's position when it has no mesh).
  [[nodiscard]] Bounds bounds() const;
  /// The object's local-to-world matrix, kept until the transform changes.
  [[nodiscard]] const Mat4& world_matrix() const;
  /// The mesh from the object's MeshFilter, or null.
  [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const;
  /// True when some camera drawn in the last rendered frame (or already in the frame being
  /// rendered) lets this renderer through, as it stands now.
  [[nodiscard]] bool is_visible() const;

 private:
  friend class RenderSystem;

  std::shared_ptr<Material> material_;
  bool owns_material_ = false;
  void refresh_world_cache() const;

  mutable Ref<MeshFilter> filter_;
  // World matrix and bounds, refreshed when the transform or the mesh changed.
  mutable Mat4 world_cache_{1.0F};
  mutable Bounds bounds_cache_;
  mutable std::uint64_t bounds_stamp_ = 0;
  // Watched, not held: compared by owner, so a new mesh at a freed one's address still counts as new.
  mutable std::weak_ptr<const Mesh> bounds_mesh_;
  mutable bool bounds_valid_ = false;
};

}  // namespace engine
