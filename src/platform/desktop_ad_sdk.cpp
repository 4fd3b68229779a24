// The desktop advertising SDK. In this file, in order:
//   UI helpers         the button and the house-ad art the views are made of
//   State              loads in flight, the event queue, the worker thread's hand-over
//   The ad objects     banner, interstitial and reward video with their load state; the words of
//                      the script's "ad ..." commands
//   DesktopAdSdk       the views (interstitial card, reward-video countdown) built at awake, the
//                      SDK's calls, the per-frame update and the script commands

#include "platform/desktop_ad_sdk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_widgets.h"

namespace platform {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using Kind = DesktopAdSdk::Kind;

// One canvas holds the banners and both full-screen views, and awake gives it this order.
constexpr int kSortOrder = 1000;
// Frame times add up float steps: an answer due at 0.5 s must come in the frame at 0.49999.
constexpr double kTimeTolerance = 1e-4;
constexpr float kSmartBannerHeight = 50.0F;
constexpr Vec4 kBannerColor{0.07F, 0.19F, 0.30F, 1.0F};
constexpr Vec4 kGold{0.96F, 0.76F, 0.22F, 1.0F};
constexpr Vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr Vec4 kPale{0.78F, 0.85F, 0.92F, 1.0F};
constexpr Vec4 kShade{0.0F, 0.0F, 0.0F, 0.82F};
constexpr Vec4 kBlack{0.0F, 0.0F, 0.0F, 1.0F};
constexpr Vec4 kCard{0.09F, 0.15F, 0.22F, 1.0F};
constexpr Vec4 kButton{0.18F, 0.62F, 0.31F, 1.0F};
constexpr Vec4 kQuiet{0.23F, 0.27F, 0.33F, 1.0F};
const Reward kVideoReward{"coins", 1.0};

// ---- UI helpers ----

using engine::add_image;
using engine::ui_box;
using engine::ui_child;

/// A label whose font follows the view's size, never below 6 pixels.
engine::Text& write(GameObject& o, std::string text, float size, const Vec4& color,
                    engine::TextAlignment align = engine::TextAlignment::middle_center) {
  // The size is rounded to the nearest whole pixel before the floor applies: 23.52 becomes 24, and
  // 5.4 becomes 5 and is raised to 6.
  return engine::add_label(o, std::move(text), std::max(6, static_cast<int>(std::lround(size))), color, align);
}

// The image, the label and the Button all sit on one object. awake relies on this when it fetches
// the close button's Text from the button's own object to switch it between SKIP and CLOSE.
engine::Button& button(engine::World& world, GameObject& parent, std::string name, std::string text, Vec2 anchor,
                       Vec2 size, Vec2 position, const Vec4& color) {
  GameObject& o = ui_box(world, parent, std::move(name), anchor, size, position);
  add_image(o, color, true);
  write(o, std::move(text), size.y * 0.42F, kWhite);
  return o.add_component<engine::Button>();
}

/// Anchor and pivot of a standard position.
Vec2 anchor_of(AdPosition position) {
  // Callers use the result as both anchor and pivot, so the banner's own edge or corner meets the
  // same edge or corner of the screen.
  switch (position) {
    case AdPosition::Top: return {0.5F, 1.0F};
    case AdPosition::Bottom: return {0.5F, 0.0F};
    case AdPosition::TopLeft: return {0.0F, 1.0F};
    case AdPosition::TopRight: return {1.0F, 1.0F};
    case AdPosition::BottomLeft: return {0.0F, 0.0F};
    case AdPosition::BottomRight: return {1.0F, 0.0F};
    case AdPosition::Center: return {0.5F, 0.5F};
  }
  // Reached only by a value outside the enumerators, which is then placed like Top.
  return {0.5F, 1.0F};
}

/// The house ad: the sibling game's icon, name and line, with the "Ad" badge.
void fill_house_ad(engine::World& world, GameObject& banner, float height) {
  add_image(banner, kBannerColor, true);
  // The icon takes 76% of the height up to a cap: a 50-high banner gets 38, while a 250-high one
  // would get 190 and is held at 120.
  const float icon = std::min(height * 0.76F, 120.0F);
  add_image(ui_box(world, banner, "AdBannerIcon", {0.0F, 0.5F}, Vec2{icon}, {height * 0.12F, 0.0F}, {0.0F, 0.5F}), kGold,
        false);
  // The title fills the upper half and is aligned to its bottom, the line below fills the lower
  // half and is aligned to its top, so the two meet at the middle. Both start right of the icon:
  // at height 50 the icon spans 6 to 44 and the text begins at 53.
  GameObject& name = ui_child(world, banner, "AdBannerTitle", {0.0F, 0.5F}, {1.0F, 1.0F}, {icon + height * 0.3F, 0.0F},
                        {-4.0F, 0.0F});
  write(name, "MARROWDALE", std::min(height * 0.34F, 40.0F), kWhite, engine::TextAlignment::lower_left);
  GameObject& line = ui_child(world, banner, "AdBannerLine", {0.0F, 0.0F}, {1.0F, 0.5F}, {icon + height * 0.3F, 0.0F},
                        {-4.0F, 0.0F});
  write(line, "Free on Google Play", std::min(height * 0.22F, 26.0F), kPale, engine::TextAlignment::upper_left);
  GameObject& badge = ui_box(world, banner, "AdBannerBadge", {1.0F, 1.0F}, {22.0F, 14.0F}, Vec2{0.0F}, {1.0F, 1.0F});
  add_image(badge, kGold, false);
  write(badge, "Ad", 10.0F, kBlack);
}

}  // namespace

