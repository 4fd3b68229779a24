/*
 * Keeps one download per address in a map on a published object, so that repeated requests share
 * it.
 */
#include "promo/tuvik_feed_store.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

Tuvik_FeedStore& Tuvik_FeedStore::Of(engine::World& world) {
  if (auto* existing = world.published<Tuvik_FeedStore>()) return *existing;
  engine::GameObject& object = world.create_object("TuvikFeeds");
  world.dont_destroy_on_load(object);
  return object.add_component<Tuvik_FeedStore>();
}

void Tuvik_FeedStore::awake() { world().publish(*this); }

engine::DownloadRef Tuvik_FeedStore::Request(const std::string& address, const engine::DownloadLimits& limits) {
  // The lookup inserts an empty reference for a new address, so null means never requested. Being
  // a reference, `kept` also updates the map when assigned.
  engine::DownloadRef& kept = feeds_[address];
  const bool failed = kept && kept->is_done() && !kept->ok();
  if (!kept || failed) kept = world().downloads().get(address, limits);
  return kept;
}
