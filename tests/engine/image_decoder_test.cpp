/*
 * Builds small PNG and JPEG files in memory and checks what the decoder makes of them. Good files
 * go through decode_image, whose pixels are compared channel by channel, and the JPEG also through
 * check_image_header for format and size. Bad files are made by cutting, damaging or misdeclaring
 * good ones, and each must fail with its own kind of message.
 */
#include "engine/render/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "support/png.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// A real JPEG as SDL2_image writes it.
Bytes jpeg(int width, int height) {
  support::TempDir dir("rotorcity-jpeg");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
  const auto file = dir / "x.jpg";
  IMG_SaveJPG(s, file.c_str(), 90);
  SDL_FreeSurface(s);
  // The read is capped at 1 MiB, and a failed one turns into empty bytes.
  return read_file(file, 1U << 20U).value_or(Bytes{});
}

TEST(ImageDecoderTest, PngPixelsKeepTheirColoursBottomRowFirst) {
  const support::Rgba top{255, 0, 0, 255};
  const support::Rgba bottom{0, 0, 255, 128};
  const Result<TextureRef> image = decode_image(support::png_of(1, 2, {top, bottom}));
  ASSERT_TRUE(image) << image.error();
  const auto px = image.value()->pixels();
  // The image is one pixel wide, so a row is four bytes and px[4] starts the upper row. Blue stays
  // 255 beside alpha 128, so colours are not multiplied by alpha.
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{0, 0, 255, 128}));
  EXPECT_EQ((std::vector<int>{px[4], px[5], px[6], px[7]}), (std::vector<int>{255, 0, 0, 255}));
}

TEST(ImageDecoderTest, JpegIsToldByItsMagicAndSizedFromItsFrameHeader) {
  const Bytes file = jpeg(40, 24);
  ASSERT_FALSE(file.empty());
  const Result<ImageHeader> header = check_image_header(file);
  ASSERT_TRUE(header) << header.error();
  EXPECT_EQ(header.value().format, ImageFormat::jpeg);
  EXPECT_EQ(header.value().width, 40);
  EXPECT_EQ(header.value().height, 24);
  const Result<TextureRef> image = decode_image(file);
  ASSERT_TRUE(image) << image.error();
  // Index 1 is the green of the first pixel. JPEG is lossy, hence the margin of 8 around 200.
  EXPECT_NEAR(image.value()->pixels()[1], 200, 8);
  // The width of 40 is one over its limit while the height of 24 fits, so one side too large is
  // enough to refuse.
  EXPECT_FALSE(check_image_header(file, {.max_width = 39, .max_height = 100}));
}

// Only PNG and JPEG within the size cap get as far as the decoder.
TEST(ImageDecoderTest, RefusesWhatIsNotASmallPngOrJpeg) {
  Bytes cut_jpeg = jpeg(8, 8);
  // Twelve bytes keep the JPEG magic but have no room for a frame header.
  cut_jpeg.resize(12);
  Bytes cut_png = support::solid_png(1, 1, {});
  // A PNG has 8 bytes of signature, then 8 of chunk length and type, then the width, so 20 bytes
  // end just before the height.
  cut_png.resize(20);
  Bytes bad_data = support::solid_png(4, 4, {1, 2, 3, 255});
  // The flipped byte lies far behind the header, so the size check still passes and the failure
  // has to come from decoding.
  bad_data[bad_data.size() - 20] ^= 0xFFU;
  const struct {
    const char* name;
    Bytes bytes;
    const char* error_part;
  } cases[] = {
      {"huge declared size", support::png_declaring(8000, 8000, 60 * 1024), "larger than 2048 x 2048"},
      {"SVG", bytes_of("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"), "not a PNG or JPEG"},
      {"GIF", bytes_of("GIF89a\x01\x00\x01\x00"), "not a PNG or JPEG"},
      {"empty", Bytes{}, "not a PNG or JPEG"},
      {"PNG cut short", cut_png, "cut short"},
      {"zero width", support::png_declaring(0, 5, 10), "zero size"},
      {"JPEG cut short", cut_jpeg, "cut short"},
      {"damaged pixel data", bad_data, "cannot decode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<TextureRef> image = decode_image(c.bytes);
    EXPECT_FALSE(image);
    EXPECT_NE(image.error().find(c.error_part), std::string::npos) << image.error();
  }
}

}  // namespace
}  // namespace engine
