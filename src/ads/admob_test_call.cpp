/*
 * Turns button presses of the ad test scene into calls on the ad controller, which is looked up
 * afresh through the component's world at every press, so no pointer to it is kept here.
 */
#include "ads/admob_test_call.h"

#include "ads/admob_manager.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"

namespace {

// In a world without a controller `fn` is not called and the press has no effect.
template <class Fn>
void with_controller(const engine::World& world, Fn fn) {
  if (AdmobManager* ads = AdmobManager::instance(world)) fn(*ads);
}

}  // namespace

void AdmobTestCall::LoadInterstitial() {
  with_controller(world(), [](AdmobManager& a) { a.RequestInterstitial(false); });
}
void AdmobTestCall::ShowInterstitial() {
  with_controller(world(), [](AdmobManager& a) { a.ShowInterstitial(); });
}
void AdmobTestCall::LoadBanner() {
  with_controller(world(), [](AdmobManager& a) { a.RequestBanner(); });
}
void AdmobTestCall::ShowBanner() {
  with_controller(world(), [](AdmobManager& a) { a.ShowBannerAd(); });
}
void AdmobTestCall::HideBanner() {
  with_controller(world(), [](AdmobManager& a) { a.HideBannerAd(); });
}
void AdmobTestCall::DestroyBanner() {
  with_controller(world(), [](AdmobManager& a) { a.DestroyBannerAd(); });
}
void AdmobTestCall::ShowRewardedVideo() {
  with_controller(world(), [](AdmobManager& a) { a.ShowRewardBasedVideo(); });
}
void AdmobTestCall::LoadRewardedBasedVideo() {}
void AdmobTestCall::SceneLoad() { world().scenes().load(sceneToLoad); }