// ---- State ----

/// One queued event: raised on `sender` unless it is gone by the dispatch.
struct AdEvent {
  // Weak, so that a waiting event does not keep an ad alive after the game has let go of it.
  std::weak_ptr<AdObject> sender;
  std::function<void(AdObject&)> raise;
};

// What the SDK component and its ad objects share; each of them holds it by shared pointer, so it
// outlives the component while an ad still exists. A load waits in `pending` until due, then
// travels through `jobs` and `inbox` when a worker runs, or straight to `queue` when none does,
// and dispatch raises it from there.
struct DesktopAdSdk::State {
  struct Pending {
    std::weak_ptr<AdObject> ad;
    std::function<void(Answer, const std::string&)> answer;
    Kind kind = Kind::banner;
    // In seconds of unscaled time, the same clock as now().
    double due = 0.0;
  };

  // Refers to the component and is valid only while `alive` is true. world() and now() go through
  // it, so ad objects must check `alive` before they call either.
  DesktopAdSdk& sdk;
  /// Holds the banners, beneath the full-screen ads.
  engine::Ref<GameObject> banners;
  /// False once the SDK's component is gone: ad objects that outlive it then do nothing.
  bool alive = true;
  // Holds at most one entry for an ad, because start_load removes the ad's earlier one first.
  std::vector<Pending> pending;
  // Events ready to be raised. The worker never touches it, so it needs no lock; the worker's
  // results wait in `inbox` instead.
  std::vector<AdEvent> queue;
  engine::Ref<GameObject> card;
  engine::Ref<GameObject> video_view;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Image> progress;
  engine::Ref<engine::Text> video_close;
  /// The application's reward video (it holds this state too; see on_destroy).
  std::shared_ptr<RewardBasedVideoAd> video;
  // Set by show and left in place by close, so on its own it does not mean that the card is up;
  // showing() also checks the card.
  std::weak_ptr<InterstitialAd> shown_interstitial;

  // The worker thread's hand-over: jobs in, events out, both under the lock.
  std::mutex lock;
  std::condition_variable wake;
  /// The worker has carried a job over.
  std::condition_variable carried;
  std::deque<AdEvent> jobs;
  std::vector<AdEvent> inbox;
  // The thread that last passed an answer on: the worker, or the calling thread when no worker
  // runs.
  std::thread::id answered_on;
  bool stop = false;
  std::thread worker;
  /// Each dispatch first waits until the worker has carried over every job handed to it.
  bool wait_for_worker = false;

