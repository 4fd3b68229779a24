#pragma once
// The cross-promotion manager: banners for the publisher's other games, in two sets that fill
// from the promotion feed. The main set holds one banner per menu screen and moves on to the
// screen's next candidate at every refill; the backscreen set holds `Backscreen_AdLimit` banners
// in random order. Games already installed (asked of the Android bridge) and this game itself are
// left out. The backscreen order is drawn from the world's seeded random, so a replay draws it
// again. Images are kept in memory for the run and on storage in a cache folder of their own,
// named by the image's time stamp; files no run has used for 30 days are removed once per run.
//
// The class is split by topic:
//   tuvik_manager.cpp  life cycle, installed packages, resets, cache queries, clean-up, slot queries
//   tuvik_fetch.cpp    the two fetch routines and the image step
// The feeds themselves are requested through the run's feed store (tuvik_feed_store.h), once per
// address and run.
//
// Everything runs on the main thread; the fetch routines wait only for downloads (which end on
// the outside world, whatever the time scale) and once for the end of the frame.

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/io/downloads.h"
#include "engine/render/image_decoder.h"
#include "engine/io/files.h"
#include "engine/render/texture.h"
#include "promo/tuvik_feed.h"

namespace engine {
class World;
}

/// One screen of the main feed and the labels of its eligible entries, in processing order.
struct Tuvik_Grouping {
  int ScreenID = 0;
  std::vector<std::string> SlotIDs;
};

class Tuvik_Manager final : public engine::Component {
 public:
  /// How long an unused cache file stays: 30 days.
  static constexpr std::chrono::seconds kCacheLifetime{2'592'000};
  /// Screens whose rotation may be stored (isAd1 ... isAd5).
  static constexpr int kRotatedScreens = 5;

  /// The manager of this scene (published when it was created), or null when it has none.
  [[nodiscard]] static Tuvik_Manager* Instance(const engine::World& world);

  // ---- Fields ----
  /// This game's package id: main-set entries whose store link contains it are never shown.
  std::string BundleID = "com.Tolvane.Wendmoor";
  /// Image base address -> time stamp and image held for it.
  std::map<std::string, int> CachedURLs;
  std::map<std::string, engine::TextureRef> CachedTextures;
  /// Screen ids whose main-set images are loaded; empty means all.
  std::vector<int> includedScreenIDs;
  /// Feed addresses (a setting; empty fetches nothing).
  std::string Tuvik_AdURL;
  std::string Tuvik_AdURL_Backscreen;
  /// The main set: one banner per screen, position = screen id - 1.
  std::vector<std::string> Main_BannerURLs;
  std::vector<std::string> Main_BannerImageURLs;
  std::vector<engine::TextureRef> Main_BannerTextures;
  int Backscreen_AdLimit = 3;
  std::vector<std::string> Backscreen_BannerURLs;
  std::vector<std::string> Backscreen_BannerImageURLs;
  /// In the order the images became available.
  std::vector<engine::TextureRef> Backscreen_BannerTextures;
  /// Load an image from the cache folder when its file exists.
  bool UseCaching = true;
  bool CacheCleanedThisSession = false;
  /// The checked feeds, kept for the run (the main one in main-set order).
  std::optional<Tuvik_Feed> BackscreenRootNode;
  std::optional<Tuvik_Feed> MainRootNode;
  /// Screens 1 ... 5: whether the screen's rotation index is stored.
  bool isAd1 = false;
  bool isAd2 = false;
  bool isAd3 = false;
  bool isAd4 = false;
  bool isAd5 = false;

  /// Limits of the feed and image requests.
  engine::DownloadLimits FeedLimits{.max_bytes = kMaxFeedBytes};
  engine::DownloadLimits ImageLimits{.max_bytes = 4U << 20U};
  engine::ImageLimits ImageSize;
  /// Asks for installed packages matching a prefix; unset asks the Android bridge.
  std::function<std::string(std::string_view)> PackageQuery;
  /// The wall clock of the clean-up.
  std::function<engine::UtcTime()> Clock = [] { return std::chrono::system_clock::now(); };

