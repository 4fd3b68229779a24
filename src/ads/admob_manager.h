#pragma once
// The advertising controller as the game calls it: banner, interstitial and reward-video
// requests at the moments the game chooses. One controller serves the whole run.
//
// Until an advertising service is wired in, every request is accepted and nothing loads, so no
// interstitial is ever ready.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class World;
}

class AdmobManager final : public engine::Component {
 public:
  /// Banner sizes a scene can choose.
  enum class BannerAdSizes : std::uint8_t {
    StandardBanner_320x50 = 0,
    LargeBanner_320x100 = 1,
    IABMediumRectangle_300x250 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4,
    SmartBanner = 5,
  };
  /// Where a banner sits on the screen.
  enum class AdPosition : std::uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

  /// The controller of this run, or null when the scene has none.
  [[nodiscard]] static AdmobManager* instance(const engine::World& world);

  /// Requests a banner of `BannerSize` at `BannerPos`; with `Hide` it stays out of sight until
  /// ShowBannerAd.
  void RequestBanner(BannerAdSizes BannerSize, AdPosition BannerPos, bool Hide);
  void ShowBannerAd();
  void HideBannerAd();
  /// Creates and loads a new interstitial; `showInstantly` shows it right after the request.
  void RequestInterstitial(bool showInstantly);
  /// True when the current interstitial has finished loading.
  [[nodiscard]] bool IsInterstitialReady() const;
  /// Shows the current interstitial if it has finished loading.
  void ShowInterstitial();
  /// Loads a reward video for `videoFor`: "Vehicle" or "Fuel".
  void RequestRewardedVideo(std::string_view videoFor);
  /// Shows the loaded reward video, or requests new ones.
  void ShowRewardBasedVideo();
};
