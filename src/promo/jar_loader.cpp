/*
 * Carries static calls from the game over to a Java plug-in through one component per world. Each
 * call first goes through `GetInstance`, which finds or creates that component and tries for the
 * Java handles if it has none yet. With handles the call is passed on; without them it logs and
 * falls back to an empty string, the screen's own density or nothing.
 */
#include "promo/jar_loader.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/world.h"

namespace {
// The toast's length, as the plug-in expects it.
constexpr int kToastDuration = 5;
}  // namespace

// `GetInstance` publishes a new loader before its awake may run, so finding itself here is normal
// and not a duplicate. A real duplicate returns before publishing, which leaves the first one in
// place.
void JarLoader::awake() {
  JarLoader* existing = world().published<JarLoader>();
  if (existing != nullptr && existing != this) {
    existing->DebugLog("Destroyed duplicate JarLoader!");
    world().destroy(game_object());
    return;
  }
  world().publish(*this);
  ScriptReady = true;
}

void JarLoader::DebugLog(std::string_view Message) const {
  if (LoggingEnabled) world().log().info(Message);
}

// Runs on each `GetInstance`, so a failed attach is tried again at the next call, while handles
// once obtained are kept.
void JarLoader::obtain_handles() {
  if (handles_) return;
  if (platform::attach_current_thread() < 0) {
    DebugLog("Failed to attach current thread to Java (Dalvik) VM");
    return;
  }
  handles_ = platform::JavaHandles::obtain(kPluginClass);
}

JarLoader& JarLoader::GetInstance(engine::World& world) {
  JarLoader* loader = world.published<JarLoader>();
  if (loader == nullptr) {
    loader = &world.create_object("JarLoaderObj").add_component<JarLoader>();
    // Published at once: inside a scene build its awake comes later.
    world.publish(*loader);
    loader->DebugLog("JarLoader was created");
    if (engine::kWebBuild) world.log().info("JarLoader: no Android bridge on the web; no installed apps are listed");
  }
  loader->DebugLog("Running GetInstance..");
  loader->obtain_handles();
  return *loader;
}

std::string JarLoader::GetPackageList(engine::World& world, std::string_view searchString) {
  JarLoader& self = GetInstance(world);
  self.DebugLog("Getting package list..");
  std::string result;
  if (self.handles_) {
    self.DebugLog("About to get package list, here we go!");
    // A call that yields no value becomes "", so callers cannot tell it from an empty list.
    result = self.handles_->call_string("GetPackageList", searchString).value_or(std::string());
  } else {
    self.DebugLog("The Java class or ActivityContext wasn't ready when getting package list!");
  }
  self.DebugLog("Getting package list..");
  self.DebugLog(result.empty() ? std::string("Output was null or empty!") : "Output: " + result);
  return result;
}

int JarLoader::GetDensity(engine::World& world) {
  JarLoader& self = GetInstance(world);
  self.DebugLog("Getting display density..");
  if (self.handles_) {
    if (std::optional<int> density = self.handles_->call_int("GetDensity")) return *density;
  }
  self.DebugLog("Failed to get display density!");
  // Reached without handles and also when the Java call gives no value; the screen's figure is
  // rounded to the nearest whole number, 159.6 to 160.
  return static_cast<int>(std::lround(world.app().screen_dpi()));
}

void JarLoader::DisplayToastMessage(engine::World& world, std::string_view inString) {
  JarLoader& self = GetInstance(world);
  if (!self.handles_) {
    self.DebugLog("The Java class wasn't ready when displaying a toast!");
    return;
  }
  self.handles_->call_void("DisplayToast", inString, kToastDuration);
  self.DebugLog("Toast has been popped!");
}

void JarLoader::CancelToastMessage(engine::World& world) {
  JarLoader& self = GetInstance(world);
  if (!self.handles_) {
    self.DebugLog("The Java class wasn't ready when cancelling a toast!");
    return;
  }
  self.handles_->call_void("ForceEndToast");
  self.DebugLog("Toast has been cancelled!");
}
