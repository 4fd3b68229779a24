/*
 * Keeps the build list and replaces one scene with another. `load` and `load_async` only record a
 * request; `apply_pending` later carries out at most one per call, through `enter` and `load_now`.
 * `load_now` does the replacement itself and hands a read failure back, which `enter` turns into a
 * log line.
 */
#include "engine/core/scenes.h"

#include "engine/core/log.h"
#include "engine/core/internal/world_state.h"
#include "engine/core/world.h"

namespace engine {

int SceneManager::add(std::string name, Builder build) {
  scenes_.push_back({std::move(name), std::move(build), nullptr});
  return count() - 1;
}

int SceneManager::add_read_on_entry(std::string name, Reader read) {
  scenes_.push_back({std::move(name), nullptr, std::move(read)});
  return count() - 1;
}

Result<Done> SceneManager::ready(Entry& entry) {
  if (!entry.read) return Done{};
  Result<Builder> read = entry.read();
  if (!read) return Failure{read.error()};
  entry.build = std::move(read.value());
  // With the reader gone, later entries skip the read and reuse the stored builder.
  entry.read = nullptr;
  return Done{};
}

// With duplicate names the lowest index wins.
int SceneManager::index_of(std::string_view name) const {
  for (int i = 0; i < count(); ++i) {
    if (scenes_[static_cast<std::size_t>(i)].name == name) return i;
  }
  return -1;
}

const std::string& SceneManager::name_at(int index) const {
  ENGINE_ASSERT(valid(index));
  return scenes_[static_cast<std::size_t>(index)].name;
}

std::string SceneManager::active_name() const { return valid(active_) ? name_at(active_) : std::string{}; }

void SceneManager::load(int index) {
  if (!valid(index)) {
    world_.log().error("Scene " + std::to_string(index) + " is not in the build list");
    return;
  }
  // One slot: a second valid request before `apply_pending` replaces the first, while an invalid
  // one leaves it standing.
  pending_ = index;
}

void SceneManager::load(std::string_view name) {
  const int index = index_of(name);
  if (index < 0) {
    world_.log().error("Scene " + quoted_for_log(name) + " is not in the build list");
    return;
  }
  pending_ = index;
}

std::shared_ptr<SceneLoad> SceneManager::load_async(std::string_view name) {
  const int index = index_of(name);
  if (index < 0) {
    world_.log().error("Scene " + quoted_for_log(name) + " is not in the build list");
    return nullptr;
  }
  return load_async(index);
}

std::shared_ptr<SceneLoad> SceneManager::load_async(int index) {
  if (!valid(index)) {
    world_.log().error("Scene " + std::to_string(index) + " is not in the build list");
    return nullptr;
  }
  auto load = std::make_shared<SceneLoad>();
  load->index_ = index;
  load->requested_frame_ = world_.time().frame_count();
  async_.push_back(load);
  return load;
}

Result<Done> SceneManager::load_now(int index) {
  ENGINE_ASSERT(valid(index));
  Entry& entry = scenes_[static_cast<std::size_t>(index)];
  // Must come before the clearing below, so that a failed read leaves the current scene and active
  // index untouched.
  if (const Result<Done> readied = ready(entry); !readied) return readied;
  world_.clear_scene_objects();
  active_ = index;
  world_.state_->active_scene = index;
  World::BuildScope scope(world_);
  entry.build(world_);
  return Done{};
}

bool SceneManager::enter(int index) {
  const Result<Done> entered = load_now(index);
  if (!entered) world_.log().error(entered.error());
  return entered.ok();
}

// A plain load goes first, and background loads then wait for a later call.
void SceneManager::apply_pending() {
  if (pending_ >= 0) {
    const int index = pending_;
    // Emptied before entering, so a `load` made by the builder is kept for the next call.
    pending_ = -1;
    enter(index);
    return;
  }
  const std::uint64_t frame = world_.time().frame_count();
  for (std::size_t i = 0; i < async_.size(); ++i) {
    auto load = async_[i];
    // The loading itself takes the frame it was asked in; activation waits for permission.
    if (frame <= load->requested_frame_) continue;
    // Asked for in frame 10, a load reaches 0.9 in frame 11 at the earliest and may activate in
    // that same call. One that is held back does not block those behind it.
    load->progress_ = 0.9F;
    if (!load->allow_activation_) continue;
    async_.erase(async_.begin() + static_cast<std::ptrdiff_t>(i));
    load->failed_ = !enter(load->index_);
    if (!load->failed_) load->progress_ = 1.0F;
    // Completed on failure too, or routines awaiting the operation would never resume; progress
    // then stays at 0.9.
    load->complete();
    return;
  }
}

}  // namespace engine
