// Render tests: the real OpenGL renderer under a private Xvfb display, checked pixel by pixel
// against what the render test scene says.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "support/compare.h"
#include "support/test_display.h"
#include "testbed/render_test_scene.h"
#include "engine/backend/windowed.h"
#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/core/game_object.h"
#include "engine/ui/gui.h"
#include "engine/render/render_system.h"
#include "engine/render/light.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/core/scenes.h"
#include "engine/render/skybox.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"

namespace engine::backend {
namespace {

namespace scene = testbed::render_test;

// Renders small scenes through the windowed runtime and checks the pixels read back against
// colours computed on the CPU. The fixture loads the test scene into a fresh world and opens a
// hidden window on it. A test then adds objects or changes settings, runs a few frames, and
// samples the image where the camera's matrices or the canvas layout put a known point. Expected
// colours come from a CPU copy of the lighting formula, so a change to the shader's lighting needs
// the same change here. Input tests push SDL events, which take effect only once a later frame has
// run.
constexpr int kWidth = 1280;
// The UI helpers use these sizes as canvas units too, so one reference pixel is taken to be one
// window pixel. With another size the canvas probes would need scaling.
constexpr int kHeight = 720;

// Clamps before scaling because lighting can push a channel above 1. Adding 0.5 before the
// truncating cast rounds to the nearest byte: 0.25 gives 64.25, so 64. Alpha is fixed at 255, and
// the comparison ignores it.
glm::ivec4 to_bytes(const Vec4& c) {
  const Vec4 v = glm::clamp(c, Vec4{0.0F}, Vec4{1.0F}) * 255.0F + 0.5F;
  return {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z), 255};
}

// The largest difference of a single colour channel, not a sum, so a tolerance of 3 allows each
// channel to be off by 3. For (250, 10, 0) against (255, 0, 0) it is 10.
int distance(const glm::ivec4& a, const glm::ivec4& b) {
  const glm::ivec4 d = glm::abs(a - b);
  return std::max({d.x, d.y, d.z});
}

std::string describe(const glm::ivec4& c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

class GlRendererTest : public testing::Test {
 protected:
  // The scene is loaded before the window opens, so the first frame already has a camera and a
  // light. If opening fails, the last log line goes into the failure message, and the fatal
  // assertion keeps the test body from running without a runtime.
  void SetUp() override {
    REQUIRE_TEST_DISPLAY();
    world_ = std::make_unique<World>();
    world_->scenes().add(std::string(scene::kSceneName), scene::build_scene);
    world_->scenes().load_now(0);
    WindowedOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.vsync = false;
    runtime_ = WindowedRuntime::open(*world_, options);
    ASSERT_NE(runtime_, nullptr) << "no window: " << (world_->log().lines().empty() ? "" : world_->log().lines().back());
  }

  // The runtime was opened on the world, so it has to go first.
  void TearDown() override {
    runtime_.reset();
    world_.reset();
  }

  // Each frame advances by the fixed time step rather than by the clock, so the simulated time in
  // a test does not depend on the machine's speed. The picture is read once, after the last frame.
  Pixels frames(int n = 3) {
    for (int i = 0; i < n; ++i) runtime_->frame(world_->time().fixed_delta_time());
    return runtime_->read_screen();
  }

  [[nodiscard]] GameObject& object(std::string_view name) const {
    GameObject* o = world_->find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  [[nodiscard]] Camera& main_camera() const { return *object(scene::kMainCamera).get_component<Camera>(); }

  /// Pixel (x, row from the top) where the main camera shows a world point.
  [[nodiscard]] glm::ivec2 project(const Vec3& p) const {
    const Camera& c = main_camera();
    // Uses the camera's matrices as they are now, so a test that moved the camera would have to
    // project again. The point must lie in front of the camera, or the division by w gives a
    // meaningless position.
    const Vec4 clip = c.projection_matrix() * c.world_to_camera_matrix() * Vec4{p, 1.0F};
    const Vec2 ndc = Vec2{clip} / clip.w;
    // Normalised coordinates run from -1 to 1 with y up, while image rows count down, hence the
    // flipped y. The centre (0, 0) becomes pixel (640, 360).
    return {static_cast<int>((ndc.x + 1.0F) * 0.5F * kWidth), static_cast<int>((1.0F - ndc.y) * 0.5F * kHeight)};
  }

  /// The lighting model of the lit shader, for a face with `normal`, without fog.
  [[nodiscard]] Vec4 lit(const Vec4& base, const Vec3& normal) const {
    // Light and ambient are read from the running scene, so the expected colour follows changes to
    // the scene's settings.
    const Light& light = *object(scene::kLight).get_component<Light>();
    const Vec3 towards_light = -glm::normalize(light.transform().forward());
    const Vec3 light_color = Vec3{light.color()} * light.intensity();
    // The normal must have unit length. A face turned away from the light has a negative dot
    // product, which is cut to zero and leaves ambient light only. The result may exceed 1;
    // conversion to bytes clamps it.
    const Vec3 shade = runtime_->render_settings().ambient + light_color * std::max(0.0F, glm::dot(normal, towards_light));
    return {Vec3{base} * shade, 1.0F};
  }

  static void expect_color(const Pixels& pixels, const glm::ivec2& at, const glm::ivec4& expected, int tolerance,
                           const std::string& what) {
    // The bounds are checked before the pixel is read. A fatal failure here leaves only this
    // helper, so the calling test goes on to its next check.
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LT(at.x, pixels.width);
    ASSERT_LT(at.y, pixels.height);
    const glm::ivec4 got = pixels.at(at.x, at.y);
    EXPECT_LE(distance(got, expected), tolerance)
        << what << " at (" << at.x << ", " << at.y << "): got " << describe(got) << ", expected " << describe(expected);
  }

  /// A UI point in reference pixels (origin bottom-left) as a pixel of the read-back image.
  static glm::ivec2 ui_pixel(const Vec2& p) { return {static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)}; }

  GameObject& add_box(std::string name, const Vec3& position, float size, const Vec4& color, int layer) {
    // Each call makes a material of its own, even for a colour used before. The batching test
    // relies on this.
    auto material = std::make_shared<Material>("Standard");
    material->set_color(color);
    return add_box(std::move(name), position, size, std::move(material), layer);
  }

  GameObject& add_box(std::string name, const Vec3& position, float size, std::shared_ptr<Material> material,
                      int layer) {
    GameObject& o = world_->create_object(std::move(name));
    o.transform().set_position(position);
    // A box of size 1 reaches half a unit to each side of its position, so one at z -4 has its
    // front face at z -4.5. Tests aim their probes at that face.
    o.transform().set_local_scale(Vec3{size});
    o.set_layer(layer);
    o.add_component<MeshFilter>(std::make_shared<Mesh>(MeshKind::box));
    o.add_component<MeshRenderer>(std::move(material));
    return o;
  }

  // Declared before the runtime so that implicit destruction, which runs in reverse order, also
  // drops the runtime first.
  std::unique_ptr<World> world_;
  std::unique_ptr<WindowedRuntime> runtime_;
};

// Normal of a box face turned towards the main camera, which looks along positive z. Its negation
// stands for the far side of the box.
const Vec3 kFacingCamera{0.0F, 0.0F, -1.0F};

TEST_F(GlRendererTest, PixelsShowWhatTheSceneSays) {
  const Pixels pixels = frames();
  ASSERT_EQ(pixels.width, kWidth);
  ASSERT_EQ(pixels.height, kHeight);
  // A default-constructed skybox supplies the expected colour, so the scene has to keep the
  // default top colour.
  const glm::ivec4 sky_top = to_bytes(Skybox{}.top_color());
  for (const int x : {5, kWidth / 2, kWidth - 5}) expect_color(pixels, {x, 2}, sky_top, 3, "sky at the top");

  const glm::ivec4 box = to_bytes(lit(scene::kBoxColor, kFacingCamera));
  expect_color(pixels, project({0.0F, 1.0F, -1.0F}), box, 3, "the lit box's front face");

  // Only y is used: the gauge's middle height. The probes at a quarter and three quarters of its
  // width lie well to either side of a half-way fill edge.
  const Vec2 gauge_mid_y{0.0F, scene::kGaugeMin.y + scene::kGaugeSize.y * 0.5F};
  const glm::ivec2 filled = ui_pixel(Vec2{scene::kGaugeMin.x + scene::kGaugeSize.x * 0.25F, gauge_mid_y.y});
  const glm::ivec2 empty = ui_pixel(Vec2{scene::kGaugeMin.x + scene::kGaugeSize.x * 0.75F, gauge_mid_y.y});
  expect_color(pixels, filled, to_bytes(scene::kGaugeColor), 2, "the gauge's filled half");
  // What shows through the empty half is not fixed here, only that it is clearly not the fill
  // colour.
  EXPECT_GT(distance(pixels.at(empty.x, empty.y), to_bytes(scene::kGaugeColor)), 60) << "the gauge's empty half";

  // The mirror camera looks at the box from in front: the quad shows the lit face in its middle
  // and the sky along its top. Had culling not been reversed for the mirrored matrix, the box's
  // inside would show, in ambient light only.
  const glm::ivec4 unlit_back = to_bytes(lit(scene::kBoxColor, -kFacingCamera));
  // Makes sure the two outcomes differ by far more than the tolerance of 6 used below; otherwise
  // wrong culling could pass unnoticed.
  ASSERT_GT(distance(box, unlit_back), 30);
  const Vec3 quad = scene::kMirrorQuadCenter;
  expect_color(pixels, project(quad), box, 6, "the mirror quad's middle");
  // The quad's edge is at 0.5 of its size from the centre, so 0.45 samples just inside the top.
  expect_color(pixels, project(quad + Vec3{0.0F, scene::kMirrorQuadSize * 0.45F, 0.0F}), sky_top, 6,
               "the mirror quad's top");
}

TEST_F(GlRendererTest, CanvasTextAndParticlesAreDrawn) {
  // The title is white text: some of its pixels are close to white.
  const auto white_in_title = [this] {
    // Reads the current picture without running a frame, so a change to the scene shows only after
    // the next call to frames.
    const Pixels pixels = runtime_->read_screen();
    int white = 0;
    // Reference heights 700 and 650 become rows 19 and 69, so the loop covers the 50 rows 19 to
    // 68. A distance below 40 means that each channel is above 215.
    for (int y = ui_pixel({0.0F, 700.0F}).y; y < ui_pixel({0.0F, 650.0F}).y; ++y) {
      for (int x = 40; x < 600; ++x) white += distance(pixels.at(x, y), {255, 255, 255, 255}) < 40 ? 1 : 0;
    }
    return white;
  };
  // Thirty frames rather than the usual three give the particle system time to have live
  // particles.
  frames(30);
  EXPECT_GT(white_in_title(), 200);
  EXPECT_GT(runtime_->last_frame_stats().particles, 0);
  EXPECT_GT(runtime_->last_frame_stats().ui_draw_calls, 0);
  // A graphic switched out of drawing is gone from the picture.
  object("Title").get_component<Text>()->drawn = false;
  frames(1);
  // Exactly zero also proves that nothing else in this band is near white, so the earlier count
  // came from the title alone.
  EXPECT_EQ(white_in_title(), 0);
}

TEST_F(GlRendererTest, TextKeepsAContrastingOutlineOnItsOwnColour) {
  // Yellow on yellow, as the cash label over a beacon: only the outline tells the letters apart.
  const Vec4 yellow{1.0F, 0.82F, 0.25F, 1.0F};
  GameObject& root = world_->create_object("OutlineCanvas");
  root.add_component<engine::Canvas>().sort_order = 10;
  GameObject& strip = world_->create_object("Strip", &root.transform());
  // The arguments are the anchor, the size and the centre: the strip covers x 440 to 840 and y 140
  // to 260. The counting loop stays inside it, so dark pixels of the scene around it are not
  // counted.
  strip.add_component<engine::RectTransform>().place(Vec2{0.0F}, Vec2{400, 120}, Vec2{640, 200});
  strip.add_component<engine::Image>().color = yellow;
  GameObject& label = world_->create_object("Label", &strip.transform());
  auto& text = label.add_component<engine::Text>("100 $");
  text.color = yellow;
  text.font_size = 64;
  text.alignment = engine::TextAlignment::middle_center;
  const Pixels pixels = frames();
  int dark = 0;
  for (int y = ui_pixel({0.0F, 250.0F}).y; y < ui_pixel({0.0F, 150.0F}).y; ++y) {
    // Below 110 means that all three channels are dark. The yellow itself is 255 away from black,
    // so neither the strip nor the letters' fill can count.
    for (int x = 460; x < 820; ++x) dark += distance(pixels.at(x, y), {0, 0, 0, 255}) < 110 ? 1 : 0;
  }
  EXPECT_GT(dark, 150) << "the letters have a dark rim";
}

TEST_F(GlRendererTest, ARawImageShowsTheTexturePointsItsCornersName) {
  // Four texels: red and green along the bottom, white and blue along the top.
  const auto texture = Texture::create(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255});
  GameObject& root = world_->create_object("MapCanvas");
  root.add_component<engine::Canvas>().sort_order = 10;
  GameObject& map = world_->create_object("Map", &root.transform());
  map.add_component<engine::RectTransform>().place(Vec2{0.0F}, Vec2{200, 200}, Vec2{300, 200});
  auto& picture = map.add_component<engine::RawImage>();
  picture.texture = texture;
  const glm::ivec4 red{255, 0, 0, 255};
  const glm::ivec4 green{0, 255, 0, 255};
  const glm::ivec4 white{255, 255, 255, 255};
  const glm::ivec4 blue{0, 0, 255, 255};
  auto quadrants = [&](const Pixels& pixels, const std::array<glm::ivec4, 4>& expected, const std::string& what) {
    // Bottom-left, bottom-right, top-right, top-left quarter of the 200 x 200 box at (200, 100).
    const std::array<Vec2, 4> at{Vec2{250, 150}, Vec2{350, 150}, Vec2{350, 250}, Vec2{250, 250}};
    for (std::size_t i = 0; i < at.size(); ++i) {
      expect_color(pixels, ui_pixel(at[i]), expected[i], 40, what + " quarter " + std::to_string(i));
    }
  };
  quadrants(frames(), {red, green, blue, white}, "whole");
  // A quarter turn: the texture's bottom-right corner at the box's bottom-left, and so on round.
  picture.uv_corners = {Vec2{1.0F, 0.0F}, Vec2{1.0F, 1.0F}, Vec2{0.0F, 1.0F}, Vec2{0.0F, 0.0F}};
  // The corners are listed in the same order as the samples. The second one, (1, 1), names the
  // texture's top-right texel, so the box's bottom-right quarter turns blue.
  quadrants(frames(), {green, blue, white, red}, "turned");
}

// One blocker box and the camera limits it meets. A layer distance of 0 means no limit, as the
// cases with 0 that stay visible show.
struct CullingCase {
  std::string name;
  int layer;
  LayerMask mask;
  float layer_distance;
  bool visible;
};

// Test names show the case's name, not its bytes.
void PrintTo(const CullingCase& c, std::ostream* os) { *os << c.name; }

class GlRendererCulling : public GlRendererTest, public testing::WithParamInterface<CullingCase> {};

TEST_P(GlRendererCulling, MaskAndLayerDistanceHideWhatTheyMust) {
  const CullingCase& c = GetParam();
  // A blue box between the camera and the red box, about 4.5 units in front of the camera.
  const Vec4 blue{0.1F, 0.2F, 0.9F, 1.0F};
  add_box("Blocker", {0.0F, 1.5F, -4.0F}, 1.0F, blue, c.layer);
  Camera& camera = main_camera();
  camera.set_culling_mask(c.mask);
  // Starts as all zeros, so the other layers have no limit and the red box behind cannot vanish
  // along with the blocker.
  std::array<float, kLayerCount> distances{};
  distances[static_cast<std::size_t>(c.layer)] = c.layer_distance;
  camera.set_layer_cull_distances(distances);
  const Pixels pixels = frames();
  // The middle of the blocker's front face. When the blocker is culled, the same pixel must show
  // the red box's front, so a hidden blocker is told apart from an empty picture.
  const glm::ivec2 at = project({0.0F, 1.5F, -4.5F});
  const Vec4 expected = c.visible ? lit(blue, kFacingCamera) : lit(scene::kBoxColor, kFacingCamera);
  expect_color(pixels, at, to_bytes(expected), 3, c.visible ? "the blocker" : "the red box behind it");
}

// The blocker is about 4.5 units away, so a limit of 3 hides it and one of 8 keeps it. The case
// outside the mask clears only bit 8, leaving the rest of the scene drawn.
INSTANTIATE_TEST_SUITE_P(
    Camera, GlRendererCulling,
    testing::Values(CullingCase{"in_mask", 8, kAllLayers, 0.0F, true},
                    CullingCase{"out_of_mask", 8, kAllLayers & ~(1U << 8), 0.0F, false},
                    CullingCase{"beyond_layer_distance", 9, kAllLayers, 3.0F, false},
                    CullingCase{"within_layer_distance", 9, kAllLayers, 8.0F, true},
                    CullingCase{"other_layer_limited", 9, kAllLayers, 0.0F, true}),
    [](const auto& p) { return p.param.name; });

TEST_F(GlRendererTest, ACullingMatrixLeavesOutWhatLiesWhollyOutsideIt) {
  const Vec4 blue{0.1F, 0.2F, 0.9F, 1.0F};
  add_box("Blocker", {0.0F, 1.5F, -4.0F}, 1.0F, blue, 0);
  Camera& camera = main_camera();
  // Taken once and used throughout: a culling matrix decides what is drawn, not where it lands on
  // the screen.
  const glm::ivec2 at = project({0.0F, 1.5F, -4.5F});
  const Mat4 clip = camera.projection_matrix() * camera.world_to_camera_matrix();
  // Clip space squeezed so that only the screen's left tenth stays inside, or its middle fifth.
  auto squeezed = [&](float left, float right) {
    Mat4 crop{1.0F};
    // Maps the range from left to right onto -1 to 1. For -1 to -0.8 the scale is 10 and the
    // offset 9, so -0.8 becomes 1 and the blocker near x 0 lands at about 9, well outside. The
    // offset is multiplied by w, so it is a plain shift after the perspective division.
    engine::set(crop, 0, 0, 2.0F / (right - left));
    engine::set(crop, 0, 3, -(right + left) / (right - left));
    return crop * clip;
  };
  expect_color(frames(), at, to_bytes(lit(blue, kFacingCamera)), 3, "the blocker, no culling matrix");
  // The baseline count: culling must lower it, and the reset must bring back exactly this number.
  const int all = runtime_->last_frame_stats().instances;
  camera.set_culling_matrix(squeezed(-1.0F, -0.8F));
  // The red box behind goes too; the ground, reaching to the left edge, stays.
  EXPECT_GT(distance(frames().at(at.x, at.y), to_bytes(lit(blue, kFacingCamera))), 40) << "the blocker left out";
  EXPECT_LT(runtime_->last_frame_stats().instances, all);
  camera.set_culling_matrix(squeezed(-0.2F, 0.2F));
  expect_color(frames(), at, to_bytes(lit(blue, kFacingCamera)), 3, "the blocker, within the matrix");
  camera.reset_culling_matrix();
  frames();
  EXPECT_EQ(runtime_->last_frame_stats().instances, all);
}

TEST_F(GlRendererTest, FacesOfAShearedBoxAreLitByTheirTrueNormals) {
  // A box turned 45 degrees under a parent stretched fourfold across the view: sheared, so its
  // faces' normals are not the model matrix times the mesh's.
  GameObject& parent = world_->create_object("Stretch");
  parent.transform().set_position({0.0F, 1.5F, -4.0F});
  parent.transform().set_local_scale({4.0F, 1.0F, 1.0F});
  const Vec4 white{0.9F, 0.9F, 0.9F, 1.0F};
  GameObject& box = add_box("Sheared", {0.0F, 1.5F, -4.0F}, 0.5F, white, 0);
  // With false, the box's local values are not adjusted to keep its world placement. The position,
  // scale and turn set next are therefore relative to the stretched parent, which is what produces
  // the shear.
  box.transform().set_parent(&parent.transform(), false);
  box.transform().set_local_position(Vec3{0.0F});
  box.transform().set_local_scale(Vec3{0.5F});
  box.transform().set_local_euler_angles({0.0F, 45.0F, 0.0F});
  const Mat4 model = box.transform().local_to_world_matrix();
  const Pixels pixels = frames();
  // The faces the camera sees of the four upright ones, each sampled a little off its centre.
  for (const Vec3& local : {Vec3{0.5F, 0.0F, 0.0F}, Vec3{0.0F, 0.0F, 0.5F}, Vec3{-0.5F, 0.0F, 0.0F}, Vec3{0.0F, 0.0F, -0.5F}}) {
    // The inverse transpose keeps normals perpendicular to a sheared face. A front face turned 45
    // degrees has (0.71, 0, -0.71) before the stretch; dividing x by 4 gives about (0.24, 0,
    // -0.97) after normalising. The plain model matrix would give about (0.97, 0, -0.24) and a
    // different shade.
    const Vec3 normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * glm::normalize(local));
    // Skips the faces turned away from the camera, or nearly edge-on to it.
    if (normal.z > -0.2F) continue;
    // The cross product with the up axis runs along the face, so the probe moves 0.1 sideways in
    // mesh units and stays on it, the edge being 0.5 away.
    const Vec3 across = glm::normalize(glm::cross(local, Vec3{0.0F, 1.0F, 0.0F})) * 0.1F;
    const Vec3 point = engine::multiply_point(model, local * 0.999F + across);
    expect_color(pixels, project(point), to_bytes(lit(white, normal)), 4, "face " + support::to_text(local));
  }
}

