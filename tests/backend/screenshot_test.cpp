// `take_screenshot`: the PNG of frame N, and a path that cannot be written; a windowed run that
// ends after its frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_display.h"
#include "engine/backend/png_io.h"
#include "testbed/render_test_scene.h"
#include "engine/backend/windowed.h"
#include "engine/core/log.h"
#include "engine/core/scenes.h"
#include "engine/render/skybox.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "support/temp_dir.h"

namespace engine::backend {
namespace {

// Each test gets a new fixture, so its world starts at frame zero with the render-test scene
// loaded; the exact frame counts below depend on that.
class ScreenshotTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_DISPLAY();
    world_.scenes().add(std::string(testbed::render_test::kSceneName), testbed::render_test::build_scene);
    world_.scenes().load_now(0);
  }

  support::TempDir dir_{"rotorcity-shot"};
  World world_;
};

TEST_F(ScreenshotTest, WritesTheFrameAsPng) {
  const std::filesystem::path file = dir_ / "frame.png";
  ASSERT_EQ(take_screenshot(world_, file, 5), 0);
  EXPECT_EQ(world_.time().frame_count(), 5U);
  const std::optional<Pixels> png = load_png(file, world_.log());
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 1280);
  EXPECT_EQ(png->height, 720);
  // Halfway across the 1280 columns and one row in from the edge; the scene must leave this pixel
  // to the sky.
  const glm::ivec4 top = png->at(640, 1);
  // The expected colour comes from a default Skybox, scaled from 0..1 to 0..255. A channel of 0.5
  // becomes 127.5, so stored values 125 to 130 pass.
  const Vec4 sky = Skybox{}.top_color() * 255.0F;
  EXPECT_NEAR(top.x, sky.x, 3.0F);
  EXPECT_NEAR(top.y, sky.y, 3.0F);
  EXPECT_NEAR(top.z, sky.z, 3.0F);
  EXPECT_EQ(top.w, 255);
}

TEST_F(ScreenshotTest, AnUnwritablePathFailsWithALogLine) {
  // The "missing" folder is never created, so the write fails for want of a parent directory.
  const std::filesystem::path file = dir_ / "missing" / "frame.png";
  EXPECT_EQ(take_screenshot(world_, file, 1), 1);
  EXPECT_TRUE(world_.log().contains_part("Screenshot: cannot write"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// `rotorcity --frames N` in a window: the run ends by itself after N frames on screen.
TEST_F(ScreenshotTest, AWindowedRunGivenFramesEndsAfterThem) {
  WindowedOptions options;
  options.hidden = true;
  options.vsync = false;
  ASSERT_EQ(run_windowed(world_, options, 3), 0);
  EXPECT_EQ(world_.time().frame_count(), 3U);
  // Steps and drawn frames are counted separately; both being 3 shows that no step went undrawn.
  EXPECT_EQ(world_.render().frames_rendered(), 3U);
}

TEST(ScreenshotPngIo, ANonImageIsRefusedWithALogLine) {
  const support::TempDir dir{"rotorcity-png"};
  const std::filesystem::path file = dir / "not-a.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // load_png opens the file.
  std::ofstream(file) << "not an image";
  Log log;
  EXPECT_FALSE(load_png(file, log).has_value());
  EXPECT_TRUE(log.contains_part("Image: cannot read"));
}

}  // namespace
}  // namespace engine::backend
