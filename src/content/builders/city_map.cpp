/*
 * Paints the city into a grid of 8-bit pixels and wraps the result in a texture. draw_city_map
 * works like a painter on one Canvas: each fill overwrites what lies under it, so the order of
 * calls decides what shows where areas overlap. Canvas converts world areas to pixel ranges
 * clipped to the picture. The darkening must follow the fills because it reads back the pixels
 * already there, and the edge line comes last so that it keeps its full colour.
 */
#include "content/builders/city_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {
namespace {

using engine::Vec2;
using engine::Vec4;

// Buildings show as a darker shade of the pavement they stand on; parks a little brighter than
// their grass so they read against the land.
constexpr float kBuildingShade = 0.62F;
constexpr float kParkLift = 1.15F;
constexpr float kOutsideShade = 0.55F;
constexpr Vec4 kEdgeColor{0.95F, 0.9F, 0.55F, 1.0F};
constexpr float kEdgeWidth = 4.0F;

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel to_pixel(const Vec4& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); };
  return {byte(c.x), byte(c.y), byte(c.z), 255};
}

Vec4 shade(const Vec4& c, float f) { return {c.x * f, c.y * f, c.z * f, 1.0F}; }

/// A picture of the ground, pixel rows from south to north.
class Canvas {
 public:
  // Sizes round up, so a partly covered last pixel is kept, and an empty area still gives one
  // pixel.
  Canvas(const Area& area, float units_per_pixel)
      : area_(area),
        units_(units_per_pixel),
        width_(std::max(1, static_cast<int>(std::ceil(area.size.x / units_per_pixel)))),
        height_(std::max(1, static_cast<int>(std::ceil(area.size.y / units_per_pixel)))),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  void fill(const Area& a, const Vec4& color) {
    const Pixel p = to_pixel(color);
    for_each_pixel(a, [p](Pixel& px) { px = p; });
  }

  /// Everything outside `keep` multiplied by `factor`.
  void shade_outside(const Area& keep, float factor) {
    // The range is the same one fill would use for `keep`, so the shading starts exactly where
    // such a fill ends. Each call multiplies the stored pixels again, so a second call darkens
    // further.
    const auto [x0, x1] = span(keep.min().x, keep.max().x, area_.min().x, width_);
    const auto [y0, y1] = span(keep.min().y, keep.max().y, area_.min().y, height_);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
        Pixel& px = at(x, y);
        px = to_pixel(shade({px.r / 255.0F, px.g / 255.0F, px.b / 255.0F, 1.0F}, factor));
      }
    }
  }

  /// A band `width` wide around the outside of `a`.
  void outline(const Area& a, float width, const Vec4& color) {
    const Vec2 lo = a.min();
    const Vec2 hi = a.max();
    // The south and north bands take in the corners; the side bands run only from lo.y to hi.y,
    // which closes the frame without overlap.
    fill(Area::between({lo.x - width, lo.y - width}, {hi.x + width, lo.y}), color);
    fill(Area::between({lo.x - width, hi.y}, {hi.x + width, hi.y + width}), color);
    fill(Area::between({lo.x - width, lo.y}, {lo.x, hi.y}), color);
    fill(Area::between({hi.x, lo.y}, {hi.x + width, hi.y}), color);
  }

  [[nodiscard]] std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4U);
    for (const Pixel& p : pixels_) out.insert(out.end(), {p.r, p.g, p.b, p.a});
    return out;
  }

 private:
  /// Pixels [first, last) whose centres lie between `lo` and `hi` along one axis.
  [[nodiscard]] std::pair<int, int> span(float lo, float hi, float origin, int count) const {
    // Pixel i has its centre at origin + (i + 0.5) * units. With origin 0, units 2, lo 3 and hi 8
    // this gives first 1 and last 4: pixels 1 to 3, centred on 3, 5 and 7. Areas sharing an edge
    // therefore neither overlap nor leave a gap, and one too thin to hold a centre draws nothing.
    const int first = static_cast<int>(std::ceil((lo - origin) / units_ - 0.5F));
    const int last = static_cast<int>(std::ceil((hi - origin) / units_ - 0.5F));
    // A range wholly off the canvas collapses to an empty one at 0 or at `count`, which keeps at()
    // within bounds.
    return {std::clamp(first, 0, count), std::clamp(last, 0, count)};
  }

  template <typename F>
  void for_each_pixel(const Area& a, F f) {
    const auto [x0, x1] = span(a.min().x, a.max().x, area_.min().x, width_);
    const auto [y0, y1] = span(a.min().y, a.max().y, area_.min().y, height_);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) f(at(x, y));
    }
  }

  Pixel& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x]; }

  Area area_;
  float units_;
  int width_;
  int height_;
  // Declared after width_ and height_ because members initialise in declaration order and its size
  // is computed from them.
  std::vector<Pixel> pixels_;
};

void draw_streets(Canvas& canvas, const StreetGrid& streets) {
  // Streets are never drawn themselves: they are the asphalt left showing between the pavement
  // blocks.
  canvas.fill(streets.area(), streets.asphalt);
  for (int c = 0; c < streets.columns; ++c) {
    for (int r = 0; r < streets.rows; ++r) canvas.fill(streets.block(c, r), streets.pavement);
  }
}

}  // namespace

CityMap draw_city_map(const CityData& city) {
  const Vec2 margin{kMapMargin};
  const Area area = Area::between(city.play_area.min - margin, city.play_area.max + margin);
  Canvas canvas(area, kMapUnitsPerPixel);
  // Starts as sea everywhere, so whatever the land does not cover reads as water.
  canvas.fill(area, city.harbour.color);
  canvas.fill(city.ground.area, city.ground.color);
  // Drawn again over the land, so the harbour wins where the two overlap; the piers then go on top
  // of it.
  canvas.fill(city.harbour.area, city.harbour.color);
  for (const Area& pier : city.harbour.piers) canvas.fill(pier, city.streets.pavement);
  draw_streets(canvas, city.streets);
  for (const Park& park : city.parks) canvas.fill(park.area, shade(park.color, kParkLift));
  const Vec4 building = shade(city.streets.pavement, kBuildingShade);
  for (const Building& b : city.buildings) canvas.fill(b.footprint(), building);
  const Area play = Area::between(city.play_area.min, city.play_area.max);
  canvas.shade_outside(play, kOutsideShade);
  canvas.outline(play, kEdgeWidth, kEdgeColor);
  // The texture's size is whole pixels: the area it covers grows to match.
  const Area covered = Area::between(area.min(), area.min() + Vec2{static_cast<float>(canvas.width()),
                                                                   static_cast<float>(canvas.height())} *
                                                                  kMapUnitsPerPixel);
  // CityMap::uv divides by this area, so it must be the rounded one: a width of 2401 units needs
  // 1201 pixels, which cover 2402.
  return {engine::Texture::create(canvas.width(), canvas.height(), canvas.bytes(), "CityMap"), covered};
}

}  // namespace content