  explicit State(DesktopAdSdk& s) : sdk(s) {}
  // The worker uses this object through a plain pointer, and destroying a thread that is still
  // joinable ends the program, so it must be joined first.
  ~State() { stop_worker(); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  [[nodiscard]] engine::World& world() const { return sdk.world(); }
  // Unscaled time keeps answers coming while the game is paused or slowed down.
  [[nodiscard]] double now() const { return world().time().unscaled_time(); }

  // Only queues the event. Handlers run later from dispatch, never inside the call that caused the
  // event.
  void post(const std::shared_ptr<AdObject>& sender, std::function<void(AdObject&)> raise) {
    queue.push_back({sender, std::move(raise)});
  }

  void start_worker() {
    // A second start does nothing; assigning a new thread over a running one would end the
    // program.
    if (worker.joinable()) return;
    stop = false;
    worker = std::thread([this] { work(); });
  }

  void stop_worker() {
    {
      // The flag changes under the lock so that the worker cannot miss it between testing its
      // condition and going to sleep.
      const std::scoped_lock guard(lock);
      stop = true;
    }
    wake.notify_all();
    // Joined with the lock released, since the worker has to take the lock to wake up and return;
    // holding it here would deadlock.
    if (worker.joinable()) worker.join();
    // Answers the worker had not carried over yet are not lost: the main thread delivers them.
    const std::scoped_lock guard(lock);
    // The inbox goes first because its events were handed over before those still in `jobs`, which
    // keeps the answers in order.
    for (AdEvent& e : inbox) queue.push_back(std::move(e));
    for (AdEvent& e : jobs) queue.push_back(std::move(e));
    inbox.clear();
    jobs.clear();
  }

  // The worker only carries answers across; the ad objects are touched on the main thread alone.
  void work() {
    // The lock is held for the whole loop except inside wait, so moving a job to the inbox and
    // removing it from `jobs` look like one step to the main thread.
    std::unique_lock guard(lock);
    while (true) {
      wake.wait(guard, [this] { return stop || !jobs.empty(); });
      // Stopping takes precedence over jobs still waiting; stop_worker collects those after the
      // join.
      if (stop) return;
      inbox.push_back(std::move(jobs.front()));
      jobs.pop_front();
      answered_on = std::this_thread::get_id();
      carried.notify_all();
    }
  }

  void hand_over(AdEvent event) {
    // Without a worker the event goes straight to the queue. As update calls dispatch after
    // answer_due_loads, it is still raised in the same frame.
    if (!worker.joinable()) {
      answered_on = std::this_thread::get_id();
      queue.push_back(std::move(event));
      return;
    }
    {
      const std::scoped_lock guard(lock);
      jobs.push_back(std::move(event));
    }
    wake.notify_one();
  }

  // Takes every due load out of `pending` and hands its answer over. No ad object changes here:
  // loaded flags and handlers wait for dispatch.
  void answer_due_loads() {
    const double t = now();
    std::vector<Pending> due;
    std::erase_if(pending, [&](Pending& p) {
      if (p.due > t + kTimeTolerance) return false;
      due.push_back(std::move(p));
      return true;
    });
    for (Pending& p : due) {
      // The behaviour is looked up when the load falls due, not when it began, so a set_answer
      // call made in between decides the outcome.
      const Behaviour& b = sdk.behaviour(p.kind);
      // A silent answer still removes the load from `pending`, but no event follows and the ad
      // stays unloaded.
      if (b.answer == Answer::silent || p.ad.expired()) continue;
      auto answer = std::move(p.answer);
      // The behaviour is captured by value, so a later set_answer cannot alter an answer already
      // on its way. The sender argument goes unused because `answer` carries its own weak pointer
      // and generation.
      hand_over({p.ad, [answer, b](AdObject&) { answer(b.answer, b.message); }});
    }
  }

  void dispatch() {
    {
      std::unique_lock guard(lock);
      // An empty `jobs` means that every event is already in the inbox, because the worker does
      // both moves under one lock. Without this wait an answer may arrive a frame or more later,
      // depending on thread timing.
      if (wait_for_worker && worker.joinable()) carried.wait(guard, [this] { return jobs.empty(); });
      for (AdEvent& e : inbox) queue.push_back(std::move(e));
      inbox.clear();
    }
    // Events that handlers cause wait for the next frame's dispatch.
    std::vector<AdEvent> now_due;
    // Swapping leaves `queue` empty, so handlers can post to it without disturbing the list being
    // walked.
    now_due.swap(queue);
    for (AdEvent& e : now_due) {
      // The locked pointer keeps the sender alive during its handlers, even if one of them drops
      // the game's last reference.
      if (const std::shared_ptr<AdObject> sender = e.sender.lock()) e.raise(*sender);
    }
  }

  [[nodiscard]] bool full_screen_showing() const {
    return (card && card->active_self()) || (video_view && video_view->active_self());
  }
};

// ---- The ad objects ----

namespace {

/// Load state every desktop ad keeps: a load in flight is identified by its generation, so a
/// newer load (or a destroy) makes an older answer moot.
template <class Interface>
class DesktopAd : public Interface, public std::enable_shared_from_this<DesktopAd<Interface>> {
 public:
  DesktopAd(std::shared_ptr<DesktopAdSdk::State> state, Kind kind) : state_(std::move(state)), kind_(kind) {}

 protected:
  // Checked before anything that reaches the SDK or its world, since both are out of reach once
  // the component is gone.
  [[nodiscard]] bool live() const { return state_->alive && !destroyed_; }

