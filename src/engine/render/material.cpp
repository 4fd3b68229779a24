/*
 * Stores a material's shader and its named properties, one map per kind, so the same name can hold
 * a float and a colour side by side. Setters create or overwrite an entry, while getters never
 * insert and fall back to a default. Texture properties share a slot that joins an image or render
 * texture with its offset and scale.
 */
#include "engine/render/material.h"

#include <utility>

#include "engine/core/assert.h"

namespace engine {
namespace {

// The map's transparent comparison finds a string_view directly, so a key string is built only
// when a name is first set.
template <class T>
void put(std::map<std::string, T, std::less<>>& table, std::string_view name, const T& value) {
  if (auto it = table.find(name); it != table.end()) {
    it->second = value;
    return;
  }
  table.emplace(std::string(name), value);
}

template <class T>
T read(const std::map<std::string, T, std::less<>>& table, std::string_view name, const T& fallback) {
  auto it = table.find(name);
  return it == table.end() ? fallback : it->second;
}

}  // namespace

// Makes a new Shader for this material alone; use the other constructor to share one.
Material::Material(std::string shader) : Material(std::make_shared<Shader>(std::move(shader))) {}

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  ENGINE_ASSERT(shader_ != nullptr);
  // The name is taken from the shader once; `set_shader` later changes neither it nor the
  // properties.
  name_ = shader_->name();
}

void Material::set_shader(std::shared_ptr<Shader> shader) {
  ENGINE_ASSERT(shader != nullptr);
  shader_ = std::move(shader);
}

void Material::set_float(std::string_view name, float value) { put(floats_, name, value); }
float Material::get_float(std::string_view name, float fallback) const { return read(floats_, name, fallback); }
void Material::set_color(std::string_view name, const Vec4& value) { put(colors_, name, value); }
Vec4 Material::get_color(std::string_view name, const Vec4& fallback) const { return read(colors_, name, fallback); }
void Material::set_vector(std::string_view name, const Vec4& value) { put(vectors_, name, value); }
Vec4 Material::get_vector(std::string_view name, const Vec4& fallback) const {
  return read(vectors_, name, fallback);
}
void Material::set_matrix(std::string_view name, const Mat4& value) { put(matrices_, name, value); }
Mat4 Material::get_matrix(std::string_view name, const Mat4& fallback) const {
  return read(matrices_, name, fallback);
}

// Creates a default slot on first use, so offset or scale may be set before any texture. The
// reference survives later insertions because std::map does not move its nodes.
TextureProperty& Material::texture_slot(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  return textures_.emplace(std::string(name), TextureProperty{}).first->second;
}

void Material::set_texture(std::string_view name, TextureRef image) {
  TextureProperty& slot = texture_slot(name);
  slot.image = std::move(image);
  // A slot shows one source at a time, so setting an image drops the render texture, and the
  // overload below does the reverse. Offset and scale stay.
  slot.render_texture.reset();
}

void Material::set_texture(std::string_view name, RenderTexture* target) {
  TextureProperty& slot = texture_slot(name);
  slot.image.reset();
  slot.render_texture.reset(target);
}

// The pointer leads into the map, so later setters change what it shows; null means that the slot
// was never created.
const TextureProperty* Material::texture_property(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

TextureRef Material::get_texture(std::string_view name) const {
  const TextureProperty* slot = texture_property(name);
  // Also null when the slot holds a render texture instead of an image.
  return slot == nullptr ? nullptr : slot->image;
}

RenderTexture* Material::get_render_texture(std::string_view name) const {
  const TextureProperty* slot = texture_property(name);
  return slot == nullptr ? nullptr : slot->render_texture.get();
}

void Material::set_texture_offset(std::string_view name, const Vec2& offset) { texture_slot(name).offset = offset; }

Vec2 Material::texture_offset(std::string_view name) const {
  const TextureProperty* slot = texture_property(name);
  // Offset 0 here and scale 1 below leave texture coordinates unchanged for a name without a slot.
  return slot == nullptr ? Vec2{0.0F} : slot->offset;
}

void Material::set_texture_scale(std::string_view name, const Vec2& scale) { texture_slot(name).scale = scale; }

Vec2 Material::texture_scale(std::string_view name) const {
  const TextureProperty* slot = texture_property(name);
  return slot == nullptr ? Vec2{1.0F} : slot->scale;
}

// Tests for an entry, not a useful value: a name given only a texture offset, or a null texture,
// counts as present.
bool Material::has_property(std::string_view name) const {
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) || matrices_.contains(name) ||
         textures_.contains(name);
}

}  // namespace engine
