#pragma once
// The bridge to the Android plug-in class "com.kexo.PackageLister.PackageLister": the installed
// packages matching a search string, the display density and toasts. It lives as one component
// per world (published), made on first use; its Java handles are obtained once, on the first call
// that finds the thread attached, and kept for the run. Without a Java VM (desktop runs) the
// package list is empty, the density is the screen's, and toasts do nothing.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "platform/java_bridge.h"

namespace engine {
class World;
}

class JarLoader final : public engine::Component {
 public:
  static constexpr std::string_view kPluginClass = "com.kexo.PackageLister.PackageLister";

  /// The bridge's diagnostics; off, and nothing switches it on.
  bool LoggingEnabled = false;
  /// A JarLoader exists (this one is the world's).
  bool ScriptReady = false;

  /// The activity and the plug-in class once obtained, else null.
  [[nodiscard]] void* ActivityContext() const { return handles_ ? handles_->activity() : nullptr; }
  [[nodiscard]] void* JavaClass() const { return handles_ ? handles_->plugin() : nullptr; }

  /// A second JarLoader destroys its own object.
  void awake() override;

  void DebugLog(std::string_view Message) const;

  /// The world's JarLoader, made on an object "JarLoaderObj" when there is none, with its Java
  /// handles obtained when the thread can be attached.
  static JarLoader& GetInstance(engine::World& world);
  /// Comma-terminated names of installed packages matching `searchString`; "" when none or
  /// when there is no Java side.
  static std::string GetPackageList(engine::World& world, std::string_view searchString);
  static int GetDensity(engine::World& world);
  static void DisplayToastMessage(engine::World& world, std::string_view inString);
  static void CancelToastMessage(engine::World& world);

 private:
  void obtain_handles();

  std::unique_ptr<platform::JavaHandles> handles_;
};
