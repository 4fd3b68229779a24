/*
 * Builds the primitive meshes as vertex and index lists around the origin. Round shapes are
 * written as a profile of radius and height, which lathe() turns about the y axis; the box, plane
 * and quad are laid out directly. Throughout, a triangle (a, b, c) is ordered so that (b - a) x (c
 * - a) points to the side its normals face, and new shapes must keep to that.
 */
#include "engine/backend/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::backend {
namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;
constexpr float kHalfPi = 0.5F * std::numbers::pi_v<float>;

/// One point of a profile in the (radius, height) half-plane, with its normal in that plane.
struct ProfilePoint {
  float radius;
  float height;
  // The normal may have any length but zero, since lathe() normalises it after turning.
  float normal_radius;
  float normal_height;
};

std::uint32_t add_vertex(MeshGeometry& g, const Vec3& p, const Vec3& n, const Vec2& uv) {
  g.vertices.push_back({p, n, uv});
  return static_cast<std::uint32_t>(g.vertices.size() - 1);
}

// Just the indices are left out; the vertices stay, so the grid numbering in lathe() still holds.
// A threshold is needed because the cosine at a pole comes out tiny rather than exactly 0.
void add_triangle_if_solid(MeshGeometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vec3& pa = g.vertices[a].position;
  const Vec3 area = glm::cross(g.vertices[b].position - pa, g.vertices[c].position - pa);
  // Rings of radius 0 (poles, cap centres) and doubled rim points give empty triangles.
  if (glm::dot(area, area) < 1e-12F) return;
  g.indices.insert(g.indices.end(), {a, b, c});
}

/// Revolves a profile about the y axis. The profile runs from the bottom to the top through the
/// outside of the shape, which makes (up the profile) x (around the axis) point outwards.
MeshGeometry lathe(const std::vector<ProfilePoint>& profile, int segments) {
  MeshGeometry g;
  // One column more than segments: the seam is stored twice, so u can end at 1 there instead of
  // running back to 0.
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  // The profile needs at least two points, or v would divide by zero. v follows the point's index,
  // not its height: the cylinder's six points get 0, 0.2 and so on to 1, so its side spans 0.4 to
  // 0.6.
  const auto last = static_cast<float>(profile.size() - 1);
  for (std::size_t k = 0; k < profile.size(); ++k) {
    const ProfilePoint& p = profile[k];
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float a = u * kTwoPi;
      const Vec3 around{std::cos(a), 0.0F, std::sin(a)};
      const Vec3 position = around * p.radius + Vec3{0.0F, p.height, 0.0F};
      const Vec3 normal = glm::normalize(around * p.normal_radius + Vec3{0.0F, p.normal_height, 0.0F});
      add_vertex(g, position, normal, {u, static_cast<float>(k) / last});
    }
  }
  for (std::uint32_t k = 0; k + 1 < profile.size(); ++k) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      // With 4 segments there are 5 columns, so k = 1, j = 2 gives a = 7 and up = 12, and the
      // triangles (7, 12, 8) and (8, 12, 13).
      const std::uint32_t a = k * columns + j;
      const std::uint32_t up = a + columns;
      add_triangle_if_solid(g, a, up, a + 1);
      add_triangle_if_solid(g, a + 1, up, up + 1);
    }
  }
  return g;
}

/// Rings of a sphere of radius 0.5 about height `centre`, latitudes from `first` to `first` + 90
/// degrees (in radians), bottom to top.
void add_quarter_arc(std::vector<ProfilePoint>& profile, float centre, float first, int rings) {
  // Adds rings + 1 points, both ends included; rings must be at least 1 to avoid dividing by zero.
  for (int i = 0; i <= rings; ++i) {
    const float phi = first + kHalfPi * static_cast<float>(i) / static_cast<float>(rings);
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    profile.push_back({0.5F * c, centre + 0.5F * s, c, s});
  }
}

