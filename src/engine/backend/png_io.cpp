/*
 * Converts between the engine's tightly packed RGBA rows and SDL surfaces, which SDL2_image writes
 * to or reads from disk. Both functions log a failure and report it through their result, and they
 * free the surfaces they create on each path.
 */
#include "engine/backend/png_io.h"

#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace engine::backend {

bool save_png(const Pixels& pixels, const std::filesystem::path& file, Log& log) {
  if (pixels.width <= 0 || pixels.height <= 0) {
    log.error("Screenshot: nothing to write to " + file.string());
    return false;
  }
  // SDL only reads the pixels here; the surface does not own them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32, pixels.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    log.error(std::string("Screenshot: ") + SDL_GetError());
    return false;
  }
  // SDL2_image returns 0 on success.
  const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) log.error("Screenshot: cannot write " + file.string() + ": " + IMG_GetError());
  return ok;
}

std::optional<Pixels> load_png(const std::filesystem::path& file, Log& log) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (loaded == nullptr) {
    log.error("Image: cannot read " + file.string() + ": " + IMG_GetError());
    return std::nullopt;
  }
  // Whatever layout the file decoded to becomes bytes in R, G, B, A order. The decoded surface is
  // not needed after this, so it is freed before the result is tested.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    log.error("Image: cannot convert " + file.string() + ": " + SDL_GetError());
    return std::nullopt;
  }
  Pixels out;
  out.width = rgba->w;
  out.height = rgba->h;
  // SDL may pad its rows, so `pitch` can exceed this: a width of 3 needs 12 bytes here. Copying
  // row by row leaves the padding out.
  const auto row_bytes = static_cast<std::size_t>(out.width) * 4;
  out.rgba.resize(row_bytes * static_cast<std::size_t>(out.height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * row_bytes,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row_bytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace engine::backend
