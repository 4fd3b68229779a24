/*
 * Clamps negative sizes to zero and asserts a depth of 0, 16 or 24 bits, so aspect() need only
 * test for exact zero before it divides.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth_bits, RenderTextureFormat format)
    : width_(std::max(0, width)), height_(std::max(0, height)), depth_bits_(depth_bits), format_(format) {
  ENGINE_ASSERT(depth_bits == 0 || depth_bits == 16 || depth_bits == 24);
}

float RenderTexture::aspect() const {
  if (width_ == 0 || height_ == 0) return 1.0F;
  return static_cast<float>(width_) / static_cast<float>(height_);
}

}  // namespace engine
