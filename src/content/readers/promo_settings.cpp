/*
 * Reads promo.json into a PromoSettings and, as a separate step, builds a game object whose
 * Tuvik_Manager carries those settings. load_promo_settings checks the fields through one Problems
 * and returns the first fault or the full settings. build_promotion_manager does no checking of
 * its own and relies on the ranges enforced there.
 */
#include "content/readers/promo_settings.h"

#include <optional>

#include "content/readers/assets.h"
#include "content/readers/json_reader.h"
#include "engine/core/world.h"
#include "engine/io/downloads.h"
#include "promo/tuvik_manager.h"

namespace content {
namespace {

std::optional<std::string> read_address(const Field& f) {
  std::optional<std::string> address = f.string();
  // An empty address passes as a value in its own right; anything else has to satisfy
  // is_web_address.
  if (address && !address->empty() && !engine::is_web_address(*address)) {
    f.fail("expected \"\" or an http:// or https:// address");
    return std::nullopt;
  }
  return address;
}

std::optional<std::vector<int>> read_screens(const Field& f, int max_screen) {
  const auto items = f.array(0, 9);
  if (!items) return std::nullopt;
  std::vector<int> screens;
  for (const Field& item : *items) {
    const auto screen = item.integer(1, max_screen);
    if (!screen) return std::nullopt;
    screens.push_back(*screen);
  }
  return screens;
}

}  // namespace

Loaded<PromoSettings> load_promo_settings(const std::filesystem::path& assets_dir) {
  const std::string file = asset_label(assets_dir, "promo.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "promo.json", file);
  if (!document) return LoadError{document.error()};
  Problems problems(file);
  const Field root(document.value(), problems);
  if (!root.object({"feed", "backscreen_feed", "bundle_id", "rotating_screens", "included_screens", "backscreen_banners"})) {
    return problems.error();
  }
  const auto feed = read_address(root["feed"]);
  const auto backscreen_feed = read_address(root["backscreen_feed"]);
  const auto bundle_id = root["bundle_id"].string();
  const auto rotating = read_screens(root["rotating_screens"], Tuvik_Manager::kRotatedScreens);
  const auto included = read_screens(root["included_screens"], 9);
  const auto banners = root["backscreen_banners"].integer(0, 9);
  // The six reads above all run first. Each one that returned nothing has reported a problem, so
  // past this line the optionals can be dereferenced.
  if (problems.any()) return problems.error();
  return PromoSettings{*feed, *backscreen_feed, *bundle_id, *rotating, *included, *banners};
}

engine::GameObject& build_promotion_manager(engine::World& world, const PromoSettings& settings) {
  engine::GameObject& object = world.create_object("TuvikManager");
  auto& manager = object.add_component<Tuvik_Manager>();
  manager.Tuvik_AdURL = settings.feed;
  manager.Tuvik_AdURL_Backscreen = settings.backscreen_feed;
  manager.BundleID = settings.bundle_id;
  manager.includedScreenIDs = settings.included_screens;
  manager.Backscreen_AdLimit = settings.backscreen_banners;
  bool* flags[] = {&manager.isAd1, &manager.isAd2, &manager.isAd3, &manager.isAd4, &manager.isAd5};
  // Screen numbers start at 1 and the array at 0: screen 3 sets flags[2], which is isAd3.
  // kRotatedScreens, the limit on these numbers, must therefore not exceed the five flags. A
  // repeated number just sets its flag again.
  for (const int screen : settings.rotating_screens) *flags[screen - 1] = true;
  return object;
}

}  // namespace content
