/*
 * Keeps the state that the fetch routines fill and the slots read. awake publishes the manager so
 * that Instance can find it; start lists the installed packages before it starts the routines,
 * because is_installed answers from that list. A reset drops the ready flag, empties the set and
 * starts its routine again. Slots should test the ready flag first, as a set being refilled is
 * empty or incomplete.
 */
#include "promo/tuvik_manager.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "promo/jar_loader.h"
#include "promo/tuvik_cache.h"

namespace {

constexpr std::array<std::string_view, 2> kPublisherPrefixes{"com.tolvane.", "com.qadrel."};

// The result is a view into the caller's text, valid only as long as that text lives; a text of
// blanks alone becomes empty.
std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Tuvik_Manager* Tuvik_Manager::Instance(const engine::World& world) { return world.published<Tuvik_Manager>(); }

void Tuvik_Manager::awake() { world().publish(*this); }

void Tuvik_Manager::start() {
  UpdateInstalledPackages();
  // Gives up only when both addresses are empty; with just one set, both routines still start.
  if (Tuvik_AdURL.empty() && Tuvik_AdURL_Backscreen.empty()) {
    world().log().info("Tuvik: no feed address set, no promotion banners this run");
    return;
  }
  start_routine(FetchMainBanners());
  start_routine(FetchBackscreenBanners(false));
}

void Tuvik_Manager::update() {
  if (world().input().key_pressed(engine::Key::g)) ResetMainBanners();
}

// ---- Installed packages ----

void Tuvik_Manager::UpdateInstalledPackages() {
  // Cleared first, so a repeated call replaces the list and an uninstalled game drops out of it.
  _InstalledApps.clear();
  std::array<std::string, kPublisherPrefixes.size()> answers;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    answers[i] = PackageQuery ? PackageQuery(kPublisherPrefixes[i]) : JarLoader::GetPackageList(world(), kPublisherPrefixes[i]);
  }
  for (std::string& answer : answers) {
    // An empty answer is passed over silently; the log line in add_packages is for an answer with
    // text but no name in it, such as " , ".
    if (!answer.empty()) add_packages(std::move(answer));
  }
}

// The bridge ends its list with ","; only that separator is dropped, and empty pieces never count
// (an empty name would match every store link).
void Tuvik_Manager::add_packages(std::string answer) {
  // The view points into the by-value parameter, and each name is copied out of it. For
  // "com.tolvane.a, com.qadrel.b,\n" trimming removes the line break, the next step the last
  // comma, and the loop adds "com.tolvane.a" and "com.qadrel.b"; the final piece has no comma
  // after it and is added before the break.
  std::string_view list = trimmed(answer);
  if (!list.empty() && list.back() == ',') list.remove_suffix(1);
  std::size_t added = 0;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view piece = trimmed(list.substr(0, comma));
    if (!piece.empty()) {
      _InstalledApps.emplace_back(piece);
      ++added;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  if (added == 0) world().log().info("Installed package array length was 0");
}

bool Tuvik_Manager::is_installed(std::string_view adurl) const {
  return std::any_of(_InstalledApps.begin(), _InstalledApps.end(),
                     [&](const std::string& app) { return adurl.find(app) != std::string_view::npos; });
}

// ---- Resets ----

void Tuvik_Manager::ResetMainBanners() {
  // A set that is not ready may have a routine at work on it, so a second request is ignored;
  // otherwise two routines could fill the same vectors. The flag falls before the vectors are
  // cleared.
  if (!_Main_TuvikReady) return;
  _Main_TuvikReady = false;
  Main_BannerURLs.clear();
  Main_BannerImageURLs.clear();
  Main_BannerTextures.clear();
  start_routine(FetchMainBanners());
}

void Tuvik_Manager::ResetBackscreenBanners() {
  if (!_Backscreen_TuvikReady) return;
  _Backscreen_TuvikReady = false;
  Backscreen_BannerURLs.clear();
  Backscreen_BannerImageURLs.clear();
  Backscreen_BannerTextures.clear();
  start_routine(FetchBackscreenBanners(false));
}

void Tuvik_Manager::OnTuvikComplete() {
  UpdateInstalledPackages();
  // The package list is refreshed on every call, but the clean-up waits until both sets are ready.
  if (_Main_TuvikReady && _Backscreen_TuvikReady && !CacheCleanedThisSession) CleanOldCacheData();
}

// ---- Cache ----

std::filesystem::path Tuvik_Manager::CacheFolder() const {
  const std::filesystem::path& data = world().app().data_path();
  // Without this test the result would be a relative path, and the cache would land in the working
  // directory.
  if (data.empty()) return {};
  return data / kTuvikCacheFolder;
}

// Only files of the cache folder with cache names go: the progress store and anything else a
// player keeps in the data folder are never touched. Times are UTC, so a change of time zone or
// daylight saving moves no file's age.
void Tuvik_Manager::CleanOldCacheData() {
  // Set before the folder test, so a run without a data folder counts as cleaned too.
  CacheCleanedThisSession = true;
  const std::filesystem::path folder = CacheFolder();
  if (folder.empty()) return;
  const engine::UtcTime now = Clock();
  int removed = 0;
  for (const std::filesystem::path& file : engine::list_files(folder)) {
    if (!is_cache_file_name(file.filename().string())) continue;
    const std::optional<engine::UtcTime> written = engine::last_write_time_utc(file);
    // A file whose time cannot be read stays. One written 29 days ago stays as well, while one
    // exactly 30 days old goes, since its sum equals now and is not above it.
    if (!written || *written + kCacheLifetime > now) continue;
    // With an error code a failed removal does not throw; the file is just not counted and the
    // loop goes on.
    std::error_code ec;
    if (std::filesystem::remove(file, ec)) ++removed;
  }
  if (removed > 0) world().log().info(fmt::format("Tuvik cache: removed {} unused files", removed));
}

void Tuvik_Manager::SetCachedTexture(const std::string& url, int TimeStamp, engine::TextureRef DLTexture) {
  CachedTextures[url] = std::move(DLTexture);
  CachedURLs[url] = TimeStamp;
}

bool Tuvik_Manager::NeedToDownload(const std::string& url, int TimeStamp) const {
  const auto it = CachedURLs.find(url);
  // Any difference counts, not just a newer stamp: with 5 held, a request for 4 also needs a
  // download.
  return it == CachedURLs.end() || it->second != TimeStamp;
}

// ---- Slot queries ----

engine::TextureRef Tuvik_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) const {
  engine::Log& log = world().log();
  log.info(fmt::format("GetAdTexture requested! bannerIndex:{}, isBackscreen:{}", bannerIndex,
                       isBackscreen ? "True" : "False"));
  log.info(fmt::format("COUNT IS>>>>>>>>>>>>>>{}", Backscreen_BannerTextures.size()));
  const auto& set = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
  // In a set of three, 1 gives element 0 and 3 gives element 2, while 0 and 4 give null. The lower
  // test matters for 0, which would pass the size test and then wrap around in the subtraction.
  if (bannerIndex < 1 || static_cast<std::size_t>(bannerIndex) > set.size()) return nullptr;
  return set[static_cast<std::size_t>(bannerIndex) - 1];
}

std::string Tuvik_Manager::GetAdURL(int bannerIndex, bool isBackscreen) const {
  world().log().info(fmt::format("BannerIndex>>>>>>>>>>>{}", bannerIndex));
  const auto& set = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
  if (bannerIndex < 1 || static_cast<std::size_t>(bannerIndex) > set.size()) return {};
  return set[static_cast<std::size_t>(bannerIndex) - 1];
}
