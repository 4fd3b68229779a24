#pragma once
// GPU copies of what the engine describes: meshes, images and render textures. Each is made the
// first time it is drawn or sampled and freed once its engine object is gone.

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>

#include "engine/backend/mesh_geometry.h"
#include "engine/core/handle.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine::backend {

/// Per-instance attributes start at this location: a model matrix (four columns), a colour and
/// the normal matrix (three columns).
inline constexpr GLuint kInstanceModelLocation = 3;
inline constexpr GLuint kInstanceColorLocation = 7;
inline constexpr GLuint kInstanceNormalLocation = 8;

/// One instance as the shaders read it. The normal matrix, the inverse transpose of the model's
/// upper 3 x 3, is worked out once per instance here rather than once per vertex in the shader.
struct InstanceData {
  InstanceData() = default;
  InstanceData(const Mat4& model_matrix, const Vec4& colour)
      : model(model_matrix), color(colour), normal(glm::transpose(glm::inverse(glm::mat3(model_matrix)))) {}

  Mat4 model{1.0F};
  Vec4 color{1.0F};
  glm::mat3 normal{1.0F};
};
static_assert(sizeof(glm::mat3) == 3 * sizeof(Vec3), "the normal matrix is read as three packed columns");

/// A vertex array with its vertex and index buffers; the indices are 16-bit while every vertex
/// can be reached by one.
class GpuMesh {
 public:
  explicit GpuMesh(const MeshGeometry& geometry);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  /// Points the instance attributes at `offset` bytes into the bound instance buffer and draws
  /// `count` instances.
  void draw_instances(GLuint instance_buffer, std::size_t offset, int count) const;

 private:
  /// Into the bound element buffer, 16-bit where they fit.
  void upload_indices(const MeshGeometry& geometry);

  GLuint vao_ = 0;
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  int index_count_ = 0;
  GLenum index_type_ = GL_UNSIGNED_INT;
};

/// Geometry of a mesh description: the generated primitive, or the custom data with missing
/// normals and uvs filled in.
MeshGeometry geometry_of(const Mesh& mesh);

/// Meshes by description: one shared copy per primitive kind, one per custom mesh while it lives.
class MeshCache {
 public:
  /// Null for a custom mesh without triangles.
  const GpuMesh* get(const std::shared_ptr<const Mesh>& mesh);
  /// Frees copies of custom meshes nobody holds any more.
  void collect();

 private:
  std::map<MeshKind, std::unique_ptr<GpuMesh>> primitives_;
  struct Custom {
    std::weak_ptr<const Mesh> mesh;
    std::unique_ptr<GpuMesh> gpu;
  };
  std::map<const Mesh*, Custom> custom_;
};

/// An RGBA8 texture from an engine image, with mipmaps, repeating.
class GpuTexture {
 public:
  explicit GpuTexture(const Texture& image);
  /// A 1 x 1 texture of one colour.
  explicit GpuTexture(const std::uint8_t (&rgba)[4]);
  ~GpuTexture();
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;
  [[nodiscard]] GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

class TextureCache {
 public:
  /// The GPU copy of `image` (uploaded on first use).
  GLuint get(const std::shared_ptr<const Texture>& image);
  /// Frees copies of images nobody holds any more.
  void collect();

 private:
  struct Entry {
    std::weak_ptr<const Texture> image;
    std::unique_ptr<GpuTexture> gpu;
  };
  std::map<const Texture*, Entry> entries_;
};

/// A framebuffer with a colour texture and, when asked, a depth buffer.
class GpuTarget {
 public:
  /// `depth_bits` 0, 16 or 24; `float_color` makes the colour 16-bit float per channel.
  GpuTarget(int width, int height, int depth_bits, bool float_color);
  ~GpuTarget();
  GpuTarget(const GpuTarget&) = delete;
  GpuTarget& operator=(const GpuTarget&) = delete;

  [[nodiscard]] GLuint framebuffer() const { return framebuffer_; }
  [[nodiscard]] GLuint color() const { return color_; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int depth_bits() const { return depth_bits_; }
  [[nodiscard]] bool complete() const { return complete_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  int width_;
  int height_;
  int depth_bits_;
  bool complete_ = false;
};

/// GPU copies of render textures, remade when the description's size or depth changes and freed
/// when it is released or destroyed.
class RenderTargetCache {
 public:
  /// Null when the texture has no usable size or the driver refuses the framebuffer.
  GpuTarget* get(RenderTexture& texture);
  void collect();

 private:
  struct Entry {
    Ref<RenderTexture> texture;
    std::unique_ptr<GpuTarget> gpu;
    bool seen_created = false;
  };
  std::map<const RenderTexture*, Entry> entries_;
};

}  // namespace engine::backend
