// The advertising controller: requests, shows, event lines and the helicopter reward.

#include "ads/admob_manager.h"

#include <algorithm>
#include <cmath>

#include "ads/vehicle_reward.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/store.h"

namespace {

// The store key that ties a finished reward video to the helicopter. It is only read here, in
// HandleRewardBasedVideoRewarded, and only the value 1 counts.
constexpr std::string_view kAdForCar = "AdForCar";

// A whole number toward zero; values beyond int are clamped.
int whole(float v) {
  // Tested before the clamp because std::clamp lets a NaN through, and converting a NaN to int is
  // undefined.
  if (!std::isfinite(v)) return 0;
  // The upper bound is the largest float below 2^31. The largest int has no exact float and would
  // round up to 2^31, which the cast cannot hold. So 320.9 gives 320, -5.7 gives -5 and 3e9 gives
  // 2147483520.
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0F, 2147483520.0F));
}

}  // namespace

// Finds whatever controller awake published in this world, so callers must expect null before that
// has happened.
AdmobManager* AdmobManager::instance(const engine::World& world) { return world.published<AdmobManager>(); }

platform::AdSize AdmobManager::size_of(BannerAdSizes size) {
  switch (size) {
    case BannerAdSizes::StandardBanner_320x50: return platform::AdSize::banner();
    case BannerAdSizes::LargeBanner_320x100: return platform::AdSize::large_banner();
    case BannerAdSizes::IABMediumRectangle_300x250: return platform::AdSize::medium_rectangle();
    case BannerAdSizes::IABBanner_468x60: return platform::AdSize::full_banner();
    case BannerAdSizes::Leaderboard_728x90: return platform::AdSize::leaderboard();
    case BannerAdSizes::SmartBanner: return platform::AdSize::smart_banner();
  }
  // Reached only by a value outside the enumerators, such as a scene number 9 cast to the enum; it
  // gets the standard banner.
  return platform::AdSize::banner();
}

void AdmobManager::awake() {
  // The comparison with `this` keeps a controller that is already published from taking itself for
  // a duplicate. A real duplicate returns before publish, so the first one stays the one that
  // instance finds.
  if (const AdmobManager* live = instance(world()); live != nullptr && live != this) {
    world().destroy(game_object());
    return;
  }
  world().publish(*this);
  world().dont_destroy_on_load(game_object());
}

void AdmobManager::start() {
  // Without an SDK rewardBasedVideo stays null, which turns the later reward requests and shows
  // into no-ops. The banner and interstitial requests look the SDK up again themselves.
  platform::AdSdk* ads = sdk();
  if (ads == nullptr) {
    world().log().warn("Ads: no advertising SDK in this run; adverts are off");
    return;
  }
  ads->initialize(pick(ANDROID_AppId, kTestAppId));
  rewardBasedVideo = ads->reward_based_video();
  // Handlers go on before the first load, so no event of that load can arrive unheard.
  RegisterRewardEvents();
  if (loadBannerInStart) RequestBanner();
  RequestRewardedVideo("Vehicle");
  RequestRewardedVideo("Fuel");
}

// Dereferences rewardBasedVideo unchecked, so start must have taken it from the SDK first. Reward
// videos share one object, so one registration in start covers all later requests, while each new
// banner or interstitial needs its own.
void AdmobManager::RegisterRewardEvents() {
  platform::RewardBasedVideoAd& v = *rewardBasedVideo;
  v.on_loaded.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoLoaded(s, a); });
  v.on_failed_to_load.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoFailedToLoad(s, a); });
  v.on_opening.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoOpened(s, a); });
  v.on_started.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoStarted(s, a); });
  v.on_rewarded.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoRewarded(s, a); });
  v.on_closed.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoClosed(s, a); });
  v.on_leaving_application.add(*this, [this](auto& s, const auto& a) { HandleRewardBasedVideoLeftApplication(s, a); });
}

// ---- Banners ----

void AdmobManager::RequestBanner() { RequestBanner(size_of(bannerAdsize), bannerAdPosition, false); }

void AdmobManager::RequestBanner(engine::Vec2 custom_BannerSize, engine::Vec2 custom_BannerPos) {
  platform::AdSdk* ads = sdk();
  if (ads == nullptr) return;
  // The old banner goes only once an SDK is known to be there, and before the new one is created,
  // so the two never stand side by side.
  DestroyBannerAd();
  const platform::AdSize size{whole(custom_BannerSize.x), whole(custom_BannerSize.y), false};
  subscribe_and_load(ads->create_banner(ANDROID_BannerId, size, whole(custom_BannerPos.x), whole(custom_BannerPos.y)));
}

