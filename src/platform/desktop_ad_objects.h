/*
 * Turns load, show and close calls into entries of the shared state's pending list and event
 * queue. A load waits in the list with its due time until an answer is handed back, which settles
 * the loaded flag and raises the loaded or failed event. Showing an interstitial or the video uses
 * that flag up, so the next show needs a new load. Opening, closing and reward events are posted
 * through the state instead of being raised inside the call. A banner switches a view of its own,
 * while the other two use the state's card and video view.
 */
#pragma once
// Inside the desktop advertising SDK, shared by its files (see desktop_ad_sdk.h): the ad objects
// the SDK hands out — banner, interstitial and reward video — with their load state. They touch
// the views and the queue of the SDK's state on the main thread only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "platform/desktop_ad_state.h"

namespace platform::desktop_ad {

using engine::GameObject;
using Kind = DesktopAdSdk::Kind;

inline const Reward kVideoReward{"coins", 1.0};

/// Load state every desktop ad keeps: a load in flight is identified by its generation, so a
/// newer load (or a destroy) makes an older answer moot.
template <class Interface>
class DesktopAd : public Interface, public std::enable_shared_from_this<DesktopAd<Interface>> {
 public:
  DesktopAd(std::shared_ptr<DesktopAdSdk::State> state, Kind kind) : state_(std::move(state)), kind_(kind) {}

 protected:
  // The ad shares ownership of the state, so the state object can still exist when `alive` is
  // false; ask this before reaching through it to the world or the SDK.
  [[nodiscard]] bool live() const { return state_->alive && !destroyed_; }

  // Drops an ad that was already loaded, even if the new load then fails. The object must be owned
  // by a shared_ptr, or shared_from_this throws.
  void start_load() {
    loaded_ = false;
    // A newer load replaces the one in flight.
    std::erase_if(state_->pending, [this](const DesktopAdSdk::State::Pending& p) { return p.ad.lock().get() == this; });
    // Covers an answer already taken off the list: after a second load generation_ is 2, so a late
    // answer carrying 1 is ignored by answered().
    const std::uint64_t generation = ++generation_;
    // Weak, so that a load in flight does not keep a released ad alive. The due time below is
    // fixed now: a load at 10 s with a latency of 0.5 is due at 10.5, whatever the latency becomes
    // later.
    std::weak_ptr<DesktopAd> self = this->shared_from_this();
    state_->pending.push_back({self,
                               [self, generation](DesktopAdSdk::Answer answer, const std::string& message) {
                                 if (auto ad = self.lock()) ad->answered(generation, answer, message);
                               },
                               kind_, state_->now() + state_->sdk.latency});
  }

  // Queues an event for this ad. destroyed_ is tested when the event is delivered, not here, so
  // destroy() also silences events that were posted before it.
  void post(std::function<void(DesktopAd&)> raise) {
    state_->post(this->shared_from_this(), [raise = std::move(raise)](AdObject& sender) {
      auto& self = static_cast<DesktopAd&>(sender);
      if (!self.destroyed_) raise(self);
    });
  }

  void answered(std::uint64_t generation, DesktopAdSdk::Answer answer, const std::string& message) {
    if (generation != generation_ || destroyed_) return;
    loaded_ = answer == DesktopAdSdk::Answer::fill;
    // Runs before the handlers, so a banner's view already matches loaded_ when they are called.
    on_answer();
    if (loaded_) {
      this->on_loaded.invoke(*this, AdEventArgs{});
    } else {
      this->on_failed_to_load.invoke(*this, AdFailedToLoadEventArgs{message});
    }
  }

  virtual void on_answer() {}

  std::shared_ptr<DesktopAdSdk::State> state_;
  Kind kind_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::uint64_t generation_ = 0;
};

class DesktopBanner final : public DesktopAd<BannerView> {
 public:
  DesktopBanner(std::shared_ptr<DesktopAdSdk::State> state, GameObject& view)
      : DesktopAd(std::move(state), Kind::banner), view_(&view) {}
  // Covers a banner released without destroy(). The view may already be gone with its world, which
  // is why remove_view asks the Ref first.
  ~DesktopBanner() override { remove_view(); }
  DesktopBanner(const DesktopBanner&) = delete;
  DesktopBanner& operator=(const DesktopBanner&) = delete;

  // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
  // banner; call it after that. The click handler holds the banner weakly, so the button does not
  // keep it alive.
  void connect() {
    std::weak_ptr<DesktopBanner> self = std::static_pointer_cast<DesktopBanner>(shared_from_this());
    view_->get_component<engine::Button>()->on_click.add(state_->sdk, [self] {
      if (auto banner = self.lock()) banner->pressed();
    });
  }

  void load(const AdRequest& /*request*/) override {
    if (!live()) return;
    start_load();
    // start_load has cleared loaded_, so the banner leaves the screen until the new answer
    // arrives.
    refresh();
  }
  void show() override {
    hidden_ = false;
    refresh();
  }
  void hide() override {
    hidden_ = true;
    refresh();
  }
  void destroy() override {
    destroyed_ = true;
    remove_view();
  }

 private:
  void on_answer() override { refresh(); }
  // The one place that decides visibility, so calls may come in any order: hide() during a load
  // keeps the view off when the fill arrives, and a later show() brings it up without another
  // load.
  void refresh() {
    if (GameObject* v = view_.get()) v->set_active(loaded_ && !hidden_ && !destroyed_);
  }
  void remove_view() {
    if (GameObject* v = view_.get()) v->world().destroy(*v);
  }
  // Posts opening, leaving and closed in that order, as one complete visit; the link itself is
  // opened at once, before the handlers hear of it.
  void pressed() {
    if (!live()) return;
    post([](DesktopAd& b) { b.on_opening.invoke(b, AdEventArgs{}); });
    post([](DesktopAd& b) { b.on_leaving_application.invoke(b, AdEventArgs{}); });
    post([](DesktopAd& b) { b.on_closed.invoke(b, AdEventArgs{}); });
    state_->world().app().open_url(state_->sdk.house_ad_url);
  }

  engine::Ref<GameObject> view_;
  bool hidden_ = false;
};

class DesktopInterstitial final : public DesktopAd<InterstitialAd> {
 public:
  explicit DesktopInterstitial(std::shared_ptr<DesktopAdSdk::State> state)
      : DesktopAd(std::move(state), Kind::interstitial) {}

  void load(const AdRequest& /*request*/) override {
    if (live()) start_load();
  }
  [[nodiscard]] bool is_loaded() const override { return loaded_ && live(); }
  void show() override {
    if (!state_->alive) return;
    if (!is_loaded() || state_->full_screen_showing()) {
      state_->world().log().info("Ads: the interstitial is not ready to be shown");
      return;
    }
    loaded_ = false;
    // The card is shared by the interstitials, so the state notes whose ad is on it.
    state_->shown_interstitial = std::static_pointer_cast<DesktopInterstitial>(shared_from_this());
    state_->card->set_active(true);
    post([](DesktopAd& a) { a.on_opening.invoke(a, AdEventArgs{}); });
  }
  // Takes the card down without a closed event; an opening event still in the queue is dropped by
  // the check in post().
  void destroy() override {
    if (state_->alive && showing()) state_->card->set_active(false);
    destroyed_ = true;
  }

  // Does not ask showing() itself, unlike the video's close(): call it only for the interstitial
  // on the card.
  void close() {
    state_->card->set_active(false);
    post([](DesktopAd& a) { a.on_closed.invoke(a, AdEventArgs{}); });
  }
  void install() {
    post([](DesktopAd& a) { a.on_leaving_application.invoke(a, AdEventArgs{}); });
    state_->world().app().open_url(state_->sdk.house_ad_url);
  }
  // Both tests are needed: shown_interstitial still points here after close(), and an active card
  // may belong to another interstitial.
  [[nodiscard]] bool showing() const {
    return state_->shown_interstitial.lock().get() == this && state_->card && state_->card->active_self();
  }
};

class DesktopVideo final : public DesktopAd<RewardBasedVideoAd> {
 public:
  explicit DesktopVideo(const std::shared_ptr<DesktopAdSdk::State>& state) : DesktopAd(state, Kind::video) {}

