#pragma once
// The desktop advertising SDK: behaves like the mobile one and is what tests drive. It serves
// house ads of the publisher's sibling game instead of network ads:
//   - a load answers after `latency` seconds of unscaled time (so it also runs while the game is
//     paused) with a fill, a failure with a message, or no answer at all, as set per kind;
//   - a banner is drawn in its rectangle once loaded and not hidden; pressing it "leaves the
//     application" to the sibling game's store page;
//   - an interstitial is a full-screen card with an install control and a close control;
//   - the reward video is a full-screen countdown of `video_seconds`; watched to the end it
//     rewards, closed early it does not.
// Events wait in a queue that `update` dispatches once per frame on the main thread (see
// ad_sdk.h). In worker-thread mode the answers are produced on a thread of the SDK's own and
// handed over to that queue under a lock, as a real SDK's callbacks come from its threads;
// headless runs wait for that hand-over at each dispatch, so their replays are exact.
//
// The SDK lives on an object "AdSdk" that survives scene loads, with the canvas its ads are drawn
// on (sort order 1000, above the game's screens). Its controls by name, for scripts and tests:
//   AdBanner                 a banner (press: the store page)
//   AdInterstitialInstall    the card's install control (leaves the application)
//   AdInterstitialClose      closes the card
//   AdRewardVideoInstall     the video's install control (leaves the application)
//   AdRewardVideoClose       closes the video (early: no reward)
//
// Script commands (headless runs; see input_script.h), KIND is banner, interstitial, video or all:
//   ad fill KIND             loads of KIND fill (the default)
//   ad fail KIND [MESSAGE]   loads of KIND fail with MESSAGE (default "No fill")
//   ad silent KIND           loads of KIND never answer
//   ad latency S             loads answer after S seconds
//   ad worker on|off         answers come from the worker thread, or from the main thread
//   ad watch                 the video on screen plays to its end and closes
//   ad close                 the full-screen ad on screen closes now
//
// The SDK is split by topic over several files, in this order:
//   desktop_ad_sdk.cpp       life cycle, the AdSdk calls, the per-frame update, what tests set and ask
//   desktop_ad_state.h       (inside) the state the ad objects share: loads in flight, the event
//                            queue, the views, the worker thread's hand-over
//   desktop_ad_objects.h     (inside) banner, interstitial and reward video with their load state
//   desktop_ad_views.cpp     the house-ad art, the banners' views, the interstitial card and the
//                            reward video's countdown, built at awake
//   desktop_ad_worker.cpp    answers that are due, the worker thread's hand-over, the dispatch
//   desktop_ad_commands.cpp  the script's "ad ..." commands

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/component.h"
#include "engine/input/input_script.h"
#include "platform/ad_sdk.h"

namespace engine {
class World;
}

namespace platform {

class DesktopAdSdk final : public engine::Component, public AdSdk {
 public:
  enum class Kind : std::uint8_t { banner, interstitial, video };
  enum class Answer : std::uint8_t { fill, fail, silent };
  struct Behaviour {
    Answer answer = Answer::fill;
    std::string message = "No fill";
  };

  /// Unscaled seconds from a load to its answer.
  float latency = 0.5F;
  /// Length of a reward video in unscaled seconds.
  float video_seconds = 15.0F;
  /// The store page that the house ads open.
  std::string house_ad_url = "https://play.google.com/store/apps/details?id=com.pallomar.marrowdale";

  DesktopAdSdk();
  ~DesktopAdSdk() override;

  /// Creates the SDK on its own object that survives scene loads, unless the world has one.
  static DesktopAdSdk& install(engine::World& world);
  /// The "ad" command for script parsing.
  [[nodiscard]] static engine::ScriptCommand script_command();

  // ---- Behaviour, for tests and scripts ----
  void set_answer(Kind kind, Answer answer, std::string message = "No fill");
  [[nodiscard]] const Behaviour& behaviour(Kind kind) const { return behaviour_[static_cast<std::size_t>(kind)]; }
  void set_worker_thread(bool on);
  /// Headless runs: each frame's dispatch first waits for the worker to carry over every answer
  /// handed to it, so an answer arrives at the frame the run's own clock makes it due, whatever
  /// the machine's speed, as it does without the worker.
  void set_wait_for_worker(bool on);
  /// Runs one "ad ..." line; returns what is wrong with it, or nothing.
  std::optional<std::string> run_command(std::string_view line);
  /// The video on screen plays to its end (rewarded) and closes.
  void watch_to_end();
  /// The full-screen ad on screen closes now; a video closed early earns nothing.
  void close_full_screen() override;

  // ---- What happened, for tests ----
  [[nodiscard]] int initializations() const { return initializations_; }
  [[nodiscard]] const std::string& app_id() const { return app_id_; }
  [[nodiscard]] bool interstitial_showing() const;
  [[nodiscard]] bool video_showing() const;
  /// Unscaled seconds left of the video on screen.
  [[nodiscard]] float video_seconds_left() const;
  /// The ad units of the last banner and interstitial created and of the last reward-video load.
  [[nodiscard]] const std::string& banner_ad_unit() const { return banner_unit_; }
  [[nodiscard]] const std::string& interstitial_ad_unit() const { return interstitial_unit_; }
  [[nodiscard]] const std::string& video_ad_unit() const;
  /// Loads waiting for their answer.
  [[nodiscard]] int loads_in_flight() const;
  /// The thread that produced the last answer.
  [[nodiscard]] std::thread::id answer_thread() const;

  // ---- AdSdk ----
  void initialize(std::string_view app_id) override;
  std::shared_ptr<BannerView> create_banner(std::string ad_unit_id, AdSize size, AdPosition position) override;
  std::shared_ptr<BannerView> create_banner(std::string ad_unit_id, AdSize size, int x, int y) override;
  std::shared_ptr<InterstitialAd> create_interstitial(std::string ad_unit_id) override;
  [[nodiscard]] std::shared_ptr<RewardBasedVideoAd> reward_based_video() override;
  [[nodiscard]] bool full_screen_showing() const override;

  // ---- Hooks ----
  void awake() override;
  /// Script commands, answers that are due, the video's countdown, then the dispatch.
  void update() override;
  void on_destroy() override;

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::array<Behaviour, 3> behaviour_{};
  std::string app_id_;
  std::string banner_unit_;
  std::string interstitial_unit_;
  int initializations_ = 0;
};

}  // namespace platform
