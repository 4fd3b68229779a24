#pragma once
// Building blocks for authored content made of generated meshes: the primitive meshes and plain
// materials, shared so that equal shapes and colours share their data (and the renderer draws
// them in few batches), a ring mesh, and small generated textures.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {
class World;
}

namespace content {

/// A flat ring around the y axis: outer radius 0.5, inner radius `inner` (below 0.5), height 1,
/// centred on the origin, with flat top and bottom and round walls.
[[nodiscard]] std::shared_ptr<const engine::Mesh> make_ring_mesh(float inner, int segments = 32);

/// Grass-like speckle around white, for tinting with a material colour.
[[nodiscard]] engine::TextureRef make_speckle_texture(int size, float variation, std::uint32_t seed);
/// Soft ripples around white, for water surfaces.
[[nodiscard]] engine::TextureRef make_ripple_texture(int size);

/// Meshes and materials for one build.
class ShapeKit {
 public:
  ShapeKit();

  [[nodiscard]] const std::shared_ptr<const engine::Mesh>& mesh(engine::MeshKind kind) const;
  /// The ring of make_ring_mesh with an inner radius of 0.4.
  [[nodiscard]] const std::shared_ptr<const engine::Mesh>& ring() const { return ring_; }

  /// An opaque lit material of this colour; equal colours share one material.
  [[nodiscard]] std::shared_ptr<engine::Material> lit(const engine::Vec4& color);
  /// A see-through lit material; the colour's alpha is its opacity.
  [[nodiscard]] std::shared_ptr<engine::Material> see_through(const engine::Vec4& color);

  /// A new child of `parent` named `name` that shows `mesh` in `material`, at `position` in the
  /// parent's space and scaled by `scale`.
  engine::GameObject& add_shape(engine::World& world, engine::Transform& parent, std::string name,
                                const std::shared_ptr<const engine::Mesh>& mesh,
                                std::shared_ptr<engine::Material> material, const engine::Vec3& position,
                                const engine::Vec3& scale);
  /// As above with a primitive mesh and a lit colour.
  engine::GameObject& add_shape(engine::World& world, engine::Transform& parent, std::string name,
                                engine::MeshKind kind, const engine::Vec4& color, const engine::Vec3& position,
                                const engine::Vec3& scale);

 private:
  std::map<engine::MeshKind, std::shared_ptr<const engine::Mesh>> primitives_;
  std::shared_ptr<const engine::Mesh> ring_;
  std::map<std::uint32_t, std::shared_ptr<engine::Material>> lit_;
  std::map<std::uint32_t, std::shared_ptr<engine::Material>> see_through_;
};

/// The colour scaled in brightness (alpha kept).
[[nodiscard]] engine::Vec4 shade(const engine::Vec4& color, float factor);

}  // namespace content
