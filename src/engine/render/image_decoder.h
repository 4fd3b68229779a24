#pragma once
// Decoding of downloaded or cached image bytes into textures. Only PNG and JPEG are accepted,
// told apart by their magic bytes and never guessed from anything else; the dimensions are read
// from the file's own header and checked against a cap before any pixel is decoded, so a small
// file that declares a huge image costs nothing.
//
// The decoding itself is SDL2_image's PNG and JPEG loaders on a memory stream. They need no
// window, video or SDL_Init, so headless runs and tests decode exactly what the game decodes.

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/result.h"
#include "engine/render/texture.h"

namespace engine {

enum class ImageFormat : std::uint8_t { png, jpeg };

struct ImageLimits {
  int max_width = 2048;
  int max_height = 2048;
};

/// What a file's header says about it.
struct ImageHeader {
  ImageFormat format = ImageFormat::png;
  int width = 0;
  int height = 0;
};

/// Reads the format and dimensions from the first bytes: the PNG signature and its IHDR chunk,
/// or the JPEG start marker and its first frame header. Refuses anything else, a header cut
/// short, zero sizes and sizes beyond `limits`.
[[nodiscard]] Result<ImageHeader> check_image_header(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

/// Checks the header, then decodes with the loader of that format only. The texture's size is
/// the header's; a decoder that disagrees with the header is a failure.
[[nodiscard]] Result<TextureRef> decode_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {},
                                              std::string name = {});

}  // namespace engine
