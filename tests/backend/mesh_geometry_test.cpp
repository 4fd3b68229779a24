/*
 * Checks primitive meshes as plain vertex and index data, with no graphics device. A parameterised
 * test builds the mesh of each table row, compares its bounds and then walks its triangles for
 * index range, area, winding, normals and uv range. A second test builds the round shapes with
 * explicit arguments and counts how many triangles share each edge. The first judges triangles one
 * at a time, the second how they join, so a hole in a surface shows only in the second.
 */
#include "engine/backend/mesh_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "support/compare.h"

namespace engine::backend {
namespace {

struct ShapeCase {
  std::string name;
  // Held as a call, so the mesh is built when the test body runs and not while the suite is being
  // registered.
  std::function<MeshGeometry()> make;
  Vec3 min;
  Vec3 max;
  /// Closed convex shapes: every face looks away from the centre. Open ones face `facing`.
  bool closed;
  // Read only when `closed` is false, so the closed shapes leave it empty.
  Vec3 facing;
};

// Test names show the shape's name, not its bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MeshGeometryShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(MeshGeometryShape, HasTheDocumentedSizeAndFacesOutwards) {
  const ShapeCase& c = GetParam();
  const MeshGeometry g = c.make();
  // Without this an empty mesh would skip the loop below and its triangle checks.
  ASSERT_FALSE(g.indices.empty());
  ASSERT_EQ(g.indices.size() % 3, 0U);
  EXPECT_TRUE(support::near(g.bounds_min(), c.min)) << c.name + " min";
  EXPECT_TRUE(support::near(g.bounds_max(), c.max)) << c.name + " max";
  for (std::size_t t = 0; t < g.indices.size(); t += 3) {
    // These three stop the test instead of just noting a failure, because the next lines use the
    // indices to read `vertices`.
    ASSERT_LT(g.indices[t], g.vertices.size());
    ASSERT_LT(g.indices[t + 1], g.vertices.size());
    ASSERT_LT(g.indices[t + 2], g.vertices.size());
    const MeshVertex& a = g.vertices[g.indices[t]];
    const MeshVertex& b = g.vertices[g.indices[t + 1]];
    const MeshVertex& d = g.vertices[g.indices[t + 2]];
    // The order a, b, d sets the sign: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping two
    // corners flips it. The length is twice the triangle's area, so zero means a degenerate
    // triangle.
    const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    ASSERT_GT(glm::length(face), 0.0F) << c.name << " has an empty triangle at " << t;
    const Vec3 centroid = (a.position + b.position + d.position) / 3.0F;
    // The centroid can stand for "outwards" because the closed shapes are convex and centred on
    // the origin.
    const Vec3 outward = c.closed ? centroid : c.facing;
    EXPECT_GT(glm::dot(face, outward), 0.0F) << c.name << " triangle " << t << " faces inwards";
    // Smooth normals lean with the face they belong to.
    for (const MeshVertex* v : {&a, &b, &d}) {
      EXPECT_NEAR(glm::length(v->normal), 1.0F, 1e-4F);
      EXPECT_GT(glm::dot(v->normal, face), 0.0F) << c.name << " normal against its face at " << t;
      EXPECT_GE(v->uv.x, 0.0F);
      EXPECT_LE(v->uv.x, 1.0F);
      EXPECT_GE(v->uv.y, 0.0F);
      EXPECT_LE(v->uv.y, 1.0F);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshGeometryShape,
    testing::Values(ShapeCase{"box", [] { return make_box(); }, Vec3{-0.5F}, Vec3{0.5F}, true, {}},
                    ShapeCase{"cylinder", [] { return make_cylinder(); }, {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F},
                              true, {}},
                    ShapeCase{"sphere", [] { return make_sphere(); }, Vec3{-0.5F}, Vec3{0.5F}, true, {}},
                    ShapeCase{"capsule", [] { return make_capsule(); }, {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F},
                              true, {}},
                    ShapeCase{"cone", [] { return make_cone(); }, Vec3{-0.5F}, Vec3{0.5F}, true, {}},
                    ShapeCase{"plane", [] { return make_plane(); }, {-5.0F, 0.0F, -5.0F}, {5.0F, 0.0F, 5.0F}, false,
                              kUp},
                    ShapeCase{"quad", [] { return make_quad(); }, {-0.5F, -0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}, false,
                              {0.0F, 0.0F, -1.0F}}),
    [](const auto& p) { return p.param.name; });

TEST(MeshGeometry, RoundShapesCloseAroundTheirSeam) {
  // Every edge of a closed surface is shared by exactly two triangles; a gap at the uv seam or a
  // pole would leave edges with one.
  for (const MeshGeometry& g : {make_sphere(12, 8), make_capsule(12, 4), make_cylinder(12), make_cone(12)}) {
    // Positions rounded to a grid, so the copies of a seam vertex meet as one point.
    using Point = std::array<long, 3>;
    std::map<std::pair<Point, Point>, int> edges;
    auto key = [&](std::uint32_t i) {
      // One grid step is 0.0001 units, so 0.5 becomes 5000 and tiny float differences between
      // copies vanish.
      const Vec3 p = g.vertices[i].position * 1e4F;
      return Point{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
    };
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
      for (int e = 0; e < 3; ++e) {
        Point a = key(g.indices[t + static_cast<std::size_t>(e)]);
        Point b = key(g.indices[t + static_cast<std::size_t>((e + 1) % 3)]);
        // Neighbouring triangles walk a shared edge in opposite directions; sorting the ends gives
        // both the same map key.
        if (b < a) std::swap(a, b);
        ++edges[{a, b}];
      }
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 2) << "edge from (" << edge.first[0] << ", " << edge.first[1] << ", " << edge.first[2] << ")";
    }
  }
}

}  // namespace
}  // namespace engine::backend