void AdmobManager::RequestBanner(platform::AdSize BannerSize, AdPosition BannerPos, bool Hide) {
  platform::AdSdk* ads = sdk();
  if (ads == nullptr) return;
  DestroyBannerAd();
  subscribe_and_load(ads->create_banner(pick(ANDROID_BannerId, kTestBannerId), BannerSize, BannerPos));
  // Hiding has to follow subscribe_and_load: HideBannerAd acts on bannerView, which is null
  // between DestroyBannerAd and that call.
  if (Hide) HideBannerAd();
}

// Stores the banner before loading it, so that show, hide and destroy already reach the new one
// when its events come. `created` must not be null, since it is dereferenced at once.
void AdmobManager::subscribe_and_load(std::shared_ptr<platform::BannerView> created) {
  bannerView = std::move(created);
  platform::BannerView& b = *bannerView;
  b.on_loaded.add(*this, [this](auto& s, const auto& a) { HandleAdLoaded(s, a); });
  b.on_failed_to_load.add(*this, [this](auto& s, const auto& a) { HandleAdFailedToLoad(s, a); });
  b.on_opening.add(*this, [this](auto& s, const auto& a) { HandleAdOpened(s, a); });
  b.on_closed.add(*this, [this](auto& s, const auto& a) { HandleAdClosed(s, a); });
  b.on_leaving_application.add(*this, [this](auto& s, const auto& a) { HandleAdLeftApplication(s, a); });
  // The load comes last, when all five handlers are in place.
  b.load(platform::AdRequest{});
}

void AdmobManager::ShowBannerAd() {
  // Without a banner, before the first request or after DestroyBannerAd, this does nothing; hiding
  // behaves the same.
  if (bannerView) bannerView->show();
}

void AdmobManager::HideBannerAd() {
  if (bannerView) bannerView->hide();
}

void AdmobManager::DestroyBannerAd() {
  if (bannerView) bannerView->destroy();
  // Dropping the pointer makes later show, hide and destroy calls no-ops until the next request,
  // so calling this twice is harmless.
  bannerView.reset();
}

// ---- Interstitials ----

void AdmobManager::RequestInterstitial(bool showInstantly) {
  platform::AdSdk* ads = sdk();
  if (ads == nullptr) return;
  // The previous interstitial is destroyed explicitly, loaded or not, before the assignment below
  // drops this component's reference to it.
  if (interstitial) interstitial->destroy();
  interstitial = ads->create_interstitial(pick(ANDROID_InterstitialId, kTestInterstitialId));
  platform::InterstitialAd& i = *interstitial;
  i.on_loaded.add(*this, [this](auto& s, const auto& a) { HandleInterstitialLoaded(s, a); });
  i.on_failed_to_load.add(*this, [this](auto& s, const auto& a) { HandleInterstitialFailedToLoad(s, a); });
  i.on_opening.add(*this, [this](auto& s, const auto& a) { HandleInterstitialOpened(s, a); });
  i.on_closed.add(*this, [this](auto& s, const auto& a) { HandleInterstitialClosed(s, a); });
  i.on_leaving_application.add(*this, [this](auto& s, const auto& a) { HandleInterstitialLeftApplication(s, a); });
  i.load(platform::AdRequest{});
  if (showInstantly) i.show();
}

bool AdmobManager::IsInterstitialReady() const { return interstitial && interstitial->is_loaded(); }

void AdmobManager::ShowInterstitial() {
  // An interstitial that is still loading is neither shown later nor requested again; the caller
  // has to try once more.
  if (IsInterstitialReady()) interstitial->show();
}

// ---- Reward videos ----

void AdmobManager::RequestRewardedVideo(std::string_view videoFor) {
  // Null before start has run, and for the whole run when start found no SDK.
  if (!rewardBasedVideo) return;
  if (videoFor == "Vehicle") {
    adUnitId = ANDROID_RewardedId_Vehicle;
  } else if (videoFor == "Fuel") {
    adUnitId = ANDROID_RewardedId_Fuel;
  }
  // Comes after the choice above so that it overrides both kinds: in test mode "Vehicle" and
  // "Fuel" load the same unit, and adUnitId holds the test identifier.
  if (testAds) adUnitId = std::string(kTestRewardedId);
  rewardBasedVideo->load(platform::AdRequest{}, adUnitId);
}

