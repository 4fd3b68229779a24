#pragma once
// The mobile advertising SDK as the game sees it: initialisation with an application id, banner
// views, interstitials and the one application-wide reward-video object, each with its events.
//
// Events. Every event reaches its handlers on the main thread, from the SDK's dispatch once per
// frame (`AdSdk::dispatch`), never from inside `load`, `show` or any other call: a handler may call
// back into the SDK freely. An event whose sender has been destroyed (or released) by the time
// of the dispatch is dropped, and a handler added with an owner is dropped with its owner.
// Events of one sender arrive in the order they happened.
//
// Units. Sizes and custom positions are density-independent units as the SDK's own; custom
// positions count from the top-left corner of the screen.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace platform {

/// A banner's size; `smart` is the full-width banner whose height follows the screen.
struct AdSize {
  int width = 320;
  int height = 50;
  bool smart = false;

  static constexpr AdSize banner() { return {320, 50, false}; }
  static constexpr AdSize large_banner() { return {320, 100, false}; }
  static constexpr AdSize medium_rectangle() { return {300, 250, false}; }
  static constexpr AdSize full_banner() { return {468, 60, false}; }
  static constexpr AdSize leaderboard() { return {728, 90, false}; }
  static constexpr AdSize smart_banner() { return {0, 0, true}; }
  bool operator==(const AdSize&) const = default;
};

/// Where a banner sits, in the SDK's value order.
enum class AdPosition : std::uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// An ad request: this game adds no keywords, test devices or extras.
struct AdRequest {};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  /// The SDK's reason, for the log ("No fill", "Network error", ...).
  std::string Message;
};
/// What a finished reward video earned.
struct Reward {
  std::string Type;
  double Amount = 0.0;
};

/// What banners, interstitials and the reward video have in common: the object that raises the
/// events, passed to every handler as `sender`.
class AdObject {
 public:
  virtual ~AdObject() = default;
  AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  engine::Multicast<AdObject&, const AdEventArgs&> on_loaded;
  engine::Multicast<AdObject&, const AdFailedToLoadEventArgs&> on_failed_to_load;
  engine::Multicast<AdObject&, const AdEventArgs&> on_opening;
  engine::Multicast<AdObject&, const AdEventArgs&> on_closed;
  engine::Multicast<AdObject&, const AdEventArgs&> on_leaving_application;
};

class BannerView : public AdObject {
 public:
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  /// Takes the banner off the screen for good; it raises nothing more.
  virtual void destroy() = 0;
};

class InterstitialAd : public AdObject {
 public:
  virtual void load(const AdRequest& request) = 0;
  [[nodiscard]] virtual bool is_loaded() const = 0;
  /// Shows it when it is loaded; otherwise nothing happens.
  virtual void show() = 0;
  virtual void destroy() = 0;
};

/// The application's single reward-video object.
class RewardBasedVideoAd : public AdObject {
 public:
  engine::Multicast<AdObject&, const AdEventArgs&> on_started;
  engine::Multicast<AdObject&, const Reward&> on_rewarded;

  /// Loads a video of the ad unit; a later load replaces an earlier one.
  virtual void load(const AdRequest& request, std::string ad_unit_id) = 0;
  [[nodiscard]] virtual bool is_loaded() const = 0;
  /// Shows the loaded video; otherwise nothing happens.
  virtual void show() = 0;
};

/// The SDK of the run, published per world (`World::published<platform::AdSdk>()`).
class AdSdk {
 public:
  virtual ~AdSdk() = default;

  virtual void initialize(std::string_view app_id) = 0;
  virtual std::shared_ptr<BannerView> create_banner(std::string ad_unit_id, AdSize size, AdPosition position) = 0;
  /// A banner at a custom position: `x`, `y` from the screen's top-left corner.
  virtual std::shared_ptr<BannerView> create_banner(std::string ad_unit_id, AdSize size, int x, int y) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(std::string ad_unit_id) = 0;
  /// The one reward-video object; the same for every call.
  [[nodiscard]] virtual std::shared_ptr<RewardBasedVideoAd> reward_based_video() = 0;
  /// An interstitial or the reward video covers the screen now (from its show until it closes).
  [[nodiscard]] virtual bool full_screen_showing() const = 0;
  /// Closes the interstitial or video on screen, as a phone's back key does; a video closed
  /// before its end does not reward. Its closed event comes with the next dispatch.
  virtual void close_full_screen() = 0;

 protected:
  AdSdk() = default;
};

}  // namespace platform
