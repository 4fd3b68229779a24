/*
 * Turns engine meshes, images and render textures into OpenGL objects and hands them out from
 * caches. A cache's get() builds the GPU copy on first use and returns the stored one afterwards;
 * collect() drops entries whose engine object has gone. Mesh and image entries are keyed by
 * address but also hold a weak pointer, because an address can be reused. The GPU classes create
 * their objects in the constructor and delete them in the destructor, so building, collecting and
 * destroying the caches all need a current context.
 */
#include "engine/backend/gl_resources.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine::backend {
namespace {

MeshGeometry primitive(MeshKind kind) {
  switch (kind) {
    case MeshKind::box: return make_box();
    case MeshKind::cylinder: return make_cylinder();
    case MeshKind::sphere: return make_sphere();
    case MeshKind::capsule: return make_capsule();
    case MeshKind::plane: return make_plane();
    case MeshKind::cone: return make_cone();
    case MeshKind::quad: return make_quad();
    // Custom meshes have no generated shape, so they fall through to empty geometry; both callers
    // handle that kind before calling.
    case MeshKind::custom: break;
  }
  return {};
}

/// Area-weighted vertex normals, for custom meshes that bring none.
std::vector<Vec3> computed_normals(const MeshData& data) {
  std::vector<Vec3> normals(data.positions.size(), Vec3{0.0F});
  // Testing t + 2 avoids unsigned underflow on an empty list and ignores an incomplete last
  // triple: 8 indices give triangles at t = 0 and t = 3 only.
  for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
    const std::uint32_t a = data.indices[t];
    const std::uint32_t b = data.indices[t + 1];
    const std::uint32_t c = data.indices[t + 2];
    // The cross product is left unnormalized because its length is twice the triangle's area,
    // which is the weight: right triangles with legs 1 and 1, and 2 and 1, add vectors of length 1
    // and 2.
    const Vec3 face = glm::cross(data.positions[b] - data.positions[a], data.positions[c] - data.positions[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  // A vertex in no triangle, or only in degenerate ones, has a zero sum; normalizing that would
  // divide by zero, so it gets the up vector.
  for (Vec3& n : normals) n = glm::dot(n, n) > 0.0F ? glm::normalize(n) : kUp;
  return normals;
}

// Records the attribute in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at this moment; both must be bound first. Divisor 0 advances per vertex, 1 per
// instance.
void float_attribute(GLuint location, GLint size, GLsizei stride, std::size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(location);
  // OpenGL takes buffer offsets through a pointer argument.
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr)
  glVertexAttribDivisor(location, divisor);
}

}  // namespace

// Positions set the vertex count, so normals and uvs, when present, need an entry for each
// position, and each index must be below that count. Missing uvs become zero.
MeshGeometry geometry_of(const Mesh& mesh) {
  if (mesh.kind() != MeshKind::custom) return primitive(mesh.kind());
  const MeshData& data = mesh.data();
  const std::vector<Vec3> normals = data.normals.empty() ? computed_normals(data) : data.normals;
  MeshGeometry g;
  g.vertices.reserve(data.positions.size());
  for (std::size_t i = 0; i < data.positions.size(); ++i) {
    g.vertices.push_back({data.positions[i], normals[i], data.uvs.empty() ? Vec2{0.0F} : data.uvs[i]});
  }
  g.indices = data.indices;
  return g;
}

// ---- GpuMesh ----

void GpuMesh::upload_indices(const MeshGeometry& geometry) {
  // With 65535 vertices the highest index is 65534 and the narrow path is taken; from 65536 on,
  // the indices stay 32-bit and index_type_ keeps its default.
  if (geometry.vertices.size() > std::numeric_limits<std::uint16_t>::max()) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    return;
  }
  std::vector<std::uint16_t> narrow;
  narrow.reserve(geometry.indices.size());
  for (const std::uint32_t i : geometry.indices) narrow.push_back(static_cast<std::uint16_t>(i));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(std::uint16_t)), narrow.data(),
               GL_STATIC_DRAW);
  // Must match the uploaded width, since the draw call uses it to step through the element buffer.
  index_type_ = GL_UNSIGNED_SHORT;
}

GpuMesh::GpuMesh(const MeshGeometry& geometry) : index_count_(static_cast<int>(geometry.indices.size())) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
               geometry.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding is stored in the vertex array, so this has to happen while vao_ is
  // bound; drawing later binds only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  upload_indices(geometry);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  float_attribute(0, 3, stride, offsetof(MeshVertex, position), 0);
  float_attribute(1, 3, stride, offsetof(MeshVertex, normal), 0);
  float_attribute(2, 2, stride, offsetof(MeshVertex, uv), 0);
  // Unbinding keeps a later element buffer bind from replacing this mesh's indices.
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertices_);
  glDeleteBuffers(1, &indices_);
}

