/*
 * Decides whether a garage helicopter is locked and shows the result on the garage screen. The
 * lock test runs when the display is enabled and keeps its result in IsLocked and videoWatched;
 * the status screen and the rule text read those fields, not the store, so they reflect the last
 * enabling.
 */
#include "gameplay/garage_display.h"

#include <algorithm>
#include <string>

#include "engine/io/store.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"

void WingsRotator::on_enable() {
  const engine::Store& store = world().store();
  // Cash must exceed its threshold, while videos need only reach theirs. For No = 2, 3000 cash
  // stays locked and 3001 unlocks, as do 20 videos. Rank 0 is open even without cash, since 0
  // videos meet a need of 0.
  const bool unlocked = store.get_int(store_keys::kCash, store_keys::kCashDefault) > No * kCashPerRank ||
                        store.get_int(store_keys::kVideosWatched, 0) >= No * kVideosPerRank;
  IsLocked = !unlocked;
  videoWatched = store.get_int(store_keys::kVideosWatched, 0);
}

// Per frame, not per second.
void WingsRotator::update() {
  const engine::Vec3 step{static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)};
  // Wings may hold fewer than two parts, hence the minimum.
  const std::size_t spinning = std::min<std::size_t>(Wings.size(), 2);
  for (std::size_t i = 0; i < spinning; ++i) {
    if (engine::GameObject* wing = Wings[i].get()) wing->transform().rotate(step, engine::Space::self);
  }
}

std::string WingsRotator::unlock_rule() const {
  if (No <= 0) return "Free to fly";
  const std::string rule = "more than " + std::to_string(No * kCashPerRank) + " $ or " +
                           std::to_string(No * kVideosPerRank) + " reward videos";
  if (!IsLocked) return "Unlocked (" + rule + ")";
  return "Locked: unlocks with " + rule + " (" + std::to_string(videoWatched) + " watched)";
}

void WingsRotator::ShowStatus() {
  canvas_handler* garage = canvas_handler::instance(world());
  if (garage == nullptr) return;
  std::string message = "Select the helicopter to fly";
  if (IsLocked) {
    const int videos_needed = No * kVideosPerRank;
    set_text(garage->VideosWatched, std::to_string(videoWatched) + "/" + std::to_string(videos_needed));
    // Rank 0 passes the lock test, so the divisor is not zero here. With No = 2 and 5 videos
    // watched the bar fills to 5 / 20 = 0.25.
    Value = static_cast<float>(videoWatched) / static_cast<float>(videos_needed);
    set_fill(garage->VideosFillImg, Value);
    set_text(garage->VideosToWatch, "Watch " + std::to_string(videos_needed) + " videos to unlock");
    message = std::to_string(No * kCashPerRank) + " cash is required to unlock or buy";
  }
  garage->ShowMessageInGarage(message);
  set_shown(garage->LockBtn, IsLocked);
  set_shown(garage->VideoAdBtn, IsLocked);
  set_shown(garage->Selectbtn, !IsLocked);
}