  // ---- Properties (written only by the manager's own routines) ----
  [[nodiscard]] bool Main_TuvikReady() const { return _Main_TuvikReady; }
  [[nodiscard]] bool Backscreen_TuvikReady() const { return _Backscreen_TuvikReady; }
  [[nodiscard]] const std::vector<std::string>& InstalledApps() const { return _InstalledApps; }
  /// Engine time (scaled clock) at which the set last became ready; 0 before.
  [[nodiscard]] float MainLastUpdated() const { return _MainLastUpdated; }
  [[nodiscard]] float BackscreenLastUpdated() const { return _BackscreenLastUpdated; }
  /// How many times the set has become ready; a slot reloads once per refill.
  [[nodiscard]] int MainRefills() const { return _MainRefills; }
  [[nodiscard]] int BackscreenRefills() const { return _BackscreenRefills; }

  // ---- Hooks ----
  void awake() override;
  void start() override;
  /// G refills the main set.
  void update() override;

  // ---- Operations ----
  void UpdateInstalledPackages();
  /// Empties the main set and selects it again from the kept feed (the next banner of each
  /// rotating screen); ignored while the set is not ready.
  void ResetMainBanners();
  void ResetBackscreenBanners();
  void OnTuvikComplete();
  /// Deletes cache files not written or loaded for 30 days; once per run.
  void CleanOldCacheData();
  void SetCachedTexture(const std::string& url, int TimeStamp, engine::TextureRef DLTexture);
  [[nodiscard]] bool NeedToDownload(const std::string& url, int TimeStamp) const;
  /// The texture of banner `bannerIndex` (1-based) of a set; null outside the set.
  [[nodiscard]] engine::TextureRef GetAdTexture(int bannerIndex, bool isBackscreen) const;
  /// The store link of banner `bannerIndex` (1-based) of a set; "" outside the set.
  [[nodiscard]] std::string GetAdURL(int bannerIndex, bool isBackscreen) const;

  /// The cache folder; empty when the run has no data folder.
  [[nodiscard]] std::filesystem::path CacheFolder() const;

  // ---- Routines (tuvik_fetch.cpp) ----
  engine::Routine FetchMainBanners(std::vector<bool> SkipInstalledCheck = {});
  engine::Routine FetchBackscreenBanners(bool SkipInstalledCheck);
  /// Fetches `url` and lets the answer go.
  engine::Routine ProcessRequest(std::string url);

 private:
  enum class ImageSet : std::uint8_t { main, backscreen };

  [[nodiscard]] bool is_installed(std::string_view adurl) const;
  [[nodiscard]] bool main_eligible(const Tuvik_Entry& entry, const std::vector<bool>& skip) const;
  [[nodiscard]] std::vector<Tuvik_Grouping> group_main(const std::vector<bool>& skip) const;
  void select_main(const std::vector<Tuvik_Grouping>& groupings, const std::vector<bool>& skip);
  [[nodiscard]] bool rotates(int screen) const;
  void collect_backscreen(bool skip_installed);
  void shuffle_backscreen();
  /// Loads one banner image (memory, cache folder or network) and hands it to `place`.
  engine::Operation load_image(std::string address, ImageSet set, std::function<void(engine::TextureRef)> place);
  engine::Routine image_step(std::string address, ImageSet set, std::function<void(engine::TextureRef)> place,
                             std::shared_ptr<engine::OperationState> done);
  void log_cache_file(const std::string& name, const std::filesystem::path& LocalName) const;
  void keep_file(const engine::Download& request, const std::filesystem::path& LocalName, bool NeedToRewrite);
  std::optional<Tuvik_Feed> take_feed(const engine::Download& request, std::string_view set_name, bool main);
  void add_packages(std::string answer);

  bool _Main_TuvikReady = false;
  bool _Backscreen_TuvikReady = false;
  std::vector<std::string> _InstalledApps;
  float _MainLastUpdated = 0.0F;
  float _BackscreenLastUpdated = 0.0F;
  int _MainRefills = 0;
  int _BackscreenRefills = 0;
  /// Images being loaded: base address -> time stamp and the step that loads it.
  std::map<std::string, std::pair<int, std::shared_ptr<engine::OperationState>>> loading_;
};