  void start_load() {
    // Cleared at once, so an ad that was ready stops being ready until the new answer arrives.
    loaded_ = false;
    // A newer load replaces the one in flight.
    std::erase_if(state_->pending, [this](const DesktopAdSdk::State::Pending& p) { return p.ad.lock().get() == this; });
    // Removing the pending entry does not catch an answer already handed over. If load 1 is on its
    // way when load 2 starts, its answer still carries generation 1, and answered drops it because
    // generation_ is now 2.
    const std::uint64_t generation = ++generation_;
    // shared_from_this needs the ad to be owned by a shared pointer already, so no load may start
    // from a constructor. The weak copy keeps the waiting load from prolonging the ad's life.
    std::weak_ptr<DesktopAd> self = this->shared_from_this();
    // The latency is read here, so a later change affects only loads started after it.
    state_->pending.push_back({self,
                               [self, generation](DesktopAdSdk::Answer answer, const std::string& message) {
                                 if (auto ad = self.lock()) ad->answered(generation, answer, message);
                               },
                               kind_, state_->now() + state_->sdk.latency});
  }

  void post(std::function<void(DesktopAd&)> raise) {
    state_->post(this->shared_from_this(), [raise = std::move(raise)](AdObject& sender) {
      auto& self = static_cast<DesktopAd&>(sender);
      // Tested when the event is raised, not when it is posted, so events still queued at the time
      // of destroy are never delivered.
      if (!self.destroyed_) raise(self);
    });
  }

  void answered(std::uint64_t generation, DesktopAdSdk::Answer answer, const std::string& message) {
    if (generation != generation_ || destroyed_) return;
    loaded_ = answer == DesktopAdSdk::Answer::fill;
    // The loaded flag and the view are brought up to date before the handlers run, so an on_loaded
    // handler can call show straight away.
    on_answer();
    if (loaded_) {
      this->on_loaded.invoke(*this, AdEventArgs{});
    } else {
      this->on_failed_to_load.invoke(*this, AdFailedToLoadEventArgs{message});
    }
  }

  // Lets a subclass react to an answer of either outcome before the game hears of it.
  virtual void on_answer() {}

  std::shared_ptr<DesktopAdSdk::State> state_;
  Kind kind_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::uint64_t generation_ = 0;
};

// A banner owns its view, which exists from creation but stays inactive. Load, show, hide and
// destroy only change flags and call refresh or remove the view, so the visible state follows from
// the flags, whatever the order of the calls.
class DesktopBanner final : public DesktopAd<BannerView> {
 public:
  DesktopBanner(std::shared_ptr<DesktopAdSdk::State> state, GameObject& view)
      : DesktopAd(std::move(state), Kind::banner), view_(&view) {}
  ~DesktopBanner() override { remove_view(); }
  DesktopBanner(const DesktopBanner&) = delete;
  DesktopBanner& operator=(const DesktopBanner&) = delete;

  // Must be called once after make_shared, because shared_from_this does not work in the
  // constructor. The view needs its Button by then. The listener holds the banner weakly, so the
  // button does not keep it alive.
  void connect() {
    std::weak_ptr<DesktopBanner> self = std::static_pointer_cast<DesktopBanner>(shared_from_this());
    view_->get_component<engine::Button>()->on_click.add(state_->sdk, [self] {
      if (auto banner = self.lock()) banner->pressed();
    });
  }

  void load(const AdRequest& /*request*/) override {
    if (!live()) return;
    // start_load has just cleared the loaded flag, so refresh hides a banner that was showing
    // until the new answer fills it.
    start_load();
    refresh();
  }
  void show() override {
    // Calling this before the ad is loaded is fine: the wish is remembered, and the view appears
    // when a load is filled.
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
  void refresh() {
    if (GameObject* v = view_.get()) v->set_active(loaded_ && !hidden_ && !destroyed_);
  }
  void remove_view() {
    // Uses the view's own world rather than the shared state's, because the destructor may run
    // after the SDK component is gone.
    if (GameObject* v = view_.get()) v->world().destroy(*v);
  }
  void pressed() {
    if (!live()) return;
    // All three events are queued together and raised in this order by a later dispatch. The
    // address is opened at once, and on_closed does not wait for the player to come back.
    post([](DesktopAd& b) { b.on_opening.invoke(b, AdEventArgs{}); });
    post([](DesktopAd& b) { b.on_leaving_application.invoke(b, AdEventArgs{}); });
    post([](DesktopAd& b) { b.on_closed.invoke(b, AdEventArgs{}); });
    state_->world().app().open_url(state_->sdk.house_ad_url);
  }

  engine::Ref<GameObject> view_;
  bool hidden_ = false;
};

// All interstitials share the one card built in awake; shown_interstitial records whose it is at
// the moment, and the card's buttons act on that ad.
class DesktopInterstitial final : public DesktopAd<InterstitialAd> {
 public:
  explicit DesktopInterstitial(std::shared_ptr<DesktopAdSdk::State> state)
      : DesktopAd(std::move(state), Kind::interstitial) {}