// The face is a unit square half a unit out along the normal; u and v must be perpendicular unit
// vectors with u x v = normal, or it would face inwards.
void add_box_face(MeshGeometry& g, const Vec3& normal, const Vec3& u, const Vec3& v) {
  const Vec3 centre = normal * 0.5F;
  const std::uint32_t base = add_vertex(g, centre - (u + v) * 0.5F, normal, {0.0F, 0.0F});
  add_vertex(g, centre + (u - v) * 0.5F, normal, {1.0F, 0.0F});
  add_vertex(g, centre + (u + v) * 0.5F, normal, {1.0F, 1.0F});
  add_vertex(g, centre + (v - u) * 0.5F, normal, {0.0F, 1.0F});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

Vec3 MeshGeometry::bounds_min() const {
  // An empty mesh reports the origin for both bounds.
  if (vertices.empty()) return Vec3{0.0F};
  Vec3 m = vertices.front().position;
  for (const MeshVertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

Vec3 MeshGeometry::bounds_max() const {
  if (vertices.empty()) return Vec3{0.0F};
  Vec3 m = vertices.front().position;
  for (const MeshVertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

// A cube of side 1. No face shares vertices with another, giving 24 vertices and 36 indices, so
// the normals stay flat up to the edges.
MeshGeometry make_box() {
  MeshGeometry g;
  // Each face's (u, v) pair satisfies u x v = normal.
  add_box_face(g, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  add_box_face(g, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  add_box_face(g, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  add_box_face(g, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
  add_box_face(g, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  add_box_face(g, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  return g;
}

// Radius 0.5, from y = -1 to 1. Each rim point appears twice, once with the cap's normal and once
// with the side's, which keeps the edge sharp.
MeshGeometry make_cylinder(int segments) {
  return lathe({{0.0F, -1.0F, 0.0F, -1.0F},
                {0.5F, -1.0F, 0.0F, -1.0F},
                {0.5F, -1.0F, 1.0F, 0.0F},
                {0.5F, 1.0F, 1.0F, 0.0F},
                {0.5F, 1.0F, 0.0F, 1.0F},
                {0.0F, 1.0F, 0.0F, 1.0F}},
               segments);
}

MeshGeometry make_sphere(int segments, int rings) {
  std::vector<ProfilePoint> profile;
  // An odd ring count is rounded down to an even one: 7 gives two halves of 3. Anything below 2
  // still gets one ring per half.
  const int half = std::max(1, rings / 2);
  add_quarter_arc(profile, 0.0F, -kHalfPi, half);
  profile.pop_back();  // the equator ring is shared by both halves
  add_quarter_arc(profile, 0.0F, 0.0F, half);
  return lathe(profile, segments);
}

// The two arcs are centred at -0.5 and 0.5, so the whole is 2 high. Both equator rings are kept
// here, because the band between them is the straight side.
MeshGeometry make_capsule(int segments, int cap_rings) {
  std::vector<ProfilePoint> profile;
  add_quarter_arc(profile, -0.5F, -kHalfPi, cap_rings);
  add_quarter_arc(profile, 0.5F, 0.0F, cap_rings);
  return lathe(profile, segments);
}

// A 10 x 10 square at y = 0, whatever the cell count; counts below 1 are treated as 1. With 10
// cells there are 121 vertices and 200 triangles.
MeshGeometry make_plane(int cells) {
  MeshGeometry g;
  const int n = std::max(1, cells);
  const auto columns = static_cast<std::uint32_t>(n + 1);
  for (int iz = 0; iz <= n; ++iz) {
    for (int ix = 0; ix <= n; ++ix) {
      const float u = static_cast<float>(ix) / static_cast<float>(n);
      const float v = static_cast<float>(iz) / static_cast<float>(n);
      add_vertex(g, {10.0F * u - 5.0F, 0.0F, 10.0F * v - 5.0F}, kUp, {u, v});
    }
  }
  for (std::uint32_t iz = 0; iz < static_cast<std::uint32_t>(n); ++iz) {
    for (std::uint32_t ix = 0; ix < static_cast<std::uint32_t>(n); ++ix) {
      const std::uint32_t a = iz * columns + ix;
      const std::uint32_t ahead = a + columns;
      g.indices.insert(g.indices.end(), {a, ahead, a + 1, a + 1, ahead, ahead + 1});
    }
  }
  return g;
}

MeshGeometry make_cone(int segments) {
  // The side normal leans up by the slope: the side rises 1 while it comes in 0.5.
  const Vec2 side = glm::normalize(Vec2{1.0F, 0.5F});
  // The tip is a full ring of vertices at radius 0, so each column keeps its own side normal of
  // about (0.894, 0.447) there instead of sharing one.
  return lathe({{0.0F, -0.5F, 0.0F, -1.0F},
                {0.5F, -0.5F, 0.0F, -1.0F},
                {0.5F, -0.5F, side.x, side.y},
                {0.0F, 0.5F, side.x, side.y}},
               segments);
}

MeshGeometry make_quad() {
  MeshGeometry g;
  const Vec3 normal{0.0F, 0.0F, -1.0F};
  add_vertex(g, {-0.5F, -0.5F, 0.0F}, normal, {0.0F, 0.0F});
  add_vertex(g, {-0.5F, 0.5F, 0.0F}, normal, {0.0F, 1.0F});
  add_vertex(g, {0.5F, 0.5F, 0.0F}, normal, {1.0F, 1.0F});
  add_vertex(g, {0.5F, -0.5F, 0.0F}, normal, {1.0F, 0.0F});
  // Going up the left edge before crossing to the right makes the front face -z, matching the
  // normal.
  g.indices = {0, 1, 2, 0, 2, 3};
  return g;
}

}  // namespace engine::backend
