// The mirror water and the render distances in the real city at 1280 x 720, windowed (under
// xvfb-run with LIBGL_ALWAYS_SOFTWARE=1, llvmpipe draws). Each benchmark reports ms per frame and
// `per_empty`, its time over an empty frame (clear and swap) measured in the same run.
//
//   BM_CityHarbour/0   an empty frame
//   BM_CityHarbour/1   the harbour in flight, the mirror on
//   BM_CityHarbour/2   the same, reflections switched off with the overlay's toggle (the mirror's
//                      camera, once made, keeps drawing its stale reflection)
//   BM_CityHarbour/3   the same, the mirror component disabled (no reflection camera at all)
//   BM_CityStreets/0   flight over the streets, the flight view's render distances cleared
//   BM_CityStreets/1   the same with the city's render distances (trees, lamps, props)
// Counters: draw_calls and instances of one frame, cameras drawn.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "content/scenes/city_scene.h"
#include "engine/backend/windowed.h"
#include "engine/core/game_object.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "engine/render/camera.h"
#include "gameplay/canvas_handler.h"
#include "play_from_menu.h"
#include "render/mirror_reflection.h"

namespace {

using engine::World;
namespace backend = engine::backend;
using Clock = std::chrono::steady_clock;

constexpr int kTimedFrames = 30;

std::unique_ptr<backend::WindowedRuntime> open_window(benchmark::State& state, World& world) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no X display: run under xvfb-run");
    return nullptr;
  }
  backend::WindowedOptions options;
  options.vsync = false;
  options.hidden = true;
  auto runtime = backend::WindowedRuntime::open(world, options);
  if (!runtime) state.SkipWithError("no OpenGL 3.3 window");
  return runtime;
}

double frame_ms(backend::WindowedRuntime& runtime, float dt) {
  const auto start = Clock::now();
  for (int i = 0; i < kTimedFrames; ++i) runtime.frame(dt);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kTimedFrames;
}

/// An empty frame of a window of the same size, measured once per run.
double empty_frame_ms(benchmark::State& state) {
  static const double ms = [&] {
    World world;
    const auto runtime = open_window(state, world);
    if (!runtime) return 0.0;
    runtime->frame(world.time().fixed_delta_time());
    return frame_ms(*runtime, world.time().fixed_delta_time());
  }();
  return ms;
}

/// Flies the free helicopter as a player would: from marker `marker` (1-based) with the throttle
/// held `climb` seconds, then the keys held for their seconds one after another.
void fly(World& world, backend::WindowedRuntime& runtime, int marker, float climb,
         std::initializer_list<std::pair<engine::Key, float>> keys) {
  world.store().set_int("LastMissionplayed", marker - 1);
  auto owned = std::make_unique<engine::ManualInputBackend>();
  engine::ManualInputBackend& input = *owned;
  world.input().set_backend(std::move(owned));
  const float dt = world.time().fixed_delta_time();
  canvas_handler* ui = &bench::play_from_menu(world, [&] { runtime.frame(dt); });
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt); ++i) runtime.frame(dt);
  };
  run(3.5F);
  ui->Controls->SpeedUpClick(true);
  run(climb);
  ui->Controls->SpeedUpClick(false);
  for (const auto& [key, seconds] : keys) {
    input.state.set_key(key, true);
    run(seconds);
    input.state.set_key(key, false);
  }
  run(1.0F);
}

void report(benchmark::State& state, const backend::WindowedRuntime& runtime, double ms, double empty) {
  const backend::RenderStats stats = runtime.last_frame_stats();
  state.counters["ms"] = ms;
  state.counters["per_empty"] = empty > 0.0 ? ms / empty : 0.0;
  state.counters["cameras"] = stats.cameras;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["instances"] = stats.instances;
}

/// The city scene loaded into `world`; false (and the benchmark skipped) when the content fails.
bool load_city(benchmark::State& state, World& world) {
  const content::Loaded<int> city = content::register_city_scene(world.scenes(), ROTORCITY_SOURCE_ASSETS);
  if (!city) {
    state.SkipWithError(city.error().c_str());
    return false;
  }
  world.scenes().load_now(city.value());
  return true;
}

void BM_CityHarbour(benchmark::State& state) {
  const double empty = empty_frame_ms(state);
  const auto variant = state.range(0);
  World world;
  if (variant > 0 && !load_city(state, world)) return;
  const auto runtime = open_window(state, world);
  if (!runtime) return;
  const float dt = world.time().fixed_delta_time();
  if (variant > 0) {
    // Aside of the marker's start trigger, out over the water from the quay, then along it: the
    // quay, the warehouses, the beacon and the helicopter's own reflection in view.
    fly(world, *runtime, 8, 2.0F, {{engine::Key::right, 3.0F}, {engine::Key::w, 5.0F}, {engine::Key::q, 6.0F}});
    auto* mirror = MirrorReflection::instance(world);
    if (variant == 2) mirror->enableMirrorReflection = false;
    if (variant == 3) mirror->set_enabled(false);
    runtime->frame(dt);
  }
  double ms = 0.0;
  for (auto _ : state) ms = frame_ms(*runtime, dt);
  report(state, *runtime, ms, empty);
}
BENCHMARK(BM_CityHarbour)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CityStreets(benchmark::State& state) {
  const double empty = empty_frame_ms(state);
  World world;
  if (!load_city(state, world)) return;
  const auto runtime = open_window(state, world);
  if (!runtime) return;
  // Up over the streets from the first marker: trees, lamps and roof units reach to the haze.
  fly(world, *runtime, 1, 7.0F, {{engine::Key::w, 2.0F}});
  auto* view = world.find("FlightView")->get_component<engine::Camera>();
  if (state.range(0) == 0) view->set_layer_cull_distances({});
  const float dt = world.time().fixed_delta_time();
  double ms = 0.0;
  for (auto _ : state) ms = frame_ms(*runtime, dt);
  report(state, *runtime, ms, empty);
}
BENCHMARK(BM_CityStreets)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
