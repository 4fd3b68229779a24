// The desktop advertising SDK's answers (see desktop_ad_sdk.h): loads that are due answer as
// their kind is set to, handed over to the worker thread when it runs (or queued at once), and
// the once-per-frame dispatch raises the queued events on the main thread.

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop_ad_state.h"

namespace platform {
namespace {

// Frame times add up float steps: an answer due at 0.5 s must come in the frame at 0.49999.
constexpr double kTimeTolerance = 1e-4;

}  // namespace

void DesktopAdSdk::State::start_worker() {
  if (worker.joinable()) return;
  stop = false;
  worker = std::thread([this] { work(); });
}

void DesktopAdSdk::State::stop_worker() {
  {
    const std::scoped_lock guard(lock);
    stop = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
  // Answers the worker had not carried over yet are not lost: the main thread delivers them.
  const std::scoped_lock guard(lock);
  for (AdEvent& e : inbox) queue.push_back(std::move(e));
  for (AdEvent& e : jobs) queue.push_back(std::move(e));
  inbox.clear();
  jobs.clear();
}

// The worker only carries answers across; the ad objects are touched on the main thread alone.
void DesktopAdSdk::State::work() {
  std::unique_lock guard(lock);
  while (true) {
    wake.wait(guard, [this] { return stop || !jobs.empty(); });
    if (stop) return;
    inbox.push_back(std::move(jobs.front()));
    jobs.pop_front();
    answered_on = std::this_thread::get_id();
    carried.notify_all();
  }
}

void DesktopAdSdk::State::hand_over(AdEvent event) {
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

void DesktopAdSdk::State::answer_due_loads() {
  const double t = now();
  std::vector<Pending> due;
  std::erase_if(pending, [&](Pending& p) {
    if (p.due > t + kTimeTolerance) return false;
    due.push_back(std::move(p));
    return true;
  });
  for (Pending& p : due) {
    const Behaviour& b = sdk.behaviour(p.kind);
    if (b.answer == Answer::silent || p.ad.expired()) continue;
    auto answer = std::move(p.answer);
    hand_over({p.ad, [answer, b](AdObject&) { answer(b.answer, b.message); }});
  }
}

void DesktopAdSdk::State::dispatch() {
  {
    std::unique_lock guard(lock);
    if (wait_for_worker && worker.joinable()) carried.wait(guard, [this] { return jobs.empty(); });
    for (AdEvent& e : inbox) queue.push_back(std::move(e));
    inbox.clear();
  }
  // Events that handlers cause wait for the next frame's dispatch.
  std::vector<AdEvent> now_due;
  now_due.swap(queue);
  for (AdEvent& e : now_due) {
    if (const std::shared_ptr<AdObject> sender = e.sender.lock()) e.raise(*sender);
  }
}

}  // namespace platform