TEST_F(GlRendererTest, BoxesSharingALookDrawInOneCallWithTheirOwnColours) {
  frames(1);
  // The scene's own draw calls, taken before the wall exists, so that only the increase is judged.
  const int before = runtime_->last_frame_stats().draw_calls;
  const std::array<Vec4, 4> colors{Vec4{0.9F, 0.1F, 0.1F, 1.0F}, Vec4{0.1F, 0.9F, 0.1F, 1.0F},
                                   Vec4{0.1F, 0.1F, 0.9F, 1.0F}, Vec4{0.9F, 0.9F, 0.9F, 1.0F}};
  // A wall of 100 buildings, each with a material of its own, in four colours.
  for (int i = 0; i < 100; ++i) {
    // Ten columns, 2 apart, by ten rows, 1.2 apart. Box 37 is in column 7 and row 3, at x 5 and y
    // 7.6, with colour 37 % 4 = 1, the green one.
    const Vec3 at{-9.0F + 2.0F * static_cast<float>(i % 10), 4.0F + 1.2F * static_cast<float>(i / 10), 25.0F};
    add_box("Building " + std::to_string(i), at, 1.0F, colors[static_cast<std::size_t>(i) % 4], 0);
  }
  const Pixels pixels = frames(1);
  // The wall is behind the scene's main view only; the mirror camera sees it too.
  EXPECT_LE(runtime_->last_frame_stats().draw_calls, before + 2);
  // Four neighbours in the top row, whose indices modulo 4 are 2, 3, 0 and 1, so each colour is
  // checked once. Their front faces are at z 24.5.
  for (int i : {90, 91, 92, 93}) {
    const Vec3 at{-9.0F + 2.0F * static_cast<float>(i % 10), 4.0F + 1.2F * static_cast<float>(i / 10), 24.5F};
    expect_color(pixels, project(at), to_bytes(lit(colors[static_cast<std::size_t>(i) % 4], kFacingCamera)), 3,
                 "building " + std::to_string(i));
  }
}

