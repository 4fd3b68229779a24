/*
 * Checks how the Java bridge behaves when no Java VM runs: queries fall back to plain values,
 * toasts do nothing but log, and log lines appear only when enabled. Each test builds its own
 * world, so the loader published in one does not reach the next.
 */
#include "promo/jar_loader.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "support/test_world.h"

namespace {

// This executable has no JVM: the bridge answers as off Android.
TEST(JarLoaderTest, WithoutAJavaVmTheBridgeAnswersNothing) {
  support::TestWorld t;
  // Logging goes on first, because the messages checked below are written only then.
  JarLoader::GetInstance(t.world).LoggingEnabled = true;
  EXPECT_EQ(JarLoader::GetPackageList(t.world, "com.tolvane."), "");
  t.world.app().set_screen_dpi(160.4F);
  // Without Java the density comes from the application's screen dpi, 160.4 given as the whole
  // number 160.
  EXPECT_EQ(JarLoader::GetDensity(t.world), 160);
  JarLoader::DisplayToastMessage(t.world, "hi");
  JarLoader::CancelToastMessage(t.world);
  for (const char* line : {"Failed to attach current thread to Java (Dalvik) VM",
                           "The Java class or ActivityContext wasn't ready when getting package list!",
                           "Output was null or empty!", "Failed to get display density!",
                           "The Java class wasn't ready when displaying a toast!",
                           "The Java class wasn't ready when cancelling a toast!"}) {
    EXPECT_TRUE(t.log().contains(line)) << line;
  }
  EXPECT_EQ(t.world.find("JarLoaderObj")->name(), "JarLoaderObj");
}

TEST(JarLoaderTest, ASecondJarLoaderRemovesItsOwnObject) {
  support::TestWorld t;
  JarLoader& first = JarLoader::GetInstance(t.world);
  t.world.create_object("Extra").add_component<JarLoader>();
  // The second loader is gone after one frame; the earlier one stays published.
  t.frame();
  EXPECT_EQ(t.world.find("Extra"), nullptr);
  EXPECT_EQ(t.world.published<JarLoader>(), &first);
  EXPECT_TRUE(first.ScriptReady);
}

TEST(JarLoaderTest, QuietUnlessLoggingIsOn) {
  support::TestWorld t;
  const std::size_t before = t.log().lines().size();
  JarLoader::GetPackageList(t.world, "com.tolvane.");
  EXPECT_EQ(t.log().lines().size(), before);
}

}  // namespace