  void load(const AdRequest& /*request*/, std::string ad_unit_id) override {
    if (!live()) return;
    unit_ = std::move(ad_unit_id);
    start_load();
  }
  [[nodiscard]] bool is_loaded() const override { return loaded_; }
  void show() override {
    if (!live()) return;
    if (!loaded_ || state_->full_screen_showing()) {
      state_->world().log().info("Ads: the reward video is not ready to be shown");
      return;
    }
    loaded_ = false;
    left_ = state_->sdk.video_seconds;
    rewarded_ = false;
    state_->video_view->set_active(true);
    // Needs left_ and rewarded_ reset first, or the view would open with the previous video's
    // countdown and button text.
    show_progress();
    post([](DesktopAd& v) { v.on_opening.invoke(v, AdEventArgs{}); });
    post([](DesktopAd& v) { static_cast<DesktopVideo&>(v).on_started.invoke(v, AdEventArgs{}); });
  }

  // The view's active flag is the record of a running video; play, to_end, install and close do
  // nothing without it.
  [[nodiscard]] bool showing() const { return state_->video_view && state_->video_view->active_self(); }
  [[nodiscard]] float left() const { return showing() ? left_ : 0.0F; }
  [[nodiscard]] const std::string& unit() const { return unit_; }

  // Counts down and rewards once: with 0.01 s left and a dt of 0.016 left_ stops at 0. The view
  // then stays up until close(), and rewarded_ keeps later frames from rewarding again.
  void play(float dt) {
    if (!showing() || rewarded_) return;
    left_ = std::max(0.0F, left_ - dt);
    if (left_ <= 0.0F) reward();
    show_progress();
  }
  // Rewards before closing, so the reward event is queued ahead of the closed event. A video that
  // has already rewarded is just closed.
  void to_end() {
    if (!showing()) return;
    left_ = 0.0F;
    if (!rewarded_) reward();
    close();
  }
  void install() {
    if (!showing()) return;
    post([](DesktopAd& v) { v.on_leaving_application.invoke(v, AdEventArgs{}); });
    state_->world().app().open_url(state_->sdk.house_ad_url);
  }
  // Closing before the countdown ends posts the closed event alone, without a reward.
  void close() {
    if (!showing()) return;
    state_->video_view->set_active(false);
    post([](DesktopAd& v) { v.on_closed.invoke(v, AdEventArgs{}); });
  }

 private:
  void reward() {
    rewarded_ = true;
    post([](DesktopAd& v) { static_cast<DesktopVideo&>(v).on_rewarded.invoke(v, kVideoReward); });
  }
  void show_progress() {
    // The lower bound avoids a division by zero when video_seconds is 0. With 10 s in total and
    // 2.5 s left the bar is at 0.75 and the text, rounded up, says 3 s.
    const float total = std::max(state_->sdk.video_seconds, 1e-3F);
    if (engine::Image* bar = state_->progress.get()) bar->set_fill_amount(1.0F - left_ / total);
    if (engine::Text* t = state_->countdown.get()) {
      t->text = rewarded_ ? std::string("Reward earned!")
                          : "Reward in " + std::to_string(static_cast<int>(std::ceil(left_))) + " s";
    }
    if (engine::Text* t = state_->video_close.get()) t->text = rewarded_ ? "CLOSE" : "SKIP";
  }

  std::string unit_;
  float left_ = 0.0F;
  bool rewarded_ = false;
};

// Requires state.video to be set and to hold a DesktopVideo; the cast checks neither.
inline DesktopVideo& video_of(DesktopAdSdk::State& state) { return static_cast<DesktopVideo&>(*state.video); }

}  // namespace platform::desktop_ad
