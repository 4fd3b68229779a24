// The two fetch routines of the promotion manager and the image step they share.

#include <algorithm>
#include <random>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/io/data_dir.h"
#include "engine/io/store.h"
#include "engine/render/image_decoder.h"
#include "promo/tuvik_cache.h"
#include "promo/tuvik_feed_store.h"
#include "promo/tuvik_manager.h"

namespace {

constexpr std::string_view kAdSlotKey = "Tuvik_ADSlot_";
constexpr int kBlankSize = 100;

// Four bytes per pixel, 100 * 100 * 4 = 40,000 in all, each set to 0xFF.
engine::TextureRef blank_texture() {
  return engine::Texture::create(kBlankSize, kBlankSize,
                                 std::vector<std::uint8_t>(std::size_t{kBlankSize} * kBlankSize * 4U, 0xFF), "blank");
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// ---- Feed ----

std::optional<Tuvik_Feed> Tuvik_Manager::take_feed(const engine::Download& request, std::string_view set_name, bool main) {
  // Each failure is logged and ends as nullopt, which leaves the caller's root node empty, so its
  // next fetch asks the store again. A download that succeeded but whose text was rejected comes
  // back from the store without a new request.
  engine::Log& log = world().log();
  if (!request.ok()) {
    log.warn(fmt::format("Tuvik {} feed request failed: {}", set_name, engine::quoted_for_log(request.error())));
    return std::nullopt;
  }
  engine::Result<Tuvik_Feed> read = read_feed(request.text());
  if (read && main) read = main_order(read.value());
  if (!read) {
    log.warn(fmt::format("Tuvik {} feed rejected: {}", set_name, read.error()));
    return std::nullopt;
  }
  return std::move(read.value());
}

// ---- Main set ----

bool Tuvik_Manager::main_eligible(const Tuvik_Entry& entry, const std::vector<bool>& skip) const {
  // This test stands before the skip flags, so an entry whose link contains `BundleID` stays out
  // even when installed games are let back in.
  if (contains(entry.adurl, BundleID)) return false;
  // An empty `skip` checks every screen. Otherwise it holds one flag per grouping, and since the
  // screens run 1, 2, 3 without gaps, screen 3 reads flag 2.
  const bool check_installed = skip.empty() || !skip[static_cast<std::size_t>(entry.screen) - 1];
  return !(check_installed && is_installed(entry.adurl));
}

std::vector<Tuvik_Grouping> Tuvik_Manager::group_main(const std::vector<bool>& skip) const {
  std::vector<Tuvik_Grouping> groupings;
  // The grouping is opened before eligibility is tested, so a screen with no eligible entry still
  // has its place and later screens keep their index.
  for (const Tuvik_Entry& entry : MainRootNode->slots) {
    // The feed was checked: screens come in blocks 1, 2, 3 ...
    if (groupings.empty() || groupings.back().ScreenID != entry.screen) groupings.push_back({entry.screen, {}});
    if (main_eligible(entry, skip)) groupings.back().SlotIDs.emplace_back(1, entry.label);
  }
  return groupings;
}

bool Tuvik_Manager::rotates(int screen) const {
  const std::array<bool, kRotatedScreens> flags{isAd1, isAd2, isAd3, isAd4, isAd5};
  // The range test comes first and protects the array index; screens above `kRotatedScreens` never
  // rotate.
  return screen >= 1 && screen <= kRotatedScreens && flags[static_cast<std::size_t>(screen) - 1];
}

// Each screen shows the eligible entry after the one it showed last time (wrapping), so every
// fetch moves the rotation on; a screen with nothing eligible keeps an empty place.
void Tuvik_Manager::select_main(const std::vector<Tuvik_Grouping>& groupings, const std::vector<bool>& skip) {
  engine::Store& store = world().store();
  for (const Tuvik_Grouping& g : groupings) {
    const int count = static_cast<int>(g.SlotIDs.size());
    if (count == 0) {
      // Empty strings hold the place, so that list index and screen number stay in step.
      Main_BannerURLs.emplace_back();
      Main_BannerImageURLs.emplace_back();
      continue;
    }
    const std::string key = std::string(kAdSlotKey) + std::to_string(g.ScreenID - 1);
    // The eligible list may have shrunk since the last run: a stored 4 with three entries is
    // clamped to 2, and the step below wraps it to 0. The count is at least 1 here, so the bounds
    // are valid.
    const int stored = std::clamp(store.get_int(key, 0), 0, count - 1);
    const int shown = stored + 1 < count ? stored + 1 : 0;
    // Without this write the stored index stays as it is, so a screen that does not rotate shows
    // the same position each time.
    if (rotates(g.ScreenID)) store.set_int(key, shown);
    // Counts eligible entries alone, in the order `group_main` counted them. Both must get the
    // same `skip`, or `shown` would point at a different entry.
    int counter = 0;
    for (const Tuvik_Entry& entry : MainRootNode->slots) {
      if (entry.screen != g.ScreenID || !main_eligible(entry, skip)) continue;
      if (counter++ != shown) continue;
      Main_BannerURLs.push_back(entry.adurl);
      Main_BannerImageURLs.push_back(entry.imgurl);
      break;
    }
  }
}

// Gets the feed if needed, picks one entry per screen, loads the images one after another and then
// reports completion. The flags are taken by value because the coroutine still needs them after it
// has been suspended.
engine::Routine Tuvik_Manager::FetchMainBanners(std::vector<bool> SkipInstalledCheck) {
  // A feed that was accepted stays in the node, so later runs go straight to the selection.
  if (!MainRootNode) {
    if (Tuvik_AdURL.empty()) co_return;
    const engine::DownloadRef wwwJSON = Tuvik_FeedStore::Of(world()).Request(Tuvik_AdURL, FeedLimits);
    co_await engine::Operation{wwwJSON};
    MainRootNode = take_feed(*wwwJSON, "main", true);
    if (!MainRootNode) co_return;
  }
  std::vector<Tuvik_Grouping> groupings = group_main(SkipInstalledCheck);
  // A screen left empty by installed games is filled again with them, once, in the next frame.
  if (SkipInstalledCheck.empty()) {
    // The flags are rebuilt with one per screen: groupings of 2, 0 and 1 entries give false, true,
    // false. The second grouping then admits installed games on screen 2 alone.
    bool any_empty = false;
    for (const Tuvik_Grouping& g : groupings) {
      SkipInstalledCheck.push_back(g.SlotIDs.empty());
      if (!g.SlotIDs.empty()) continue;
      any_empty = true;
      world().log().info(fmt::format("All games in slot installed (Main) Screen ID: {}", g.ScreenID));
    }
    if (any_empty) {
      co_await engine::NextFrame{};
      groupings = group_main(SkipInstalledCheck);
    } else {
      SkipInstalledCheck.clear();
    }
  }
  select_main(groupings, SkipInstalledCheck);
  // Index i stands for screen i + 1, which holds when the lists were empty before `select_main`
  // filled them.
  for (std::size_t i = 0; i < Main_BannerURLs.size(); ++i) {
    const int screen = static_cast<int>(i) + 1;
    const bool included = includedScreenIDs.empty() ||
                          std::find(includedScreenIDs.begin(), includedScreenIDs.end(), screen) != includedScreenIDs.end();
    // The place is added before loading starts, because the callback below writes to index i. It
    // stays null when the entry has no image address or the image fails.
    Main_BannerTextures.push_back(included ? nullptr : blank_texture());
    if (!included || Main_BannerImageURLs[i].empty()) continue;
    co_await load_image(Main_BannerImageURLs[i], ImageSet::main,
                        [this, i](engine::TextureRef t) { Main_BannerTextures[i] = std::move(t); });
  }
  co_await engine::EndOfFrame{};
  // The ready flag, the time and the refill count are set before `OnTuvikComplete`, so that call
  // finds them up to date.
  _Main_TuvikReady = true;
  _MainLastUpdated = static_cast<float>(world().time().time());
  ++_MainRefills;
  OnTuvikComplete();
}

// ---- Backscreen set ----

void Tuvik_Manager::collect_backscreen(bool skip_installed) {
  // Appends to what is already listed, so a second call with `skip_installed` set adds the
  // installed games behind the others and drops the rest as duplicates.
  for (const Tuvik_Entry& entry : BackscreenRootNode->slots) {
    world().log().info(std::to_string(entry.screen));
    if (!skip_installed && is_installed(entry.adurl)) continue;
    // Compares by app and not by whole link: a listed "x?id=com.a" yields "com.a", and a later
    // "y?id=com.a" contains it and is left out.
    const bool duplicate = std::any_of(Backscreen_BannerURLs.begin(), Backscreen_BannerURLs.end(),
                                       [&](const std::string& link) { return contains(entry.adurl, promoted_app(link)); });
    if (duplicate) continue;
    Backscreen_BannerURLs.push_back(entry.adurl);
    Backscreen_BannerImageURLs.push_back(entry.imgurl);
  }
}

// A Fisher-Yates shuffle: each position swaps with itself or a later one. Both lists swap the same
// pair, which keeps each link beside its image. With no entries the loop does not run, so n - 1
// cannot wrap.
void Tuvik_Manager::shuffle_backscreen() {
  const std::size_t n = Backscreen_BannerURLs.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = std::uniform_int_distribution<std::size_t>(k, n - 1)(world().random());
    std::swap(Backscreen_BannerURLs[k], Backscreen_BannerURLs[j]);
    std::swap(Backscreen_BannerImageURLs[k], Backscreen_BannerImageURLs[j]);
  }
}

engine::Routine Tuvik_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
  if (!BackscreenRootNode) {
    // Without an address of its own this set uses the main one, and the store then hands both sets
    // the same download.
    const std::string& address = Tuvik_AdURL_Backscreen.empty() ? Tuvik_AdURL : Tuvik_AdURL_Backscreen;
    if (address.empty()) co_return;
    const engine::DownloadRef wwwJSON = Tuvik_FeedStore::Of(world()).Request(address, FeedLimits);
    co_await engine::Operation{wwwJSON};
    BackscreenRootNode = take_feed(*wwwJSON, "backscreen", false);
    if (!BackscreenRootNode) co_return;
  }
  collect_backscreen(SkipInstalledCheck);
  // Too few games once the installed ones are left out: add those, once, in the next frame.
  if (!SkipInstalledCheck && std::cmp_less(Backscreen_BannerURLs.size(), Backscreen_AdLimit)) {
    co_await engine::NextFrame{};
    collect_backscreen(true);
  }
  shuffle_backscreen();
  // A feed with fewer distinct games than the limit gives a smaller set.
  const std::size_t count = std::min(Backscreen_BannerURLs.size(), static_cast<std::size_t>(std::max(0, Backscreen_AdLimit)));
  // A negative limit has been raised to 0 before the cast, as it would otherwise become a huge
  // unsigned count.
  for (std::size_t i = 0; i < count; ++i) {
    co_await load_image(Backscreen_BannerImageURLs[i], ImageSet::backscreen, [this](engine::TextureRef t) {
      // Images are awaited one at a time and a failed one still arrives as null, so textures are
      // added in the order of the links.
      Backscreen_BannerTextures.push_back(std::move(t));
      world().log().info(fmt::format("test>>>>>>{}", Backscreen_BannerTextures.size()));
    });
  }
  co_await engine::EndOfFrame{};
  _Backscreen_TuvikReady = true;
  _BackscreenLastUpdated = static_cast<float>(world().time().time());
  ++_BackscreenRefills;
  OnTuvikComplete();
}