TEST_F(GlRendererTest, SeeThroughGeometryBlendsOverTheSkyBehindIt) {
  // Up in front of the main camera, with nothing but sky behind it.
  const Vec3 at{2.0F, 4.5F, -4.0F};
  const glm::ivec2 pixel = project(at + Vec3{0.0F, 0.0F, -0.5F});
  // The sky is measured at this pixel before the glass is added, since its colour there depends on
  // the gradient.
  const glm::ivec4 sky = frames().at(pixel.x, pixel.y);
  const Vec4 glass{0.1F, 0.9F, 0.2F, 0.5F};
  auto material = std::make_shared<Material>("Transparent/Diffuse");
  // Blending needs the sky in the picture before the glass is drawn, so the box goes into the
  // transparent queue.
  material->set_render_queue(Material::kTransparentQueue);
  material->set_color(glass);
  add_box("Glass", at, 1.0F, material, 0);
  const Pixels pixels = frames();
  // Half lit glass plus half sky: a channel of 200 over 100 gives 150. Only one layer is counted,
  // so the box's back faces must not blend in a second time.
  const Vec4 over_sky = lit(glass, kFacingCamera) * glass.w + Vec4{Vec3{sky} / 255.0F, 1.0F} * (1.0F - glass.w);
  ASSERT_GT(distance(to_bytes(over_sky), sky), 30);
  expect_color(pixels, pixel, to_bytes(over_sky), 4, "the glass over the sky");
  // Opaque and see-through instances of a camera go to the GPU together.
  const RenderStats stats = runtime_->last_frame_stats();
  EXPECT_EQ(stats.instance_uploads, stats.cameras);
}

