/*
 * Supplies the boxes that culling works on and the cache that keeps them cheap to ask for. A mesh
 * fixes its local box when it is built; a renderer reaches its mesh through the filter on the same
 * object, and its bounds and world matrix come from one shared refresh that recomputes only when
 * the transform's stamp or the mesh has changed. Enabling a renderer registers it with the world's
 * render system and disabling it takes it out again.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Extents are half sizes: the cylinder's 1.0 in y stands for its height of 2. A custom kind
// without data gets a point at the origin.
Bounds primitive_bounds(MeshKind kind) {
  switch (kind) {
    case MeshKind::box:
    case MeshKind::sphere:
    case MeshKind::cone:
      return {Vec3{0.0F}, Vec3{0.5F}};
    case MeshKind::cylinder:
    case MeshKind::capsule:
      return {Vec3{0.0F}, Vec3{0.5F, 1.0F, 0.5F}};
    case MeshKind::plane:
      return {Vec3{0.0F}, Vec3{5.0F, 0.0F, 5.0F}};
    case MeshKind::quad:
      return {Vec3{0.0F}, Vec3{0.5F, 0.5F, 0.0F}};
    case MeshKind::custom:
      break;
  }
  return {};
}

Bounds bounds_of(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  Vec3 lo = points.front();
  Vec3 hi = points.front();
  for (const Vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds::from_min_max(lo, hi);
}

}  // namespace

Bounds Bounds::transformed(const Mat4& m) const {
  // Each world axis gathers the absolute contributions of the local extents.
  const Vec3 c = multiply_point3x4(m, center);
  Vec3 e{0.0F};
  for (int r = 0; r < 3; ++r) {
    // Signs are dropped so that a turn cannot shrink the box: extents (0.5, 1, 0.5) turned 90
    // degrees about z meet the x row (0, -1, 0) and give 1 along x.
    for (int k = 0; k < 3; ++k) e[r] += std::abs(at(m, r, k)) * extents[k];
  }
  return {c, e};
}

Mesh::Mesh(MeshKind kind) : kind_(kind), bounds_(primitive_bounds(kind)) {}

// The box is computed from data_, which is declared before bounds_ and so already filled; the
// parameter has been moved from by then.
Mesh::Mesh(MeshData data) : kind_(MeshKind::custom), data_(std::move(data)), bounds_(bounds_of(data_.positions)) {
  const std::size_t n = data_.positions.size();
  ENGINE_ASSERT(data_.normals.empty() || data_.normals.size() == n);
  ENGINE_ASSERT(data_.uvs.empty() || data_.uvs.size() == n);
  ENGINE_ASSERT(data_.indices.size() % 3 == 0);
  ENGINE_ASSERT(std::all_of(data_.indices.begin(), data_.indices.end(), [n](std::uint32_t i) { return i < n; }));
}

void MeshRenderer::on_enable() { world().render().add_renderer(*this); }
void MeshRenderer::on_disable() { world().render().remove_renderer(*this); }

void MeshRenderer::set_shared_material(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  // Makes the next material() call copy the new material instead of handing out one that others
  // may share.
  owns_material_ = false;
}

Material& MeshRenderer::material() {
  if (!owns_material_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    material_->set_name(material_->name() + " (Instance)");
    owns_material_ = true;
  }
  return *material_;
}

const std::shared_ptr<const Mesh>& MeshRenderer::mesh() const {
  static const std::shared_ptr<const Mesh> kNone;
  // Asked for every renderer every frame: remember the filter instead of searching each time.
  if (!filter_) filter_ = game_object().get_component<MeshFilter>();
  const MeshFilter* filter = filter_.get();
  return filter == nullptr ? kNone : filter->mesh();
}

Bounds MeshRenderer::bounds() const {
  refresh_world_cache();
  return bounds_cache_;
}

const Mat4& MeshRenderer::world_matrix() const {
  refresh_world_cache();
  return world_cache_;
}

void MeshRenderer::refresh_world_cache() const {
  // Compared without copying: this runs for every renderer every frame.
  const std::shared_ptr<const Mesh>& shown = mesh();
  // Neither ordering before the other means the same owner. A null mesh also matches the initial
  // empty bounds_mesh_, so bounds_valid_ is what forces the first computation.
  const bool same_mesh = !shown.owner_before(bounds_mesh_) && !bounds_mesh_.owner_before(shown);
  const std::uint64_t stamp = transform().change_stamp();
  if (bounds_valid_ && stamp == bounds_stamp_ && same_mesh) return;
  world_cache_ = transform().local_to_world_matrix();
  const Bounds local = shown ? shown->local_bounds() : Bounds{};
  bounds_cache_ = local.transformed(world_cache_);
  bounds_stamp_ = stamp;
  if (!same_mesh) bounds_mesh_ = shown;
  bounds_valid_ = true;
}

bool MeshRenderer::is_visible() const { return world().render().was_drawn(*this); }

}  // namespace engine
