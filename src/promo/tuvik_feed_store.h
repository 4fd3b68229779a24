#pragma once
// The promotion feeds of a run, by address. The first fetch of an address downloads it; every
// later fetch of the same address (the other banner set, the manager of the next scene) gets
// that same download, under way or answered, so a feed is requested once per run. A failed
// answer is not kept: the next fetch of its address asks again. The store lives on an object of
// its own that survives scene loads.

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/io/downloads.h"

namespace engine {
class World;
}

class Tuvik_FeedStore final : public engine::Component {
 public:
  /// The store of the run, created on first use.
  static Tuvik_FeedStore& Of(engine::World& world);

  /// The download of `address` this run: the one under way or answered, or a new one made with
  /// `limits`.
  [[nodiscard]] engine::DownloadRef Request(const std::string& address, const engine::DownloadLimits& limits);

  void awake() override;

 private:
  std::map<std::string, engine::DownloadRef> feeds_;
};
