#pragma once
// The cross-promotion settings of assets/promo.json: where the banner feed comes from (empty by
// default, so a default run makes no network request), this game's own package id, which screens
// rotate their banners and load their images, and how many backscreen banners to show. Every
// scene that shows banner slots carries a promotion manager made from them.

#include <filesystem>
#include <string>
#include <vector>

#include "content/readers/loaded.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

struct PromoSettings {
  /// The main feed's address: "" (no promotion) or http(s)://….
  std::string feed;
  /// The backscreen feed's address; "" uses `feed`.
  std::string backscreen_feed;
  std::string bundle_id;
  /// Screen ids 1 ... 5 whose banner rotation is stored (isAd1 ... isAd5).
  std::vector<int> rotating_screens;
  /// Screen ids whose images are loaded; empty means all.
  std::vector<int> included_screens;
  int backscreen_banners = 3;
};

/// Reads `assets_dir`/promo.json.
[[nodiscard]] Loaded<PromoSettings> load_promo_settings(const std::filesystem::path& assets_dir);

/// The promotion manager on a new object "TuvikManager". Call inside the scene's build scope.
engine::GameObject& build_promotion_manager(engine::World& world, const PromoSettings& settings);

}  // namespace content
