// The minimap's picture of the city: drawn from the city data, and shown turned so that what lies
// ahead of the helicopter is up on the map.

#include "content/builders/city_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/screens/screens_minimap.h"
#include "engine/core/world.h"
#include "engine/ui/ui_widgets.h"
#include "platform/minimap.h"

namespace {

using content::Area;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr Vec4 kGrass{0.4F, 0.6F, 0.3F, 1.0F};
constexpr Vec4 kSea{0.1F, 0.3F, 0.6F, 1.0F};
constexpr Vec4 kAsphalt{0.25F, 0.25F, 0.25F, 1.0F};
constexpr Vec4 kPavement{0.8F, 0.8F, 0.8F, 1.0F};
constexpr Vec4 kPark{0.2F, 0.7F, 0.2F, 1.0F};

// Land in the south, sea in the north, a grid of two blocks with a building on the west one, and
// a park east of the grid.
content::CityData small_city() {
  content::CityData c;
  c.play_area = {{-180.0F, -180.0F}, {180.0F, 260.0F}, 20.0F, 200.0F};
  c.ground = {Area{{0.0F, 0.0F}, {400.0F, 400.0F}}, 10.0F, kGrass};
  c.streets = {{0.0F, -100.0F}, 2, 1, 40.0F, 10.0F, kAsphalt, kPavement};
  c.harbour = {Area{{0.0F, 250.0F}, {400.0F, 100.0F}}, -1.5F, 10.0F, kSea, {}};
  c.parks.push_back({Area{{100.0F, 60.0F}, {60.0F, 40.0F}}, kPark, {}});
  c.buildings.push_back({content::BuildingKind::block, {-25.0F, -100.0F}, {20.0F, 30.0F, 20.0F}, {1, 0, 0, 1}});
  return c;
}

Vec4 pixel(const engine::Texture& t, const Vec2& uv) {
  const int x = static_cast<int>(std::floor(uv.x * static_cast<float>(t.width())));
  const int y = static_cast<int>(std::floor(uv.y * static_cast<float>(t.height())));
  EXPECT_TRUE(x >= 0 && x < t.width() && y >= 0 && y < t.height()) << "off the texture at " << uv.x << ", " << uv.y;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) + x) * 4U;
  const auto p = t.pixels();
  return Vec4{p[i], p[i + 1], p[i + 2], p[i + 3]} / 255.0F;
}

bool same(const Vec4& a, const Vec4& b) { return glm::length(a - b) < 0.03F; }

TEST(CityMap, EachPartOfTheCityIsDrawnWhereTheDataPutsIt) {
  const content::CityMap map = content::draw_city_map(small_city());
  ASSERT_NE(map.texture, nullptr);
  const engine::Texture& t = *map.texture;
  EXPECT_TRUE(map.area.contains(Area::between({-180.0F, -180.0F}, {180.0F, 260.0F})));
  auto at = [&](float x, float z) { return pixel(t, map.uv({x, z})); };

  EXPECT_TRUE(same(at(-60.0F, 0.0F), kGrass)) << "open land";
  EXPECT_TRUE(same(at(0.0F, 230.0F), kSea)) << "the harbour";
  EXPECT_TRUE(same(at(100.0F, 60.0F), kPark * 1.15F * Vec4{1, 1, 1, 0} + Vec4{0, 0, 0, 1})) << "the park";
  EXPECT_TRUE(same(at(45.0F, 60.0F), kGrass)) << "just west of the park";
  EXPECT_TRUE(same(at(25.0F, -100.0F), kPavement)) << "the east block";
  EXPECT_TRUE(same(at(0.0F, -100.0F), kAsphalt)) << "the street between the blocks";
  EXPECT_TRUE(same(at(-25.0F, -100.0F), kPavement * 0.62F * Vec4{1, 1, 1, 0} + Vec4{0, 0, 0, 1})) << "the building";
  // Beyond the play area the land is darker, and a light line marks its edge.
  EXPECT_TRUE(same(at(-192.0F, 0.0F), kGrass * 0.55F * Vec4{1, 1, 1, 0} + Vec4{0, 0, 0, 1})) << "outside";
  EXPECT_GT(at(-182.0F, 0.0F).x, 0.9F) << "the edge line";
  EXPECT_TRUE(same(at(-170.0F, 0.0F), kGrass)) << "inside the edge";
}

// A minimap as the screens build it, over the small city, following a helicopter.
struct CityMapView : ::testing::Test {
  engine::World w;
  engine::GameObject& root = w.create_object("MiniMap");
  engine::GameObject& view = w.create_object("MiniMapView", &root.transform());
  engine::GameObject& drawing_object = w.create_object("MiniMapCanvas", &root.transform());
  platform::Minimap& widget = view.add_component<platform::Minimap>();
  content::MinimapDrawing& drawing = drawing_object.add_component<content::MinimapDrawing>();
  engine::GameObject& heli = w.create_object("Player");

  CityMapView() {
    drawing_object.add_component<engine::Canvas>();
    drawing.city = content::draw_city_map(small_city());
    drawing.range = 150.0F;
    drawing.radius = 100.0F;
    widget.target = heli;
  }

  /// The texture point drawn at `p` reference pixels from the map's centre.
  [[nodiscard]] Vec2 drawn_at(const Vec2& p) const {
    const auto c = drawing.map_corners();
    // The picture is inset by its frame: fractions of the inset box, 0 ... 1.
    const float half = drawing.radius - 3.0F;
    const Vec2 f = (p / half + Vec2{1.0F}) * 0.5F;
    const Vec2 bottom = c[0] + (c[1] - c[0]) * f.x;
    const Vec2 top = c[3] + (c[2] - c[3]) * f.x;
    return bottom + (top - bottom) * f.y;
  }
};

TEST_F(CityMapView, TheParkShowsWhereItLiesFromTheHelicopterAtEveryHeading) {
  const Vec3 park{100.0F, 0.0F, 60.0F};
  const Vec4 park_colour = kPark * 1.15F * Vec4{1, 1, 1, 0} + Vec4{0, 0, 0, 1};
  struct Case {
    float heading;
    /// Where the park should show: reference pixels from the centre, up ahead.
    Vec2 expected;
  };
  // The helicopter hovers at (40, 0, 60): the park lies 60 units east of it.
  for (const Case& c : {Case{0.0F, {40.0F, 0.0F}}, Case{90.0F, {0.0F, 40.0F}}, Case{180.0F, {-40.0F, 0.0F}},
                        Case{270.0F, {0.0F, -40.0F}}}) {
    heli.transform().set_position({40.0F, 20.0F, 60.0F});
    heli.transform().set_euler_angles({0.0F, c.heading, 0.0F});
    w.step_frame(0.02F);
    const std::string at = "heading " + std::to_string(c.heading);
    const Vec2 p = drawing.map_position(park);
    EXPECT_NEAR(p.x, c.expected.x, 0.01F) << at;
    EXPECT_NEAR(p.y, c.expected.y, 0.01F) << at;
    EXPECT_TRUE(same(pixel(*drawing.city.texture, drawn_at(p)), park_colour)) << at;
    // The other way from the centre there is grass, not park.
    EXPECT_TRUE(same(pixel(*drawing.city.texture, drawn_at(-p)), kGrass)) << at;
  }
}

}  // namespace
