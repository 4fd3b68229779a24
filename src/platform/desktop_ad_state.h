#pragma once
// Inside the desktop advertising SDK, shared by its files (see desktop_ad_sdk.h): the state every
// ad object holds on to — loads in flight, the event queue, the views the ads show in and the
// worker thread's hand-over. Its views are built in desktop_ad_views.cpp, its answers and
// dispatch are in desktop_ad_worker.cpp.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_widgets.h"
#include "platform/desktop_ad_sdk.h"

namespace platform {

/// One queued event: raised on `sender` unless it is gone by the dispatch.
struct AdEvent {
  std::weak_ptr<AdObject> sender;
  std::function<void(AdObject&)> raise;
};

struct DesktopAdSdk::State {
  struct Pending {
    std::weak_ptr<AdObject> ad;
    std::function<void(Answer, const std::string&)> answer;
    Kind kind = Kind::banner;
    double due = 0.0;
  };

  DesktopAdSdk& sdk;
  /// Holds the banners, beneath the full-screen ads.
  engine::Ref<engine::GameObject> banners;
  /// False once the SDK's component is gone: ad objects that outlive it then do nothing.
  bool alive = true;
  std::vector<Pending> pending;
  std::vector<AdEvent> queue;
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::GameObject> video_view;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Image> progress;
  engine::Ref<engine::Text> video_close;
  /// The application's reward video (it holds this state too; see on_destroy).
  std::shared_ptr<RewardBasedVideoAd> video;
  std::weak_ptr<InterstitialAd> shown_interstitial;

  // The worker thread's hand-over: jobs in, events out, both under the lock.
  std::mutex lock;
  std::condition_variable wake;
  /// The worker has carried a job over.
  std::condition_variable carried;
  std::deque<AdEvent> jobs;
  std::vector<AdEvent> inbox;
  std::thread::id answered_on;
  bool stop = false;
  std::thread worker;
  /// Each dispatch first waits until the worker has carried over every job handed to it.
  bool wait_for_worker = false;

  explicit State(DesktopAdSdk& s) : sdk(s) {}
  ~State() { stop_worker(); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  [[nodiscard]] engine::World& world() const { return sdk.world(); }
  [[nodiscard]] double now() const { return world().time().unscaled_time(); }

  void post(const std::shared_ptr<AdObject>& sender, std::function<void(AdObject&)> raise) {
    queue.push_back({sender, std::move(raise)});
  }

  [[nodiscard]] bool full_screen_showing() const {
    return (card && card->active_self()) || (video_view && video_view->active_self());
  }

  // ---- Views (desktop_ad_views.cpp) ----
  /// The SDK's canvas, the banners' holder, the interstitial card and the reward video's view.
  void build_views();
  /// A hidden banner view of the house ad at a standard position, or at `x`, `y` from the top left.
  engine::GameObject& banner_view(AdSize size, AdPosition position);
  engine::GameObject& banner_view(AdSize size, int x, int y);

  // ---- Answers and the worker thread (desktop_ad_worker.cpp) ----
  void start_worker();
  void stop_worker();
  void hand_over(AdEvent event);
  void answer_due_loads();
  void dispatch();
  void work();
};

}  // namespace platform