// Waits for the request to finish and drops the answer. It goes to the downloads directly, so
// nothing is shared through the feed store.
engine::Routine Tuvik_Manager::ProcessRequest(std::string url) {
  const engine::DownloadRef request = world().downloads().get(std::move(url), FeedLimits);
  co_await engine::Operation{request};
}

// ---- Image step ----

engine::Operation Tuvik_Manager::load_image(std::string address, ImageSet set,
                                            std::function<void(engine::TextureRef)> place) {
  // The state is shared by the routine that completes it and the operation the caller awaits, so
  // it lives as long as either needs it.
  auto done = std::make_shared<engine::OperationState>();
  start_routine(image_step(std::move(address), set, std::move(place), done));
  return engine::Operation{done};
}

void Tuvik_Manager::log_cache_file(const std::string& name, const std::filesystem::path& LocalName) const {
  engine::Log& log = world().log();
  // The name passed the cache-name checks, so it has a stem, a time stamp and an extension.
  const std::size_t dot = name.rfind('.');
  // Searches for the underscore backwards from the dot: "my_banner_17.png" logs "my_banner" and
  // then ".png".
  log.info("Filename: " + name.substr(0, name.rfind('_', dot)));
  log.info("Filetype: " + name.substr(dot));
  log.info("FullFilename: " + name);
  log.info("LocalName: " + LocalName.string());
}