// The instance attributes are pointed afresh on each call because OpenGL 3.3 has no base-instance
// draw: a batch starting further into the shared buffer is reached by moving the byte offset. The
// vertex array stays bound afterwards.
void GpuMesh::draw_instances(GLuint instance_buffer, std::size_t offset, int count) const {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  // A matrix attribute takes one location per column: column 2 of the model goes to location 5, 32
  // bytes into the instance.
  for (GLuint column = 0; column < 4; ++column) {
    float_attribute(kInstanceModelLocation + column, 4, stride, offset + column * sizeof(Vec4), 1);
  }
  float_attribute(kInstanceColorLocation, 4, stride, offset + offsetof(InstanceData, color), 1);
  for (GLuint column = 0; column < 3; ++column) {
    float_attribute(kInstanceNormalLocation + column, 3, stride,
                    offset + offsetof(InstanceData, normal) + column * sizeof(Vec3), 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, index_count_, index_type_, nullptr, count);
}

// ---- MeshCache ----

const GpuMesh* MeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) return nullptr;
  if (mesh->kind() != MeshKind::custom) {
    auto& slot = primitives_[mesh->kind()];
    if (!slot) slot = std::make_unique<GpuMesh>(primitive(mesh->kind()));
    return slot.get();
  }
  if (mesh->data().indices.empty()) return nullptr;
  auto it = custom_.find(mesh.get());
  // The address may belong to a new mesh once the old one died.
  if (it != custom_.end() && it->second.mesh.lock() == mesh) return it->second.gpu.get();
  // Creates the entry or reuses a stale one from a dead mesh at the same address; assigning gpu
  // below then frees the old buffers.
  Custom& entry = custom_[mesh.get()];
  entry.mesh = mesh;
  entry.gpu = std::make_unique<GpuMesh>(geometry_of(*mesh));
  return entry.gpu.get();
}

// Only custom meshes are swept; primitive copies stay until the cache is destroyed.
void MeshCache::collect() {
  std::erase_if(custom_, [](const auto& e) { return e.second.mesh.expired(); });
}

// ---- Textures ----

GpuTexture::GpuTexture(const Texture& image) {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels().data());
  // The minifying filter below needs the full mip chain, and the water shader's biased lookups
  // read its coarser levels.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GpuTexture::GpuTexture(const std::uint8_t (&rgba)[4]) {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The default minifying filter expects mipmaps; with only level 0 present the texture would be
  // incomplete and not sample its colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuTexture::~GpuTexture() { glDeleteTextures(1, &id_); }

GLuint TextureCache::get(const std::shared_ptr<const Texture>& image) {
  if (!image) return 0;
  auto it = entries_.find(image.get());
  // A hit is decided by identity, not contents, so pixels changed after the upload do not reach
  // the GPU copy.
  if (it != entries_.end() && it->second.image.lock() == image) return it->second.gpu->id();
  Entry& entry = entries_[image.get()];
  entry.image = image;
  entry.gpu = std::make_unique<GpuTexture>(*image);
  return entry.gpu->id();
}

void TextureCache::collect() {
  std::erase_if(entries_, [](const auto& e) { return e.second.image.expired(); });
}

// ---- Render targets ----

GpuTarget::GpuTarget(int width, int height, int depth_bits, bool float_color)
    : width_(width), height_(height), depth_bits_(depth_bits) {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  // The null pointer allocates storage without filling it, hence the clear further down.
  glTexImage2D(GL_TEXTURE_2D, 0, float_color ? GL_RGBA16F : GL_RGBA8, width, height, 0, GL_RGBA,
               float_color ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (depth_bits > 0) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Requests of 1 to 16 bits get a 16-bit buffer and anything above gets 24; 0 skips the
    // attachment entirely.
    glRenderbufferStorage(GL_RENDERBUFFER, depth_bits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width,
                          height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A texture sampled before any camera drew into it shows clear black, not old memory.
  if (complete_) {
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    glClear(GL_COLOR_BUFFER_BIT | (depth_bits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
  }
  // Leaves the window's framebuffer bound, so a caller that obtains a new target must bind it
  // before drawing.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GpuTarget::~GpuTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
}

GpuTarget* RenderTargetCache::get(RenderTexture& texture) {
  if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
  Entry& entry = entries_[&texture];
  // A fresh entry, or one whose handle no longer resolves to this texture, starts over without a
  // GPU copy and with seen_created cleared.
  if (entry.texture.get() != &texture) entry = Entry{&texture, nullptr, false};
  // Latches once the texture has been seen created, which lets collect() tell a released texture
  // from one that was never created and is still in use.
  entry.seen_created = entry.seen_created || texture.is_created();
  const bool fits = entry.gpu && entry.gpu->width() == texture.width() && entry.gpu->height() == texture.height() &&
                    entry.gpu->depth_bits() == texture.depth_bits();
  if (!fits) {
    entry.gpu = std::make_unique<GpuTarget>(texture.width(), texture.height(), texture.depth_bits(),
                                            texture.format() == RenderTextureFormat::argb_half);
  }
  // An incomplete target stays in its entry, so the driver is not asked again until the size or
  // depth changes.
  return entry.gpu->complete() ? entry.gpu.get() : nullptr;
}

void RenderTargetCache::collect() {
  // A texture that was created and then released gives its GPU copy back.
  std::erase_if(entries_, [](const auto& e) {
    const RenderTexture* t = e.second.texture.get();
    return t == nullptr || (e.second.seen_created && !t->is_created());
  });
}

}  // namespace engine::backend
