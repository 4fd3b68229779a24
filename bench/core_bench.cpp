// Frame cost of pending timers, suspended routines and idle components, each beside an empty
// frame of the same world set-up. Compare the pairs: loaded / empty.

#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::World;

struct Idle final : Component {};

engine::Routine sleeper() { co_await engine::WaitSeconds{1.0e6F}; }

constexpr int kCount = 10'000;
constexpr int kIdleCount = 5'000;

void BM_EmptyFrame(benchmark::State& state) {
  World w;
  w.create_object("host").add_component<Idle>();
  for (auto _ : state) w.step_frame(0.02F);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithPendingTimersAndRoutines(benchmark::State& state) {
  World w;
  auto& host = w.create_object("host").add_component<Idle>();
  for (int i = 0; i < kCount; ++i) {
    host.invoke("t" + std::to_string(i), 1.0e6F + static_cast<float>(i), [] {});
    host.start_routine(sleeper());
  }
  for (auto _ : state) w.step_frame(0.02F);
}
BENCHMARK(BM_FrameWithPendingTimersAndRoutines);

void BM_FrameWithIdleComponents(benchmark::State& state) {
  World w;
  w.create_object("host").add_component<Idle>();
  for (int i = 0; i < kIdleCount; ++i) w.create_object().add_component<Idle>();
  for (auto _ : state) w.step_frame(0.02F);
}
BENCHMARK(BM_FrameWithIdleComponents);

}  // namespace
