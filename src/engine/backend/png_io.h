#pragma once
// PNG files through SDL2_image (libpng underneath): screenshots out, and back in for checks.

#include <filesystem>
#include <optional>

#include "engine/backend/gl_renderer.h"

namespace engine {
class Log;
}

namespace engine::backend {

/// Writes `pixels` (rows top-down) as an RGBA PNG; false (logged) when the file cannot be written.
bool save_png(const Pixels& pixels, const std::filesystem::path& file, Log& log);
/// Reads a PNG (or any image SDL2_image decodes) as RGBA8 rows top-down; nothing (logged) when the
/// file is missing or not an image.
std::optional<Pixels> load_png(const std::filesystem::path& file, Log& log);

}  // namespace engine::backend