  void load(const AdRequest& /*request*/) override {
    if (live()) start_load();
  }
  [[nodiscard]] bool is_loaded() const override { return loaded_ && live(); }
  void show() override {
    // Comes before the readiness test because the log line below is reached through the SDK's
    // world.
    if (!state_->alive) return;
    if (!is_loaded() || state_->full_screen_showing()) {
      state_->world().log().info("Ads: the interstitial is not ready to be shown");
      return;
    }
    // One load is good for one showing; the game has to load again before the next.
    loaded_ = false;
    state_->shown_interstitial = std::static_pointer_cast<DesktopInterstitial>(shared_from_this());
    state_->card->set_active(true);
    post([](DesktopAd& a) { a.on_opening.invoke(a, AdEventArgs{}); });
  }
  void destroy() override {
    // Hides the card only if this ad is the one on it. No on_closed follows, as a destroyed ad
    // raises nothing.
    if (state_->alive && showing()) state_->card->set_active(false);
    destroyed_ = true;
  }

  // Does not check that this ad is showing; close_full_screen does so before calling it.
  void close() {
    state_->card->set_active(false);
    post([](DesktopAd& a) { a.on_closed.invoke(a, AdEventArgs{}); });
  }
  void install() {
    post([](DesktopAd& a) { a.on_leaving_application.invoke(a, AdEventArgs{}); });
    state_->world().app().open_url(state_->sdk.house_ad_url);
  }
  // Both tests are needed: the pointer still names this ad after the card has closed, and an
  // active card may belong to another interstitial.
  [[nodiscard]] bool showing() const {
    return state_->shown_interstitial.lock().get() == this && state_->card && state_->card->active_self();
  }
};

// The single reward video. update drives the countdown through play; the reward is earned when the
// time runs out, but the view stays up until close.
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
    // The time and the reward flag are reset before show_progress, which reads both; otherwise the
    // view would open with the last showing's text.
    left_ = state_->sdk.video_seconds;
    rewarded_ = false;
    state_->video_view->set_active(true);
    show_progress();
    post([](DesktopAd& v) { v.on_opening.invoke(v, AdEventArgs{}); });
    post([](DesktopAd& v) { static_cast<DesktopVideo&>(v).on_started.invoke(v, AdEventArgs{}); });
  }

  [[nodiscard]] bool showing() const { return state_->video_view && state_->video_view->active_self(); }
  [[nodiscard]] float left() const { return showing() ? left_ : 0.0F; }
  [[nodiscard]] const std::string& unit() const { return unit_; }

  // Does nothing once the reward is earned, so it is granted once per showing. A long frame is
  // clamped: 0.3 s left and a step of 0.5 s give 0, not -0.2.
  void play(float dt) {
    if (!showing() || rewarded_) return;
    left_ = std::max(0.0F, left_ - dt);
    // Runs before show_progress so that the text and the CLOSE label change in the same frame.
    if (left_ <= 0.0F) reward();
    show_progress();
  }
  void to_end() {
    if (!showing()) return;
    left_ = 0.0F;
    // The reward is posted before close posts its event, so the game hears on_rewarded first. If
    // the countdown had already granted it, no second one is given.
    if (!rewarded_) reward();
    close();
  }
  void install() {
    if (!showing()) return;
    post([](DesktopAd& v) { v.on_leaving_application.invoke(v, AdEventArgs{}); });
    state_->world().app().open_url(state_->sdk.house_ad_url);
  }
  // Closing before the countdown ends raises on_closed with no on_rewarded, which is how a skip
  // looks to the game.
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
    // The small floor avoids a division by zero when video_seconds is 0.
    const float total = std::max(state_->sdk.video_seconds, 1e-3F);
    // With 10 s in total and 2.5 s left the bar stands at 0.75, and the text, rounded up, reads 3
    // s.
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

// Valid from the end of awake until on_destroy, which resets the pointer. The cast holds because
// awake stores a DesktopVideo there.
DesktopVideo& video_of(DesktopAdSdk::State& state) { return static_cast<DesktopVideo&>(*state.video); }

std::optional<Kind> kind_named(std::string_view name) {
  if (name == "banner") return Kind::banner;
  if (name == "interstitial") return Kind::interstitial;
  if (name == "video") return Kind::video;
  return std::nullopt;
}

// Splits at runs of spaces and tabs, so "  fill   video " gives "fill" and "video". The results
// are views into `s` and must not outlive its text.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  while (true) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return out;
    s.remove_prefix(first);
    const auto end = s.find_first_of(" \t");
    out.push_back(s.substr(0, end));
    if (end == std::string_view::npos) return out;
    s.remove_prefix(end);
  }
}