TEST_F(GlRendererTest, AMainTextureTintsTheSurfaceAndNoTextureLeavesTheColour) {
  const Vec4 tint{0.2F, 0.8F, 0.4F, 1.0F};
  const Vec4 color{0.9F, 0.6F, 0.5F, 1.0F};
  // The tint rounded to the byte the texture stores: 0.2, 0.8 and 0.4 become 51, 204 and 102. The
  // expected colour is built from these bytes, so the rounding adds no error.
  const auto texel = [&](int i) { return static_cast<std::uint8_t>(tint[i] * 255.0F + 0.5F); };
  std::vector<std::uint8_t> rgba;
  // All four texels are equal, so neither filtering nor the probe's place on the face can change
  // the sampled colour.
  for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {texel(0), texel(1), texel(2), 255});
  auto textured = std::make_shared<Material>("Standard");
  textured->set_color(color);
  textured->set_main_texture(Texture::create(2, 2, rgba));
  const Vec3 left{-1.5F, 4.5F, -4.0F};
  const Vec3 right{1.5F, 4.5F, -4.0F};
  add_box("Textured", left, 1.0F, textured, 0);
  add_box("Plain", right, 1.0F, color, 0);
  const Pixels pixels = frames();
  // The texture multiplies the material's colour channel by channel: 0.9 times 51 / 255 is 0.18.
  // The plain box must show its colour unchanged, as if its texture were white.
  const Vec4 tinted{Vec3{color} * Vec3{texel(0), texel(1), texel(2)} / 255.0F, 1.0F};
  ASSERT_GT(distance(to_bytes(lit(tinted, kFacingCamera)), to_bytes(lit(color, kFacingCamera))), 30);
  const Vec3 front{0.0F, 0.0F, -0.5F};
  expect_color(pixels, project(left + front), to_bytes(lit(tinted, kFacingCamera)), 3, "the textured box");
  expect_color(pixels, project(right + front), to_bytes(lit(color, kFacingCamera)), 3, "the plain box");
}