// Only an image that decoded gets here, so a cache file always holds a loadable one. A file read
// from the cache has its time renewed, so the clean-up keeps what runs still use.
void Tuvik_Manager::keep_file(const engine::Download& request, const std::filesystem::path& LocalName,
                              bool NeedToRewrite) {
  // An empty path means there is no cache folder, so nothing is kept on storage.
  if (LocalName.empty()) return;
  if (!NeedToRewrite) {
    engine::set_last_write_time_utc(LocalName, Clock());
    return;
  }
  if (engine::ensure_dir(LocalName.parent_path(), world().log())) {
    engine::write_file_atomic(LocalName, request.bytes(), world().log());
  }
}

engine::Routine Tuvik_Manager::image_step(std::string address, ImageSet set,
                                          std::function<void(engine::TextureRef)> place,
                                          std::shared_ptr<engine::OperationState> done) {
  // Tries the texture in memory, then the cache file, then the network. Failures leave the loop
  // with `break` and do not return, because `place` and `complete` at the end must run for the
  // waiting routine to go on.
  engine::Log& log = world().log();
  const Tuvik_ImageAddress parts = split_image_address(address);
  engine::TextureRef texture;
  // Both sets may want the same image at once: the second waits for the first rather than
  // fetching it again.
  if (const auto other = loading_.find(parts.base);
      other != loading_.end() && other->second.first == parts.time_stamp && NeedToDownload(parts.base, parts.time_stamp)) {
    // Copied out of the map because the first load erases its entry when it finishes, and the
    // iterator must not be used after the wait.
    const std::shared_ptr<engine::OperationState> first = other->second.second;
    co_await engine::Operation{first};
  }
  // Checked again after the wait, so if the first load failed this one registers itself and tries
  // on its own. An entry for the same base with another time stamp is replaced.
  if (NeedToDownload(parts.base, parts.time_stamp)) loading_[parts.base] = {parts.time_stamp, done};
  // A cached file that cannot be read is deleted and fetched from the network, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!NeedToDownload(parts.base, parts.time_stamp)) {
      texture = CachedTextures[parts.base];
      break;
    }
    const engine::Result<std::string> name = cache_file_name(parts.base, parts.time_stamp);
    if (!name) {
      log.warn(fmt::format("Tuvik image refused: {}: {}", engine::quoted_for_log(address), name.error()));
      break;
    }
    const std::filesystem::path folder = CacheFolder();
    const std::filesystem::path LocalName = folder.empty() ? std::filesystem::path() : folder / name.value();
    std::error_code ec;
    const bool FileExists = !LocalName.empty() && std::filesystem::is_regular_file(LocalName, ec);
    if (set == ImageSet::backscreen) log_cache_file(name.value(), LocalName);
    // With caching off an existing file is not read, but the fresh download still overwrites it.
    const bool NeedToRewrite = !(FileExists && UseCaching);
    const engine::DownloadRef request = NeedToRewrite ? world().downloads().get(address, ImageLimits)
                                                      : engine::Downloads::read_file(LocalName, ImageLimits.max_bytes);
    co_await engine::Operation{request};
    const engine::Result<engine::TextureRef> image = request->ok()
                                                         ? engine::decode_image(request->bytes(), ImageSize, request->url())
                                                         : engine::Failure{request->error()};
    if (image) texture = image.value();
    if (!NeedToRewrite && !texture) {
      // With the file gone, the second attempt finds `FileExists` false and goes to the network,
      // and that attempt ends in a `break` either way.
      std::filesystem::remove(LocalName, ec);
      continue;
    }
    if (!texture) {
      log.warn(fmt::format("Tuvik image request failed: {}: {}", engine::quoted_for_log(address), image.error()));
      break;
    }
    keep_file(*request, LocalName, NeedToRewrite);
    SetCachedTexture(parts.base, parts.time_stamp, texture);
    break;
  }
  // Another load of the same base may have replaced the entry meanwhile. Comparing `done` keeps
  // this one from erasing it.
  if (const auto mine = loading_.find(parts.base); mine != loading_.end() && mine->second.second == done) {
    loading_.erase(mine);
  }
  // The texture, or null after a failure, is handed over before completion is signalled, so
  // whoever awaits `done` finds it in place.
  place(std::move(texture));
  done->complete();
}
