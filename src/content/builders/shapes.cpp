/*
 * Generates the meshes, textures and materials that authored shapes are made of. A kit builds its
 * primitive meshes and its ring once, on construction, and makes materials on demand, caching them
 * under a packed colour. Adding a shape by kind and colour looks both up and passes them to the
 * general overload, which creates the child object. The textures are computed pixel by pixel from
 * hashes and sines, without random state, so equal arguments give equal images.
 */
#include "content/builders/shapes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kRingInner = 0.4F;

// Packs a colour into 32 bits, red highest and alpha lowest, as the key of the material maps;
// opaque red gives 0xFF0000FF. Colours that round to the same four bytes are one key: 0.5 and
// 0.501 both become 128.
std::uint32_t color_key(const Vec4& c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(engine::clamp01(v) * 255.0F)); };
  return byte(c.x) << 24U | byte(c.y) << 16U | byte(c.z) << 8U | byte(c.w);
}

/// Appends a quad a-b-c-d as two triangles, wound so that they face along `normal`.
void add_quad(engine::MeshData& m, const std::array<Vec3, 4>& corners, const std::array<Vec3, 4>& normals,
              const Vec3& facing) {
  // Indices count from the start of the mesh, so the quad's first vertex number is taken before
  // its corners are appended.
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (std::size_t i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(normals[i]);
    // Corners 0 to 3 get (0,0), (1,0), (1,1) and (0,1), so the texture runs once across the quad.
    m.uvs.push_back(Vec2{i == 1 || i == 2 ? 1.0F : 0.0F, i >= 2 ? 1.0F : 0.0F});
  }
  // The sign against `facing` tells which way a-b-c winds, so callers may list corners in either
  // direction; the flipped order swaps two corners in both triangles and keeps the shared diagonal
  // 0-2.
  const Vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
  const bool outward = glm::dot(n, facing) >= 0.0F;
  const std::array<std::uint32_t, 6> order =
      outward ? std::array<std::uint32_t, 6>{0, 1, 2, 0, 2, 3} : std::array<std::uint32_t, 6>{0, 2, 1, 0, 3, 2};
  for (std::uint32_t i : order) m.indices.push_back(base + i);
}

/// A small, well-mixed hash: the same seed always gives the same texture.
std::uint32_t hash(std::uint32_t x) {
  // Shifts fold high bits into low ones and the odd multipliers wrap modulo 2^32; each step can be
  // undone, so different inputs never collide. Zero stays zero.
  x ^= x >> 16U;
  x *= 0x7feb352dU;
  x ^= x >> 15U;
  x *= 0x846ca68bU;
  x ^= x >> 16U;
  return x;
}

// Clamping comes before the cast because a byte would wrap: 1.03 would round to 263 and end up as
// 7, nearly black.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(engine::clamp01(v) * 255.0F)); }

// Calls `brightness(x, y)` once per pixel, row by row, and writes the result to red, green and
// blue with full alpha.
engine::TextureRef grey_texture(int size, std::string name, auto&& brightness) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t v = to_byte(brightness(x, y));
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
  }
  return engine::Texture::create(size, size, std::move(rgba), std::move(name));
}

}  // namespace

// Each segment adds four quads with vertices of their own, because walls and caps need different
// normals at the same edge; 32 segments make 512 vertices. At least three segments are needed:
// with two, `d0` and `d1` are opposite and `mid` has no direction.
std::shared_ptr<const engine::Mesh> make_ring_mesh(float inner, int segments) {
  engine::MeshData m;
  const float ro = 0.5F;
  const float ri = inner;
  const float h = 0.5F;
  for (int k = 0; k < segments; ++k) {
    const float a0 = 2.0F * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
    const float a1 = 2.0F * std::numbers::pi_v<float> * static_cast<float>(k + 1) / static_cast<float>(segments);
    const Vec3 d0{std::cos(a0), 0.0F, std::sin(a0)};
    const Vec3 d1{std::cos(a1), 0.0F, std::sin(a1)};
    const Vec3 mid = glm::normalize(d0 + d1);
    const Vec3 up{0.0F, h, 0.0F};
    // The walls take the radial direction at each edge as normal, so light runs smoothly round the
    // ring, while `mid` only decides the winding.
    add_quad(m, {d0 * ro - up, d1 * ro - up, d1 * ro + up, d0 * ro + up}, {d0, d1, d1, d0}, mid);
    add_quad(m, {d0 * ri - up, d1 * ri - up, d1 * ri + up, d0 * ri + up}, {-d0, -d1, -d1, -d0}, -mid);
    add_quad(m, {d0 * ri + up, d1 * ri + up, d1 * ro + up, d0 * ro + up},
             {engine::kUp, engine::kUp, engine::kUp, engine::kUp}, engine::kUp);
    add_quad(m, {d0 * ri - up, d1 * ri - up, d1 * ro - up, d0 * ro - up},
             {-engine::kUp, -engine::kUp, -engine::kUp, -engine::kUp}, -engine::kUp);
  }
  return std::make_shared<const engine::Mesh>(std::move(m));
}