void AdmobManager::ShowRewardBasedVideo() {
  if (!rewardBasedVideo) return;
  if (rewardBasedVideo->is_loaded()) {
    rewardBasedVideo->show();
    return;
  }
  // Nothing is shown on this path. The requests only prepare a video for a later call, so the
  // player has to ask again.
  RequestRewardedVideo("Vehicle");
  RequestRewardedVideo("Fuel");
}

// ---- Event lines ----

void AdmobManager::HandleAdLoaded(platform::AdObject&, const platform::AdEventArgs&) {
  // Like the other event lines below, this only records the event; the banner, interstitial and
  // video pointers stay as they are.
  log("HandleAdLoaded event received");
}
void AdmobManager::HandleAdFailedToLoad(platform::AdObject&, const platform::AdFailedToLoadEventArgs& args) {
  // The message is text from outside the game, so it passes through escaped_for_log before it
  // joins the log line; the other two failure handlers do the same.
  log("HandleFailedToReceiveAd event received with message: " + engine::escaped_for_log(args.Message));
}
void AdmobManager::HandleAdOpened(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleAdOpened event received");
}
void AdmobManager::HandleAdClosed(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleAdClosed event received");
}
void AdmobManager::HandleAdLeftApplication(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleAdLeftApplication event received");
}
void AdmobManager::HandleInterstitialLoaded(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleInterstitialLoaded event received");
}
void AdmobManager::HandleInterstitialFailedToLoad(platform::AdObject&, const platform::AdFailedToLoadEventArgs& args) {
  log("HandleInterstitialFailedToLoad event received with message: " + engine::escaped_for_log(args.Message));
}
void AdmobManager::HandleInterstitialOpened(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleInterstitialOpened event received");
}
void AdmobManager::HandleInterstitialClosed(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleInterstitialClosed event received");
}
void AdmobManager::HandleInterstitialLeftApplication(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleInterstitialLeftApplication event received");
}
void AdmobManager::HandleRewardBasedVideoLoaded(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleRewardBasedVideoLoaded event received");
}
void AdmobManager::HandleRewardBasedVideoFailedToLoad(platform::AdObject&,
                                                      const platform::AdFailedToLoadEventArgs& args) {
  log("HandleRewardBasedVideoFailedToLoad event received with message: " + engine::escaped_for_log(args.Message));
}
void AdmobManager::HandleRewardBasedVideoOpened(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleRewardBasedVideoOpened event received");
}
void AdmobManager::HandleRewardBasedVideoStarted(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleRewardBasedVideoStarted event received");
}
// Closing grants nothing. The reward hangs on the separate rewarded event, so a video that closes
// without it leaves only this line.
void AdmobManager::HandleRewardBasedVideoClosed(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleRewardBasedVideoClosed event received");
}
void AdmobManager::HandleRewardBasedVideoLeftApplication(platform::AdObject&, const platform::AdEventArgs&) {
  log("HandleRewardBasedVideoLeftApplication event received");
}

// The reward record's type and amount are not used. Outside the city there is no gameplay
// controller to reward, and the reward is then not granted.
void AdmobManager::HandleRewardBasedVideoRewarded(platform::AdObject&, const platform::Reward&) {
  // A missing key reads as 0 and stops here. The event does not say which kind of video was
  // watched, so the stored flag alone decides whether the helicopter reward is due.
  if (world().store().get_int(kAdForCar, 0) != 1) return;
  if (VehicleReward* garage = world().published<VehicleReward>()) garage->RewardForCar();
}

// ---- Helpers ----

platform::AdSdk* AdmobManager::sdk() const { return world().published<platform::AdSdk>(); }

bool AdmobManager::full_screen_showing() const {
  const platform::AdSdk* ads = sdk();
  // A run without an SDK counts as having nothing on screen.
  return ads != nullptr && ads->full_screen_showing();
}

void AdmobManager::close_full_screen() {
  if (platform::AdSdk* ads = sdk()) ads->close_full_screen();
}

std::string AdmobManager::pick(const std::string& configured, std::string_view test) const {
  // testAds is read at each call, so a change takes effect with the next request. The configured
  // identifier is passed on as it is, even when empty.
  return testAds ? std::string(test) : configured;
}

void AdmobManager::log(std::string_view line) const { world().log().info(line); }
