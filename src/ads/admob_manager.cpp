#include "ads/admob_manager.h"

#include "engine/core/world.h"

AdmobManager* AdmobManager::instance(const engine::World& world) { return world.find_first<AdmobManager>(true); }

// No advertising service yet: requests load nothing, shows show nothing.
void AdmobManager::RequestBanner(BannerAdSizes /*BannerSize*/, AdPosition /*BannerPos*/, bool /*Hide*/) {}
void AdmobManager::ShowBannerAd() {}
void AdmobManager::HideBannerAd() {}
void AdmobManager::RequestInterstitial(bool /*showInstantly*/) {}
bool AdmobManager::IsInterstitialReady() const { return false; }
void AdmobManager::ShowInterstitial() {}
void AdmobManager::RequestRewardedVideo(std::string_view /*videoFor*/) {}
void AdmobManager::ShowRewardBasedVideo() {}
