// The desktop advertising SDK (see desktop_ad_sdk.h for its files): its life cycle, the calls of
// the AdSdk interface, the per-frame update, and what scripts and tests set and ask.

#include "platform/desktop_ad_sdk.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/input/input.h"
#include "platform/desktop_ad_objects.h"

namespace platform {

using desktop_ad::DesktopBanner;
using desktop_ad::DesktopInterstitial;
using desktop_ad::DesktopVideo;
using desktop_ad::video_of;

DesktopAdSdk::DesktopAdSdk() = default;
DesktopAdSdk::~DesktopAdSdk() = default;

DesktopAdSdk& DesktopAdSdk::install(engine::World& world) {
  if (auto* existing = world.published<DesktopAdSdk>()) return *existing;
  engine::GameObject& object = world.create_object("AdSdk");
  world.dont_destroy_on_load(object);
  return object.add_component<DesktopAdSdk>();
}

void DesktopAdSdk::awake() {
  state_ = std::make_shared<State>(*this);
  world().publish<AdSdk>(*this);
  world().publish(*this);
  state_->build_views();
  state_->video = std::make_shared<DesktopVideo>(state_);
}

void DesktopAdSdk::update() {
  for (const std::string& line : world().input().commands()) {
    if (!line.starts_with("ad ")) continue;
    if (const auto problem = run_command(line)) world().log().warn("Ads: " + engine::escaped_for_log(line) + ": " + *problem);
  }
  state_->answer_due_loads();
  video_of(*state_).play(world().time().unscaled_delta_time());
  state_->dispatch();
}

void DesktopAdSdk::on_destroy() {
  if (!state_) return;
  state_->stop_worker();
  state_->alive = false;
  // The video holds the state; letting go of it here ends that circle.
  state_->video.reset();
}

void DesktopAdSdk::initialize(std::string_view app_id) {
  ++initializations_;
  app_id_ = std::string(app_id);
  world().log().info("Ads: desktop SDK initialised for " + engine::quoted_for_log(app_id));
}

std::shared_ptr<BannerView> DesktopAdSdk::create_banner(std::string ad_unit_id, AdSize size, AdPosition position) {
  banner_unit_ = std::move(ad_unit_id);
  auto banner = std::make_shared<DesktopBanner>(state_, state_->banner_view(size, position));
  banner->connect();
  return banner;
}

std::shared_ptr<BannerView> DesktopAdSdk::create_banner(std::string ad_unit_id, AdSize size, int x, int y) {
  banner_unit_ = std::move(ad_unit_id);
  auto banner = std::make_shared<DesktopBanner>(state_, state_->banner_view(size, x, y));
  banner->connect();
  return banner;
}

std::shared_ptr<InterstitialAd> DesktopAdSdk::create_interstitial(std::string ad_unit_id) {
  interstitial_unit_ = std::move(ad_unit_id);
  return std::make_shared<DesktopInterstitial>(state_);
}

std::shared_ptr<RewardBasedVideoAd> DesktopAdSdk::reward_based_video() { return state_->video; }

void DesktopAdSdk::set_answer(Kind kind, Answer answer, std::string message) {
  behaviour_[static_cast<std::size_t>(kind)] = {answer, std::move(message)};
}

void DesktopAdSdk::set_wait_for_worker(bool on) { state_->wait_for_worker = on; }

void DesktopAdSdk::set_worker_thread(bool on) {
  if (on && engine::kWebBuild) {
    state_->world().log().info("Ads: no worker thread on the web; answers come from the main thread");
    return;
  }
  if (on) {
    state_->start_worker();
  } else {
    state_->stop_worker();
  }
}

void DesktopAdSdk::watch_to_end() { video_of(*state_).to_end(); }

void DesktopAdSdk::close_full_screen() {
  if (auto shown = std::static_pointer_cast<DesktopInterstitial>(state_->shown_interstitial.lock());
      shown && shown->showing()) {
    shown->close();
    return;
  }
  video_of(*state_).close();
}

bool DesktopAdSdk::full_screen_showing() const { return state_->full_screen_showing(); }
bool DesktopAdSdk::interstitial_showing() const { return state_->card && state_->card->active_self(); }
bool DesktopAdSdk::video_showing() const { return video_of(*state_).showing(); }
float DesktopAdSdk::video_seconds_left() const { return video_of(*state_).left(); }
const std::string& DesktopAdSdk::video_ad_unit() const { return video_of(*state_).unit(); }
int DesktopAdSdk::loads_in_flight() const { return static_cast<int>(state_->pending.size()); }

std::thread::id DesktopAdSdk::answer_thread() const {
  const std::scoped_lock guard(state_->lock);
  return state_->answered_on;
}

}  // namespace platform