/// The text after the first `n` words.
std::string_view after_words(std::string_view s, std::size_t n) {
  // Each round skips leading blanks and then one word. For "fail all  No network" and n = 2 the
  // result is "No network", with the message's inner spacing kept. Clamping to size() covers text
  // that runs out early, where the searches return npos.
  for (std::size_t i = 0; i < n; ++i) {
    s.remove_prefix(std::min(s.find_first_not_of(" \t"), s.size()));
    s.remove_prefix(std::min(s.find_first_of(" \t"), s.size()));
  }
  s.remove_prefix(std::min(s.find_first_not_of(" \t"), s.size()));
  return s;
}

/// Checks an "ad" command's arguments; `apply` (when given) carries it out.
std::optional<std::string> ad_command(std::string_view arguments, DesktopAdSdk* apply) {
  // Returns the problem, or nothing when the command is valid. The same checks serve both uses:
  // script_command passes no SDK to test a script's line, and run_command passes one to carry it
  // out.
  const std::vector<std::string_view> w = words(arguments);
  if (w.empty()) return "needs fill, fail, silent, latency, worker, watch or close";
  const std::string_view verb = w[0];
  if (verb == "watch" || verb == "close") {
    if (w.size() != 1) return std::string(verb) + " takes nothing more";
    if (apply == nullptr) return std::nullopt;
    if (verb == "watch") apply->watch_to_end();
    if (verb == "close") apply->close_full_screen();
    return std::nullopt;
  }
  if (verb == "latency") {
    // Stays negative unless a number is parsed. The test below also refuses infinity and NaN,
    // which would make a due time meaningless.
    float s = -1.0F;
    const bool number = w.size() == 2 && compat::from_chars(w[1].data(), w[1].data() + w[1].size(), s).ec == std::errc{};
    if (!number || !std::isfinite(s) || s < 0.0F) return "latency needs a time of 0 or more seconds";
    if (apply != nullptr) apply->latency = s;
    return std::nullopt;
  }
  if (verb == "worker") {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return "worker needs on or off";
    if (apply != nullptr) apply->set_worker_thread(w[1] == "on");
    return std::nullopt;
  }
  const bool answer = verb == "fill" || verb == "fail" || verb == "silent";
  if (!answer) return "unknown ad command " + engine::quoted_short_for_log(verb);
  if (w.size() < 2 || (w[1] != "all" && !kind_named(w[1]))) return std::string(verb) + " needs banner, interstitial, video or all";
  // Only "fail" may carry more words, since its message is handed to on_failed_to_load.
  if (verb != "fail" && w.size() > 2) return std::string(verb) + " takes only the kind";
  if (apply == nullptr) return std::nullopt;
  const DesktopAdSdk::Answer a = verb == "fill" ? DesktopAdSdk::Answer::fill
                                 : verb == "fail" ? DesktopAdSdk::Answer::fail
                                                  : DesktopAdSdk::Answer::silent;
  const std::string_view message = after_words(arguments, 2);
  const std::string text = message.empty() ? std::string("No fill") : std::string(message);
  for (const Kind k : {Kind::banner, Kind::interstitial, Kind::video}) {
    // kind_named gives no value for "all", so that word is tested separately and matches each of
    // the three kinds.
    if (w[1] == "all" || kind_named(w[1]) == k) apply->set_answer(k, a, text);
  }
  return std::nullopt;
}

}  // namespace

// ---- DesktopAdSdk ----

DesktopAdSdk::DesktopAdSdk() = default;
DesktopAdSdk::~DesktopAdSdk() = default;

DesktopAdSdk& DesktopAdSdk::install(engine::World& world) {
  // A second call in the same world returns the SDK already there instead of building another set
  // of views.
  if (auto* existing = world.published<DesktopAdSdk>()) return *existing;
  GameObject& object = world.create_object("AdSdk");
  // Keeps the SDK, its views and its loads across scene changes.
  world.dont_destroy_on_load(object);
  return object.add_component<DesktopAdSdk>();
}

