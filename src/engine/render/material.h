#pragma once
// Materials: a shader plus named properties the shader reads. Renderers share materials by
// `std::shared_ptr`; a renderer's own instance is a copy made on first request (see MeshRenderer).
//
// Properties of each kind (float, colour, vector, matrix, texture) live in their own table, so a
// float and a colour may share a name. Colours are Vec4 (r, g, b, a) in 0 ... 1.

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine {

/// A shader by name. Materials copied from one another share their shader object, so a level of
/// detail set through one of them applies to all.
class Shader {
 public:
  /// No limit: the renderer may pick its richest variant.
  static constexpr int kNoLodLimit = std::numeric_limits<int>::max();

  explicit Shader(std::string name) : name_(std::move(name)) {}
  [[nodiscard]] const std::string& name() const { return name_; }
  /// The renderer uses the richest variant whose level of detail is at most this value.
  [[nodiscard]] int maximum_lod() const { return maximum_lod_; }
  void set_maximum_lod(int lod) { maximum_lod_ = lod; }

 private:
  std::string name_;
  int maximum_lod_ = kNoLodLimit;
};

/// A texture slot: an image or a render texture (or neither), with its offset and scale.
struct TextureProperty {
  TextureRef image;
  Ref<RenderTexture> render_texture;
  Vec2 offset{0.0F};
  Vec2 scale{1.0F};
};

class Material {
 public:
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;
  static constexpr std::string_view kMainTexture = "_MainTex";
  static constexpr std::string_view kMainColor = "_Color";

  /// A material with a shader of its own named `shader`.
  explicit Material(std::string shader = "Standard");
  /// A material on a shader shared with others.
  explicit Material(std::shared_ptr<Shader> shader);

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] Shader& shader() const { return *shader_; }
  [[nodiscard]] const std::shared_ptr<Shader>& shared_shader() const { return shader_; }
  void set_shader(std::shared_ptr<Shader> shader);
  /// Draw order bucket: lower queues draw first (2000 opaque, 3000 transparent).
  [[nodiscard]] int render_queue() const { return render_queue_; }
  void set_render_queue(int queue) { render_queue_ = queue; }

  void set_float(std::string_view name, float value);
  /// The value, or `fallback` when the material has no float of that name.
  [[nodiscard]] float get_float(std::string_view name, float fallback = 0.0F) const;
  void set_color(std::string_view name, const Vec4& value);
  [[nodiscard]] Vec4 get_color(std::string_view name, const Vec4& fallback = Vec4{0.0F}) const;
  void set_vector(std::string_view name, const Vec4& value);
  [[nodiscard]] Vec4 get_vector(std::string_view name, const Vec4& fallback = Vec4{0.0F}) const;
  void set_matrix(std::string_view name, const Mat4& value);
  [[nodiscard]] Mat4 get_matrix(std::string_view name, const Mat4& fallback = Mat4{1.0F}) const;

  /// Binds an image (null clears the slot's texture, keeping its offset and scale).
  void set_texture(std::string_view name, TextureRef image);
  /// Binds a render texture (null clears the slot's texture, keeping its offset and scale).
  void set_texture(std::string_view name, RenderTexture* target);
  /// The bound image, or null (also when a render texture is bound).
  [[nodiscard]] TextureRef get_texture(std::string_view name) const;
  /// The bound render texture, or null (also once it was destroyed).
  [[nodiscard]] RenderTexture* get_render_texture(std::string_view name) const;
  void set_texture_offset(std::string_view name, const Vec2& offset);
  [[nodiscard]] Vec2 texture_offset(std::string_view name) const;
  void set_texture_scale(std::string_view name, const Vec2& scale);
  [[nodiscard]] Vec2 texture_scale(std::string_view name) const;
  /// The whole slot for the renderer; null when nothing was ever set under `name`.
  [[nodiscard]] const TextureProperty* texture_property(std::string_view name) const;

  /// True when a property of any kind is set under `name`.
  [[nodiscard]] bool has_property(std::string_view name) const;

  // The main colour ("_Color", white unless set) and main texture ("_MainTex").
  [[nodiscard]] Vec4 color() const { return get_color(kMainColor, Vec4{1.0F}); }
  void set_color(const Vec4& value) { set_color(kMainColor, value); }
  [[nodiscard]] TextureRef main_texture() const { return get_texture(kMainTexture); }
  void set_main_texture(TextureRef image) { set_texture(kMainTexture, std::move(image)); }
  [[nodiscard]] Vec2 main_texture_offset() const { return texture_offset(kMainTexture); }
  void set_main_texture_offset(const Vec2& offset) { set_texture_offset(kMainTexture, offset); }
  [[nodiscard]] Vec2 main_texture_scale() const { return texture_scale(kMainTexture); }
  void set_main_texture_scale(const Vec2& scale) { set_texture_scale(kMainTexture, scale); }

  /// Every property of a kind, for the renderer to upload.
  [[nodiscard]] const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  [[nodiscard]] const std::map<std::string, Vec4, std::less<>>& colors() const { return colors_; }
  [[nodiscard]] const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }
  [[nodiscard]] const std::map<std::string, Mat4, std::less<>>& matrices() const { return matrices_; }
  [[nodiscard]] const std::map<std::string, TextureProperty, std::less<>>& textures() const { return textures_; }

 private:
  TextureProperty& texture_slot(std::string_view name);

  std::string name_;
  std::shared_ptr<Shader> shader_;
  int render_queue_ = kGeometryQueue;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vec4, std::less<>> colors_;
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::map<std::string, Mat4, std::less<>> matrices_;
  std::map<std::string, TextureProperty, std::less<>> textures_;
};

}  // namespace engine
