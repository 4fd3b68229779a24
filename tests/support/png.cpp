/*
 * Writes PNG files byte by byte into a vector. Pixels become rows of raw bytes, which are wrapped
 * in a zlib stream and then placed between the header and end chunks. The variant that only
 * declares a size skips the first two steps and passes zeros as the image data.
 */
#include "support/png.h"

#include <array>
#include <string_view>

namespace support {
namespace {

// Returns the running value without the final inversion, which `chunk` applies.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFU) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> static_cast<unsigned>(shift)));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and the data but not
  // the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFU);
}

// zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> stored_zlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::size_t at = 0;
  // Runs at least once, so empty input still gets a final block. A stored block's length has 16
  // bits, hence the limit of 65535 bytes: 70000 bytes become blocks of 65535 and 4465, and only
  // the second is marked last.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xFFU));
    z.push_back(static_cast<std::uint8_t>(n >> 8U));
    // The length is repeated inverted, low byte first: 18 bytes give 12 00 ED FF in hex.
    z.push_back(static_cast<std::uint8_t>(~n & 0xFFU));
    z.push_back(static_cast<std::uint8_t>((~n >> 8U) & 0xFFU));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, which ends the zlib stream high byte first, unlike the
  // block lengths.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521U;
    b = (b + a) % 65521U;
  }
  put32(z, (b << 16U) | a);
  return z;
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& idat) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, width);
  put32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<std::uint8_t> png_of(int width, int height, const std::vector<Rgba>& pixels) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      // `pixels` must hold at least width × height entries; the index is not checked.
      const Rgba& c = pixels[static_cast<std::size_t>(y * width + x)];
      raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return png(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), stored_zlib(raw));
}

std::vector<std::uint8_t> solid_png(int width, int height, Rgba colour) {
  return png_of(width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height), colour));
}

// The zeros are not a zlib stream, so the header reads well but the pixels cannot be decoded. The
// chunk checksums still match.
std::vector<std::uint8_t> png_declaring(std::uint32_t width, std::uint32_t height, std::size_t padding) {
  return png(width, height, std::vector<std::uint8_t>(padding, 0));
}

}  // namespace support