engine::ScriptCommand DesktopAdSdk::script_command() {
  return {"ad", [](std::string_view arguments) -> std::optional<std::string> {
            if (auto problem = ad_command(arguments, nullptr)) return "\"ad\": " + *problem;
            return std::nullopt;
          }};
}

void DesktopAdSdk::awake() {
  // Comes first, because the views, the listeners and the video below all use the state.
  state_ = std::make_shared<State>(*this);
  world().publish<AdSdk>(*this);
  // Published a second time under its own type, which is what install looks up; the line above
  // offers it as the general AdSdk.
  world().publish(*this);
  engine::World& w = world();
  auto& canvas = game_object().add_component<engine::Canvas>();
  canvas.sort_order = kSortOrder;
  state_->banners = ui_child(w, game_object(), "AdBanners", Vec2{0.0F}, Vec2{1.0F});

  GameObject& card = ui_child(w, game_object(), "AdInterstitial", Vec2{0.0F}, Vec2{1.0F});
  add_image(card, kShade, true);
  GameObject& body = ui_box(w, card, "AdInterstitialCard", Vec2{0.5F}, {760.0F, 440.0F});
  add_image(body, kCard, true);
  add_image(ui_box(w, body, "AdInterstitialArt", {0.5F, 1.0F}, {760.0F, 180.0F}, Vec2{0.0F}, {0.5F, 1.0F}), kBannerColor,
        false);
  write(ui_box(w, body, "AdInterstitialTitle", {0.5F, 1.0F}, {700.0F, 90.0F}, {0.0F, -45.0F}, {0.5F, 1.0F}),
        "MARROWDALE", 64.0F, kGold);
  write(ui_box(w, body, "AdInterstitialLine", {0.5F, 0.5F}, {700.0F, 60.0F}, {0.0F, -10.0F}),
        "The new adventure from Pallomar. Free on Google Play.", 24.0F, kWhite);
  button(w, body, "AdInterstitialInstall", "INSTALL", {0.5F, 0.0F}, {300.0F, 80.0F}, {0.0F, 70.0F}, kButton)
      .on_click.add(*this, [this] {
        // The ad may have been released while its card was up, in which case the press does
        // nothing.
        if (auto shown = std::static_pointer_cast<DesktopInterstitial>(state_->shown_interstitial.lock())) shown->install();
      });
  button(w, body, "AdInterstitialClose", "X", {1.0F, 1.0F}, {56.0F, 56.0F}, {-34.0F, -34.0F}, kQuiet)
      .on_click.add(*this, [this] { close_full_screen(); });
  card.set_active(false);
  state_->card = card;

  GameObject& video = ui_child(w, game_object(), "AdRewardVideo", Vec2{0.0F}, Vec2{1.0F});
  add_image(video, kBlack, true);
  write(ui_box(w, video, "AdRewardVideoTitle", {0.5F, 0.5F}, {900.0F, 100.0F}, {0.0F, 90.0F}), "MARROWDALE", 72.0F,
        kGold);
  write(ui_box(w, video, "AdRewardVideoLine", {0.5F, 0.5F}, {900.0F, 50.0F}, {0.0F, 20.0F}),
        "Watch to the end to earn your reward", 26.0F, kPale);
  state_->countdown =
      &write(ui_box(w, video, "AdRewardVideoCountdown", {1.0F, 1.0F}, {300.0F, 50.0F}, {-30.0F, -30.0F}, {1.0F, 1.0F}),
             "", 26.0F, kWhite, engine::TextAlignment::middle_right);
  GameObject& track = ui_child(w, video, "AdRewardVideoTrack", {0.0F, 0.0F}, {1.0F, 0.0F}, {0.0F, 0.0F}, {0.0F, 10.0F});
  add_image(track, kQuiet, false);
  engine::Image& bar = add_image(ui_child(w, track, "AdRewardVideoProgress", Vec2{0.0F}, Vec2{1.0F}), kGold, false);
  // Makes the bar grow sideways as show_progress raises the fill amount.
  bar.fill_method = engine::FillMethod::horizontal;
  state_->progress = &bar;
  engine::Button& close = button(w, video, "AdRewardVideoClose", "SKIP", {0.0F, 1.0F}, {140.0F, 56.0F},
                                 {100.0F, -58.0F}, kQuiet);
  close.on_click.add(*this, [this] { close_full_screen(); });
  state_->video_close = close.game_object().get_component<engine::Text>();
  button(w, video, "AdRewardVideoInstall", "INSTALL", {0.5F, 0.0F}, {300.0F, 80.0F}, {0.0F, 120.0F}, kButton)
      .on_click.add(*this, [this] { video_of(*state_).install(); });
  video.set_active(false);
  state_->video_view = video;
  // Made last and kept until on_destroy, so there is one reward video for the SDK's whole life.
  state_->video = std::make_shared<DesktopVideo>(state_);
}

