#pragma once
// Calls into Java plug-in classes through JNI, as the game does on Android. The JNI code is built
// wherever the JDK's jni.h is found, and it talks to whatever Java VM runs in the process: the
// app's own on Android, or one a test embedded. Without a VM (a desktop run) every call reports
// failure and nothing else happens. The game binary never links a JVM: the VM is looked up at run
// time.
//
// Every call is made on the calling thread after attaching it to the VM; a Java exception is
// cleared and counts as a failed call, so nothing is ever thrown into the game.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The engine's Android player class, whose static field "currentActivity" holds the activity.
inline constexpr std::string_view kPlayerClass = "org.rotorcity.engine.RotorCityPlayer";

/// Whether this build carries the JNI code (the JDK's headers were found).
[[nodiscard]] bool java_bridge_built();

/// Attaches the calling thread to the process's Java VM. Negative when there is no VM or the
/// attach failed (the JNI convention); 0 on success.
[[nodiscard]] int attach_current_thread();

/// Global references to an object and a class of the Java side; released when this goes.
class JavaHandles {
 public:
  ~JavaHandles();
  JavaHandles(const JavaHandles&) = delete;
  JavaHandles& operator=(const JavaHandles&) = delete;

  /// The activity read from the player class (null when the field holds none).
  [[nodiscard]] void* activity() const { return activity_; }
  /// The plug-in class.
  [[nodiscard]] void* plugin() const { return plugin_; }

  /// Reads "currentActivity" of `player_class` and finds `plugin_class` (dotted names); null when
  /// the thread is not attached or a class or the field is missing.
  [[nodiscard]] static std::unique_ptr<JavaHandles> obtain(std::string_view plugin_class,
                                                           std::string_view player_class = kPlayerClass);

  /// static String name(Activity, String); nullopt when the call failed, "" for a null result.
  [[nodiscard]] std::optional<std::string> call_string(const char* name, std::string_view argument) const;
  /// static int name(Activity).
  [[nodiscard]] std::optional<int> call_int(const char* name) const;
  /// static void name(Activity, String, int).
  bool call_void(const char* name, std::string_view text, int value) const;
  /// static void name().
  bool call_void(const char* name) const;

 private:
  JavaHandles(void* activity, void* plugin) : activity_(activity), plugin_(plugin) {}
  void* activity_;
  void* plugin_;
};

}  // namespace platform
