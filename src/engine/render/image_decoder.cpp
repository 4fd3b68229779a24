/*
 * Turns PNG or JPEG bytes into a texture in two stages. Plain byte parsing first finds the format
 * and size, which are held against the caller's limits; only then does SDL_image decode with the
 * loader for that format. The decoded surface must match the parsed size before its rows are
 * flipped and handed to the texture. Failures travel back as a Result carrying a message, and no
 * state is kept between calls.
 */
#include "engine/render/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr std::size_t kPngHeaderBytes = 24;

// Callers must ensure that four bytes exist at `at`. Each byte is widened before shifting, so a
// top byte of 0x80 or more cannot overflow a signed int.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24U) | (std::uint32_t{b[at + 1]} << 16U) | (std::uint32_t{b[at + 2]} << 8U) |
         std::uint32_t{b[at + 3]};
}
int be16(std::span<const std::uint8_t> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

Failure refuse(std::string why) { return {std::move(why)}; }

// Expects the signature to be matched already. The size check covers every fixed offset below:
// chunk type at 12, width at 16, height at 20.
Result<ImageHeader> png_header(std::span<const std::uint8_t> b) {
  if (b.size() < kPngHeaderBytes) return refuse("PNG header cut short");
  if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return refuse("PNG without IHDR first");
  const std::uint32_t w = be32(b, 16);
  const std::uint32_t h = be32(b, 20);
  // PNG sizes are at most 2^31 - 1; anything larger is not a PNG.
  if (w > 0x7FFFFFFFU || h > 0x7FFFFFFFU) return refuse("PNG size out of range");
  return ImageHeader{ImageFormat::png, static_cast<int>(w), static_cast<int>(h)};
}

// C4, C8 and CC sit inside the frame range but do not start a frame, so their segments are skipped
// like others.
bool is_frame_marker(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool is_standalone_marker(std::uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD8); }

// Walks the segments up to the first frame header, which holds the size.
Result<ImageHeader> jpeg_header(std::span<const std::uint8_t> b) {
  std::size_t at = 2;
  while (at < b.size()) {
    if (b[at] != 0xFF) return refuse("JPEG segment without marker");
    while (at < b.size() && b[at] == 0xFF) ++at;
    if (at >= b.size()) break;
    const std::uint8_t marker = b[at++];
    // These markers carry no length field, so the next marker follows at once.
    if (is_standalone_marker(marker)) continue;
    // After a scan starts, compressed data follows instead of segments, so the walk cannot go on.
    if (marker == 0xD9 || marker == 0xDA) return refuse("JPEG without frame header");
    if (at + 2 > b.size()) break;
    const int length = be16(b, at);
    // The length counts its own two bytes, so less than 2 is impossible.
    if (length < 2) return refuse("JPEG segment length out of range");
    if (is_frame_marker(marker)) {
      if (length < 7 || at + 7 > b.size()) break;
      // Height comes before width: after length and precision, bytes 02 58 03 20 give height 600
      // and width 800.
      return ImageHeader{ImageFormat::jpeg, be16(b, at + 5), be16(b, at + 3)};
    }
    // `at` still points at the length field, so this lands on the next marker; a jump past the end
    // finishes the loop as cut short.
    at += static_cast<std::size_t>(length);
  }
  return refuse("JPEG header cut short");
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface load(std::span<const std::uint8_t> bytes, ImageFormat format) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) return nullptr;
  Surface loaded(format == ImageFormat::png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream));
  // The loaders leave the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(stream);
  if (!loaded) return nullptr;
  // RGBA32 means the bytes lie in R, G, B, A order on any endianness.
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// SDL rows run top to bottom; textures keep the bottom row first.
std::vector<std::uint8_t> bottom_up_rgba(const SDL_Surface& s) {
  const auto row_bytes = static_cast<std::size_t>(s.w) * 4U;
  std::vector<std::uint8_t> rgba(row_bytes * static_cast<std::size_t>(s.h));
  const auto* pixels = static_cast<const std::uint8_t*>(s.pixels);
  for (int y = 0; y < s.h; ++y) {
    // Source rows step by pitch, which may include padding, while the output is tightly packed.
    // With height 3, row 0 goes to row 2.
    std::memcpy(rgba.data() + static_cast<std::size_t>(s.h - 1 - y) * row_bytes,
                pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pitch), row_bytes);
  }
  return rgba;
}

Result<ImageHeader> read_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= kPngSignature.size() && std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) == 0) {
    return png_header(bytes);
  }
  // The third byte already begins the next marker, which is where the segment walk starts.
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return jpeg_header(bytes);
  return refuse("not a PNG or JPEG image");
}

}  // namespace

Result<ImageHeader> check_image_header(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  Result<ImageHeader> check = read_header(bytes);
  if (!check) return check;
  const ImageHeader& h = check.value();
  if (h.width <= 0 || h.height <= 0) return refuse("image of zero size");
  // The limits are inclusive: with the defaults, 2048 passes and 2049 is refused.
  if (h.width > limits.max_width || h.height > limits.max_height) {
    return refuse(fmt::format("image of {} x {} is larger than {} x {}", h.width, h.height, limits.max_width,
                              limits.max_height));
  }
  return check;
}

Result<TextureRef> decode_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string name) {
  const Result<ImageHeader> check = check_image_header(bytes, limits);
  if (!check) return Failure{check.error()};
  const ImageHeader& header = check.value();
  const Surface surface = load(bytes, header.format);
  if (!surface) return refuse(fmt::format("cannot decode image: {}", IMG_GetError()));
  // The limits were checked against the header's size, so a surface of another size would not be
  // covered by them.
  if (surface->w != header.width || surface->h != header.height) return refuse("image size differs from its header");
  TextureRef texture = Texture::create(surface->w, surface->h, bottom_up_rgba(*surface), std::move(name));
  if (!texture) return refuse("cannot decode image");
  return texture;
}

}  // namespace engine