// The order matters. Commands run first so that they affect answers falling due in this frame; due
// loads and the countdown then post their events, and dispatch comes last to raise them in the
// same frame.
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
  // There is no state if awake never ran.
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
  engine::World& w = world();
  const Vec2 anchor = anchor_of(position);
  GameObject* view = nullptr;
  if (size.smart) {
    // A smart banner spans the full width, and only the vertical part of the position counts. The
    // offsets keep it on screen: -50 to 0 at the top, 0 to 50 at the bottom and -25 to 25 in the
    // middle.
    const float top = anchor.y >= 1.0F ? 1.0F : (anchor.y <= 0.0F ? 0.0F : 0.5F);
    const float low = -kSmartBannerHeight * top;
    view = &ui_child(w, *state_->banners, "AdBanner", {0.0F, top}, {1.0F, top}, {0.0F, low}, {0.0F, low + kSmartBannerHeight});
  } else {
    const Vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
    view = &ui_box(w, *state_->banners, "AdBanner", anchor, extent, Vec2{0.0F}, anchor);
  }
  const float height = size.smart ? kSmartBannerHeight : static_cast<float>(size.height);
  fill_house_ad(w, *view, height);
  // An advert: the arrows reach it, but no screen opens with the focus on it.
  view->add_component<engine::Button>().auto_focus = false;
  // Stays hidden until a load is filled; see DesktopBanner::refresh.
  view->set_active(false);
  auto banner = std::make_shared<DesktopBanner>(state_, *view);
  banner->connect();
  return banner;
}

std::shared_ptr<BannerView> DesktopAdSdk::create_banner(std::string ad_unit_id, AdSize size, int x, int y) {
  banner_unit_ = std::move(ad_unit_id);
  engine::World& w = world();
  const Vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
  // x and y count from the top-left corner with y growing downwards, so y is negated for the
  // canvas, where up is positive.
  GameObject& view = ui_box(w, *state_->banners, "AdBanner", {0.0F, 1.0F}, extent,
                         {static_cast<float>(x), -static_cast<float>(y)}, {0.0F, 1.0F});
  fill_house_ad(w, view, extent.y);
  // An advert, as above.
  view.add_component<engine::Button>().auto_focus = false;
  view.set_active(false);
  auto banner = std::make_shared<DesktopBanner>(state_, view);
  banner->connect();
  return banner;
}

std::shared_ptr<InterstitialAd> DesktopAdSdk::create_interstitial(std::string ad_unit_id) {
  interstitial_unit_ = std::move(ad_unit_id);
  return std::make_shared<DesktopInterstitial>(state_);
}

std::shared_ptr<RewardBasedVideoAd> DesktopAdSdk::reward_based_video() { return state_->video; }

void DesktopAdSdk::set_answer(Kind kind, Answer answer, std::string message) {
  // Indexed by the kind's value. The new answer also applies to loads already in flight that are
  // not yet due.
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
    // Answers the worker had not passed on move to the queue and are raised by the next dispatch.
    state_->stop_worker();
  }
}

std::optional<std::string> DesktopAdSdk::run_command(std::string_view line) {
  std::string_view arguments = line;
  // The prefix is optional: "ad fill all" and "fill all" do the same, as the blank left behind is
  // skipped when the words are split.
  if (arguments.starts_with("ad")) arguments.remove_prefix(2);
  return ad_command(arguments, this);
}

void DesktopAdSdk::watch_to_end() { video_of(*state_).to_end(); }

// Closes whichever full-screen ad is up. With neither showing it does nothing, because the video's
// close checks for itself.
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
// Counts only loads not yet due; an answer already handed over but not yet raised is no longer
// included.
int DesktopAdSdk::loads_in_flight() const { return static_cast<int>(state_->pending.size()); }

std::thread::id DesktopAdSdk::answer_thread() const {
  // The worker writes this field under the same lock.
  const std::scoped_lock guard(state_->lock);
  return state_->answered_on;
}

}  // namespace platform
