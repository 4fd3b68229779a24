#pragma once
// The build list of scenes and scene loading. Loads happen at the end of the frame that asked for
// them: every object that does not survive scene loads is destroyed, then the scene builds.
//
// A scene may be read on entry: what it is built from (content files) is read the first time it
// is loaded, before anything of the current scene goes, and kept for later entries. Content that
// cannot be read gives one message; the scene is not entered and the current one stays.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/routine.h"

namespace engine {

class World;

/// A background load. It reaches progress 0.9 and then waits until activation is allowed;
/// routines can co_await `operation()`.
class SceneLoad : public OperationState {
 public:
  [[nodiscard]] float progress() const { return progress_; }
  [[nodiscard]] bool allow_scene_activation() const { return allow_activation_; }
  void set_allow_scene_activation(bool allow) { allow_activation_ = allow; }
  /// The scene's content could not be read at activation: the load is done, the scene not entered.
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  friend class SceneManager;
  float progress_ = 0.0F;
  bool allow_activation_ = true;
  bool failed_ = false;
  int index_ = -1;
  std::uint64_t requested_frame_ = 0;
};

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;
  /// Reads what a scene is built from: its builder, or the one message that says what is wrong.
  using Reader = std::function<Result<Builder>()>;
  explicit SceneManager(World& world) : world_(world) {}

  /// Appends a scene to the build list; returns its index.
  int add(std::string name, Builder build);
  /// Appends a scene read on entry (see above); returns its index.
  int add_read_on_entry(std::string name, Reader read);
  [[nodiscard]] int count() const { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] int index_of(std::string_view name) const;
  [[nodiscard]] const std::string& name_at(int index) const;
  [[nodiscard]] int active_index() const { return active_; }
  [[nodiscard]] std::string active_name() const;

  /// Loads at the end of this frame. An unknown scene is logged and ignored.
  void load(int index);
  void load(std::string_view name);
  /// Loads in the background; null (and a log line) for an unknown scene.
  std::shared_ptr<SceneLoad> load_async(std::string_view name);
  std::shared_ptr<SceneLoad> load_async(int index);
  /// Builds a scene at once (the first scene of a run). A scene that cannot be read is not
  /// entered: the message comes back, nothing is destroyed.
  Result<Done> load_now(int index);

  /// Called by the world at the end of each frame.
  void apply_pending();

 private:
  struct Entry {
    std::string name;
    Builder build;
    /// Set until the scene's first entry has read its builder.
    Reader read;
  };
  bool valid(int index) const { return index >= 0 && index < count(); }
  /// The builder of `entry`, read now when it was not yet; a read that fails stays to be tried again.
  Result<Done> ready(Entry& entry);
  /// A load at the end of the frame: a scene that cannot be read is logged and not entered.
  bool enter(int index);

  World& world_;
  std::vector<Entry> scenes_;
  int active_ = -1;
  int pending_ = -1;
  std::vector<std::shared_ptr<SceneLoad>> async_;
};

}  // namespace engine
