// The mirror testbed drawn by the real OpenGL renderer under Xvfb: the red box's reflection lies
// on the water where the mirror puts it, and only while reflections are on; the tuning overlay's
// rows are drawn in the corner, and hidden with it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testbed/mirror_test_scene.h"
#include "engine/backend/windowed.h"
#include "engine/core/game_object.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/gui.h"
#include "render/tuning_overlay.h"
#include "render/mirror_reflection.h"
#include "support/test_display.h"

namespace {

using engine::Vec3;
using engine::Vec4;
namespace scene = content::mirror_test;

// Used both for the window and in project(), so a projected point is directly a pixel of the image
// that was read back.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Red must lead both other channels by more than 40, so grey or faintly tinted pixels don't count.
// (120, 70, 75) passes, since 120 is above 110 and 115, while (120, 85, 60) fails against 125.
bool red_dominant(const glm::ivec4& c) { return c.x > c.y + 40 && c.x > c.z + 40; }

std::string describe(const glm::ivec4& c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

class MirrorRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_DISPLAY();
    world_ = std::make_unique<engine::World>();
    world_->scenes().add(std::string(scene::kSceneName), scene::build_scene);
    world_->scenes().load_now(0);
    engine::backend::WindowedOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    // Without vsync the frames don't wait for a display refresh.
    options.vsync = false;
    runtime_ = engine::backend::WindowedRuntime::open(*world_, options);
    ASSERT_NE(runtime_, nullptr);
  }
  void TearDown() override {
    // The runtime was opened on the world, so it has to be closed first. The member order below
    // gives the same sequence.
    runtime_.reset();
    world_.reset();
  }

  // Advances by the fixed time step, not by real time, so the scene moves equally far on a slow
  // machine. The pixels are those after the last of the n frames.
  engine::backend::Pixels frames(int n = 3) {
    for (int i = 0; i < n; ++i) runtime_->frame(world_->time().fixed_delta_time());
    return runtime_->read_screen();
  }

  [[nodiscard]] engine::GameObject& object(std::string_view name) const { return *world_->find(name); }

  /// Pixel (x, row from the top) where the camera shows a world point.
  [[nodiscard]] glm::ivec2 project(const Vec3& p) const {
    const auto& c = *object(scene::kCamera).get_component<engine::Camera>();
    // Divides by w to reach the range -1 to 1, then scales to pixels. Y is flipped because it
    // points up there but rows count from the top. The middle (0, 0) becomes (640, 360).
    const Vec4 clip = c.projection_matrix() * c.world_to_camera_matrix() * Vec4{p, 1.0F};
    const engine::Vec2 ndc = engine::Vec2{clip} / clip.w;
    return {static_cast<int>((ndc.x + 1.0F) * 0.5F * kWidth), static_cast<int>((1.0F - ndc.y) * 0.5F * kHeight)};
  }

  /// The box's centre mirrored in the reflection plane (the surface at 0 lifted by the offset).
  [[nodiscard]] glm::ivec2 mirrored_box() const {
    // Mirroring a height y in a plane at p gives 2p - y: with the plane at 0.1, a centre at height
    // 1 lands at -0.8.
    const float plane = object(scene::kWater).get_component<MirrorReflection>()->m_ClipPlaneOffset;
    return project({scene::kBoxCenter.x, 2.0F * plane - scene::kBoxCenter.y, scene::kBoxCenter.z});
  }

  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::backend::WindowedRuntime> runtime_;
};

TEST_F(MirrorRenderTest, TheBoxShowsInTheWaterOnlyWithReflectionsOn) {
  const glm::ivec2 at = mirrored_box();
  // Rows grow downwards, so a larger y is lower on the screen. This guards the pixel checks below
  // against sampling above the water.
  ASSERT_GT(at.y, project(Vec3{0.0F, 0.0F, scene::kBoxCenter.z}).y) << "the reflection lies below the waterline";
  const engine::backend::Pixels on = frames();
  EXPECT_TRUE(red_dominant(on.at(at.x, at.y))) << describe(on.at(at.x, at.y)) << " at " << at.x << ", " << at.y;
  EXPECT_TRUE(red_dominant(on.at(at.x, project(scene::kBoxCenter).y))) << "the box itself";

  object(scene::kWater).get_component<MirrorReflection>()->enableMirrorReflection = false;
  const engine::backend::Pixels off = frames();
  const glm::ivec4 water = off.at(at.x, at.y);
  EXPECT_FALSE(red_dominant(water)) << describe(water);
  // Rules out a black or missing surface, which would also pass as not red.
  EXPECT_GT(water.z, water.x) << "plain water is blue: " << describe(water);
}