// A cap on the shader's level of detail, and the share of the reflection in the surface colour.
struct WaterCase {
  std::string name;
  int lod;
  float reflection_intensity;
};

void PrintTo(const WaterCase& c, std::ostream* os) { *os << c.name; }

class GlRendererWater : public GlRendererTest, public testing::WithParamInterface<WaterCase> {};

TEST_P(GlRendererWater, LevelOfDetailChoosesTheVariant) {
  const WaterCase& c = GetParam();
  const Vec4 water_color{0.1F, 0.3F, 0.6F, 1.0F};
  const Vec4 reflected{0.95F, 0.85F, 0.1F, 1.0F};
  auto material = std::make_shared<Material>("FX/Water");
  material->set_color(water_color);
  const glm::ivec4 r = to_bytes(reflected);
  // A single texel gives the same reflection colour wherever the shader samples it, so the
  // expected value needs no reflection coordinates.
  material->set_texture("_ReflectionTex",
                        Texture::create(1, 1, {static_cast<std::uint8_t>(r.x), static_cast<std::uint8_t>(r.y),
                                               static_cast<std::uint8_t>(r.z), 255}));
  material->set_float("_ReflectionIntensity", c.reflection_intensity);
  material->set_float("_Alpha", 0.5F);
  // Switched off because the expected colour has no term for a shore line.
  material->set_float("_ShoreLineIntensity", 0.0F);
  material->shader().set_maximum_lod(c.lod);
  GameObject& water = world_->create_object("Water");
  // The quad stands between the camera and the red box, so the box's lit front is what shows
  // through the water.
  water.transform().set_position({0.0F, 1.0F, -2.5F});
  water.transform().set_local_scale(Vec3{1.5F});
  water.add_component<MeshFilter>(std::make_shared<Mesh>(MeshKind::quad));
  water.add_component<MeshRenderer>(material);
  const Pixels pixels = frames();

  const Vec4 surface = lit(water_color, kFacingCamera);
  const Vec4 box = lit(scene::kBoxColor, kFacingCamera);
  // Reflection starts at 200, but see-through is not a simple threshold: 150 has it, 200 does not,
  // and 250 has both. A cap of 50, below the lowest variant, must look like the opaque one.
  const bool reflection = c.lod >= 200;
  const bool see_through = c.lod == 150 || c.lod >= 250;
  // The reflection is mixed in unlit, and before the transparency. At 250 with intensity 0.5 the
  // result is a quarter surface, a quarter reflection and half box.
  Vec4 expected = reflection ? glm::mix(surface, reflected, c.reflection_intensity) : surface;
  if (see_through) expected = glm::mix(box, expected, 0.5F);
  expect_color(pixels, project({0.0F, 1.0F, -2.5F}), to_bytes(expected), 4, "the water surface");
}