engine::TextureRef make_speckle_texture(int size, float variation, std::uint32_t seed) {
  return grey_texture(size, "Speckle", [&](int x, int y) {
    // The pixel index is hashed before the seed is mixed in, so neighbouring pixels differ
    // strongly and another seed gives another pattern.
    const std::uint32_t h = hash(seed ^ hash(static_cast<std::uint32_t>(y * size + x)));
    const float noise = static_cast<float>(h & 0xFFFFU) / 65535.0F;
    // Only darkens: with a variation of 0.2 the brightness lies between 0.8 and 1.
    return 1.0F - variation * noise;
  });
}

engine::TextureRef make_ripple_texture(int size) {
  const float tau = 2.0F * std::numbers::pi_v<float>;
  // Whole periods across the tile, so it repeats without seams; several directions and a little
  // grain keep the repetition from reading as a grid.
  constexpr std::array<std::array<float, 3>, 5> kWaves{
      {{3, 1, 0.05F}, {-2, 5, 0.04F}, {7, -3, 0.03F}, {1, 9, 0.025F}, {-11, -6, 0.02F}}};
  return grey_texture(size, "Ripples", [&](int x, int y) {
    const float u = static_cast<float>(x) / static_cast<float>(size);
    const float v = static_cast<float>(y) / static_cast<float>(size);
    float value = 0.85F;
    // The amplitudes add up to 0.165, so with the grain's 0.015 the value stays within 0.67 and
    // 1.03; the little above 1 is clamped on conversion.
    for (const auto& [ku, kv, amplitude] : kWaves) value += amplitude * std::sin(tau * (ku * u + kv * v));
    const auto grain = static_cast<float>(hash(static_cast<std::uint32_t>(y * size + x)) & 0xFFU) / 255.0F;
    return value + 0.03F * (grain - 0.5F);
  });
}

ShapeKit::ShapeKit() : ring_(make_ring_mesh(kRingInner)) {
  using engine::MeshKind;
  // `mesh` finds only the kinds listed here, so a new kind must be added before a shape can use
  // it.
  for (MeshKind kind : {MeshKind::box, MeshKind::cylinder, MeshKind::sphere, MeshKind::capsule, MeshKind::plane,
                        MeshKind::cone, MeshKind::quad}) {
    primitives_[kind] = std::make_shared<const engine::Mesh>(kind);
  }
}

const std::shared_ptr<const engine::Mesh>& ShapeKit::mesh(engine::MeshKind kind) const {
  const auto it = primitives_.find(kind);
  ENGINE_ASSERT(it != primitives_.end());
  return it->second;
}

// The first request for a key creates the material and later ones return the same object, so
// changing a returned material changes every shape that shows it.
std::shared_ptr<engine::Material> ShapeKit::lit(const Vec4& color) {
  auto& slot = lit_[color_key(color)];
  if (!slot) {
    slot = std::make_shared<engine::Material>("Standard");
    slot->set_color(color);
  }
  return slot;
}

std::shared_ptr<engine::Material> ShapeKit::see_through(const Vec4& color) {
  // A map of its own keeps a see-through material apart from the opaque one of the same colour,
  // since their keys are equal.
  auto& slot = see_through_[color_key(color)];
  if (!slot) {
    slot = std::make_shared<engine::Material>("Transparent/Diffuse");
    slot->set_render_queue(engine::Material::kTransparentQueue);
    slot->set_color(color);
  }
  return slot;
}

engine::GameObject& ShapeKit::add_shape(engine::World& world, engine::Transform& parent, std::string name,
                                        const std::shared_ptr<const engine::Mesh>& mesh,
                                        std::shared_ptr<engine::Material> material, const Vec3& position,
                                        const Vec3& scale) {
  engine::GameObject& o = world.create_object(std::move(name), &parent);
  // Set after the object has its parent, so both values are relative to it and a scaled parent
  // scales the shape as well.
  o.transform().set_local_position(position);
  o.transform().set_local_scale(scale);
  o.add_component<engine::MeshFilter>(mesh);
  o.add_component<engine::MeshRenderer>(std::move(material));
  return o;
}

engine::GameObject& ShapeKit::add_shape(engine::World& world, engine::Transform& parent, std::string name,
                                        engine::MeshKind kind, const Vec4& color, const Vec3& position,
                                        const Vec3& scale) {
  return add_shape(world, parent, std::move(name), mesh(kind), lit(color), position, scale);
}

Vec4 shade(const Vec4& color, float factor) {
  return Vec4{engine::clamp01(color.x * factor), engine::clamp01(color.y * factor), engine::clamp01(color.z * factor),
              color.w};
}

}  // namespace content