// The reflection camera rests while the water is out of view; turned back, the first frame is
// the frame the water showed before, and the box moved meanwhile shows where it is now.
TEST_F(MirrorRenderTest, TurningAwayFromTheWaterAndBackShowsTheSameFrame) {
  world_->time().set_time_scale(0.0F);  // the water's waves hold still
  // The overlay draws text that can change between frames and would upset the exact image
  // comparison.
  object(scene::kOverlay).set_active(false);
  engine::Transform& view = object(scene::kCamera).transform();
  auto* mirror = object(scene::kWater).get_component<MirrorReflection>();
  const engine::backend::Pixels before = frames();
  ASSERT_NE(mirror->m_ReflectionCamera.get(), nullptr);
  // Turns back without drawing, so the caller's next frame is the first one that sees the water
  // again.
  auto look_up_and_back = [&] {
    view.set_euler_angles({-90.0F, 0.0F, 0.0F});
    frames();
    EXPECT_FALSE(mirror->m_ReflectionCamera->enabled()) << "no reflection is drawn for water out of view";
    view.set_euler_angles({scene::kCameraPitch, 0.0F, 0.0F});
  };
  look_up_and_back();
  // A single frame is essential: with more, a reflection that arrives one frame late would go
  // unnoticed.
  const engine::backend::Pixels back = frames(1);
  EXPECT_TRUE(back.rgba == before.rgba) << "the first frame back differs from the frame before";

  const glm::ivec2 old_spot = mirrored_box();
  // No frame is drawn between this move and looking up, so the last reflection made with the water
  // in view still has the box at its old place.
  object(scene::kRedBox).transform().set_position(scene::kBoxCenter + Vec3{4.0F, 0.0F, 0.0F});
  const glm::ivec2 new_spot = project({scene::kBoxCenter.x + 4.0F, 2.0F * mirror->m_ClipPlaneOffset - scene::kBoxCenter.y, scene::kBoxCenter.z});
  view.set_euler_angles({-90.0F, 0.0F, 0.0F});
  frames();
  view.set_euler_angles({scene::kCameraPitch, 0.0F, 0.0F});
  const engine::backend::Pixels moved = frames(1);
  EXPECT_TRUE(red_dominant(moved.at(new_spot.x, new_spot.y))) << describe(moved.at(new_spot.x, new_spot.y));
  // The old place must have lost its red, which a reused reflection image would still show there.
  EXPECT_FALSE(red_dominant(moved.at(old_spot.x, old_spot.y))) << describe(moved.at(old_spot.x, old_spot.y));
}

TEST_F(MirrorRenderTest, TheOverlayRowsAreDrawnInTheCorner) {
  // Counts nearly white pixels, with each channel above 220, in the first 120 columns of a row's
  // rectangle.
  auto bright_in = [](const engine::backend::Pixels& p, const engine::GuiRect& r) {
    int bright = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + 120.0F); ++x) {
        const glm::ivec4 c = p.at(x, y);
        if (c.x > 220 && c.y > 220 && c.z > 220) ++bright;
      }
    }
    return bright;
  };
  const engine::backend::Pixels shown = frames();
  const auto& calls = world_->gui().calls();
  ASSERT_GE(calls.size(), 14U);
  EXPECT_EQ(calls[0].label.rfind("frame:", 0), 0U);
  // The rectangles are copied because they are needed again after more frames, when the overlay no
  // longer draws its rows.
  const engine::GuiRect first_row = calls[0].rect;
  const engine::GuiRect hint_row = calls[1].rect;
  EXPECT_GT(bright_in(shown, first_row), 20);
  EXPECT_GT(bright_in(shown, hint_row), 10);

  object(scene::kOverlay).get_component<FrameCount>()->set_enabled(false);
  const engine::backend::Pixels hidden = frames();
  // Zero also shows that the scene behind has no bright pixels here, so the counts above came from
  // the text.
  EXPECT_EQ(bright_in(hidden, first_row), 0);
  EXPECT_EQ(bright_in(hidden, hint_row), 0);
}

}  // namespace