INSTANTIATE_TEST_SUITE_P(Material, GlRendererWater,
                         testing::Values(WaterCase{"opaque_100", 100, 1.0F}, WaterCase{"see_through_150", 150, 1.0F},
                                         WaterCase{"reflection_200", 200, 1.0F},
                                         WaterCase{"reflection_and_see_through_250", 250, 0.5F},
                                         WaterCase{"below_every_variant", 50, 1.0F},
                                         WaterCase{"no_limit", Shader::kNoLodLimit, 0.25F}),
                         [](const auto& p) { return p.param.name; });

// Takes window coordinates from the top-left corner. Motion and button events are separate members
// of SDL's event union, so only the one that matches the type is filled. SDL copies the event into
// its queue, so the local may go out of scope.
void push_mouse(Uint32 type, const Vec2& points) {
  SDL_Event e{};
  e.type = type;
  const int x = static_cast<int>(points.x);
  const int y = static_cast<int>(points.y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

TEST_F(GlRendererTest, PointerDrivesTheButtonAndItsLook) {
  int clicks = 0;
  Button& button = *object(scene::kPlayButton).get_component<Button>();
  button.on_click.add([&clicks] { ++clicks; });
  const Vec2 centre = scene::kButtonMin + scene::kButtonSize * 0.5F;
  // SDL's mouse coordinates start at the top-left corner.
  const Vec2 mouse{centre.x, static_cast<float>(kHeight) - centre.y};
  // Eight pixels in from the button's corner, to sample its background rather than its caption in
  // the middle.
  const glm::ivec2 probe = ui_pixel(scene::kButtonMin + Vec2{8.0F, 8.0F});
  const Vec4 base = scene::kButtonColor;

  // The pointer is moved first so that the button is hovered when the press arrives. Each event
  // gets a frame of its own, which makes every look visible in a picture.
  push_mouse(SDL_MOUSEMOTION, mouse);
  expect_color(frames(1), probe, to_bytes(base * button.highlighted_color), 2, "hovered");
  push_mouse(SDL_MOUSEBUTTONDOWN, mouse);
  Pixels pixels = frames(1);
  EXPECT_TRUE(button.is_pressed());
  expect_color(pixels, probe, to_bytes(base * button.pressed_color), 2, "pressed");
  push_mouse(SDL_MOUSEBUTTONUP, mouse);
  pixels = frames(1);
  // The click counts on release over the button, and just once.
  EXPECT_EQ(clicks, 1);
  expect_color(pixels, probe, to_bytes(base * button.highlighted_color), 2, "released");
}

TEST_F(GlRendererTest, TheWindowFollowsTheApplicationsScreenSleepAndQuit) {
  world_->app().set_keep_screen_awake(true);
  frames(1);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  world_->app().set_keep_screen_awake(false);
  frames(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  // Closing the window ends the real-time loop after the frame that saw it.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // The quit event is already queued, so the loop must run exactly one more frame and return 0.
  const std::uint64_t before = world_->time().frame_count();
  EXPECT_EQ(runtime_->run(), 0);
  EXPECT_TRUE(world_->app().quit_requested());
  EXPECT_EQ(world_->time().frame_count(), before + 1);
}

/// An on_gui overlay in the style of a tuning panel: a label, a scroll bar and a toggle.
class TuningOverlay final : public Component {
 public:
  // The gui keeps no value for the caller: each pass hands in the current state and stores what
  // the widget returns, so these fields carry it between frames.
  float value = 0.2F;
  bool toggled = false;

  // The order of the calls sets both the layout from the top down and the indices under which the
  // test finds the recorded calls.
  void on_gui() override {
    Gui& gui = world().gui();
    gui.label("frame: 30", GuiStyle{25, Vec4{1.0F}});
    // A thumb of size 0.1 on a range from 0 to 1, so the value, the thumb's start, goes no higher
    // than 0.9.
    value = gui.horizontal_scrollbar(value, 0.1F, 0.0F, 1.0F, 200.0F);
    toggled = gui.toggle(toggled, "Mirror reflection");
  }
};

TEST_F(GlRendererTest, ImmediateGuiDrawsAndTakesThePointer) {
  auto& overlay = world_->create_object("Overlay").add_component<TuningOverlay>();
  const Pixels pixels = frames(2);
  const std::vector<GuiCall> calls = world_->gui().calls();
  // One recorded call for each widget; the fixed indices used below depend on it.
  ASSERT_EQ(calls.size(), 3U);
  // Laid out from the top-left corner down; the label's white text shows over the sky.
  EXPECT_EQ(calls[0].rect.y, 0.0F);
  int white = 0;
  for (int y = 0; y < static_cast<int>(calls[0].rect.height); ++y) {
    for (int x = 0; x < 150; ++x) white += distance(pixels.at(x, y), {255, 255, 255, 255}) < 40 ? 1 : 0;
  }
  EXPECT_GT(white, 50);

  const GuiRect box = calls[2].rect;
  // Near the left end of the toggle's row. Gui rectangles count from the top like SDL's mouse
  // positions, so y needs no flip.
  const Vec2 on_toggle{box.x + 8.0F, box.y + box.height * 0.5F};
  push_mouse(SDL_MOUSEMOTION, on_toggle);
  push_mouse(SDL_MOUSEBUTTONDOWN, on_toggle);
  frames(1);
  push_mouse(SDL_MOUSEBUTTONUP, on_toggle);
  frames(2);
  EXPECT_TRUE(overlay.toggled);

  // Pressing the track far right of the thumb moves the value towards there.
  const GuiRect bar = calls[1].rect;
  const Vec2 on_track{bar.x + bar.width * 0.9F, bar.y + bar.height * 0.5F};
  push_mouse(SDL_MOUSEMOTION, on_track);
  push_mouse(SDL_MOUSEBUTTONDOWN, on_track);
  frames(2);
  push_mouse(SDL_MOUSEBUTTONUP, on_track);
  frames(1);
  // From 0.2 the value must pass the middle of the range, yet stay within what the thumb's size
  // allows.
  EXPECT_GT(overlay.value, 0.5F);
  EXPECT_LE(overlay.value, 0.9F);
}

}  // namespace
}  // namespace engine::backend
