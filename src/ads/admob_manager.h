#pragma once
// The advertising controller: the one component through which the game loads and shows banners,
// interstitials and reward videos of the advertising SDK, logs every event the SDK reports, and
// turns a finished reward video into the helicopter reward. It decides nothing about when ads
// appear: the gameplay controller, the missions and the garage call it at their moments.
//
// One controller serves the whole run: the first one publishes itself and survives scene loads;
// a duplicate brought by a later scene removes its object at creation and never starts, so the
// SDK is initialised once and the loaded ads stay.
//
// Events come from the SDK's per-frame dispatch on the main thread (see platform/ad_sdk.h).
// Nothing is re-requested from a handler: new requests come only from callers.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "platform/ad_sdk.h"

namespace engine {
class World;
}

class AdmobManager final : public engine::Component {
 public:
  /// Banner sizes a scene can choose for the parameterless RequestBanner.
  enum class BannerAdSizes : std::uint8_t {
    StandardBanner_320x50 = 0,
    LargeBanner_320x100 = 1,
    IABMediumRectangle_300x250 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4,
    SmartBanner = 5,
  };
  using AdPosition = platform::AdPosition;

  /// The ad service's published test identifiers, used instead of the configured ones in test mode.
  static constexpr std::string_view kTestAppId = "ca-app-pub-3940256099942544~3347511713";
  static constexpr std::string_view kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr std::string_view kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr std::string_view kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

  // ---- Fields, in the scene's order ----
  std::string ANDROID_AppId;
  std::string ANDROID_BannerId;
  std::string ANDROID_InterstitialId;
  std::string ANDROID_RewardedId_Fuel;
  std::string ANDROID_RewardedId_Vehicle;
  /// For the other mobile platform; this build never reads them.
  std::string IOS_AppId;
  std::string IOS_BannerId;
  std::string IOS_InterstitialId;
  std::string IOS_RewardedId;
  BannerAdSizes bannerAdsize = BannerAdSizes::StandardBanner_320x50;
  AdPosition bannerAdPosition = AdPosition::Top;
  bool loadBannerInStart = false;
  /// Use the test identifiers.
  bool testAds = false;
  /// The banner of the last banner request.
  std::shared_ptr<platform::BannerView> bannerView;
  /// The interstitial of the last interstitial request.
  std::shared_ptr<platform::InterstitialAd> interstitial;
  /// The SDK's single reward-video object, taken when the component starts.
  std::shared_ptr<platform::RewardBasedVideoAd> rewardBasedVideo;
  /// The ad unit of the last reward-video request.
  std::string adUnitId;

  /// The controller of this run, or null.
  [[nodiscard]] static AdmobManager* instance(const engine::World& world);
  /// The SDK size for a scene's size value; the large banner is 320 × 100.
  [[nodiscard]] static platform::AdSize size_of(BannerAdSizes size);

  void awake() override;
  void start() override;

  /// An interstitial or reward video covers the screen now.
  [[nodiscard]] bool full_screen_showing() const;
  /// Closes the interstitial or video on screen (Back, as on a phone); a video closed early
  /// does not reward.
  void close_full_screen();

  /// A banner of `bannerAdsize` at `bannerAdPosition`.
  void RequestBanner();
  /// A banner of a custom size (x, y: width, height) at a custom screen point (x, y), each cut to
  /// a whole number toward zero. Always the configured banner unit, in test mode too.
  void RequestBanner(engine::Vec2 custom_BannerSize, engine::Vec2 custom_BannerPos);
  /// A banner of the given size and position; `Hide` keeps it out of sight until ShowBannerAd.
  void RequestBanner(platform::AdSize BannerSize, AdPosition BannerPos, bool Hide);
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  /// Creates and loads a new interstitial; `showInstantly` asks to show it right after the
  /// request (it shows only if the SDK can show it then).
  void RequestInterstitial(bool showInstantly);
  /// True when the current interstitial has finished loading.
  [[nodiscard]] bool IsInterstitialReady() const;
  /// Shows the current interstitial if it has finished loading.
  void ShowInterstitial();
  /// Loads a reward video for `videoFor`: "Vehicle" or "Fuel"; other texts keep the last unit.
  void RequestRewardedVideo(std::string_view videoFor);
  /// Shows the loaded reward video, or requests one of each kind.
  void ShowRewardBasedVideo();

  // ---- Event handlers ----
  void HandleAdLoaded(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleAdFailedToLoad(platform::AdObject& sender, const platform::AdFailedToLoadEventArgs& args);
  void HandleAdOpened(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleAdClosed(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleAdLeftApplication(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleInterstitialLoaded(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleInterstitialFailedToLoad(platform::AdObject& sender, const platform::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleInterstitialClosed(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleInterstitialLeftApplication(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoLoaded(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(platform::AdObject& sender, const platform::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoStarted(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoClosed(platform::AdObject& sender, const platform::AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(platform::AdObject& sender, const platform::Reward& args);
  void HandleRewardBasedVideoLeftApplication(platform::AdObject& sender, const platform::AdEventArgs& args);

 private:
  void RegisterRewardEvents();
  /// Makes `created` the current banner, subscribes its handlers and loads it.
  void subscribe_and_load(std::shared_ptr<platform::BannerView> created);
  [[nodiscard]] platform::AdSdk* sdk() const;
  [[nodiscard]] std::string pick(const std::string& configured, std::string_view test) const;
  void log(std::string_view line) const;
};
