// Windowed frame cost at 1280 x 720: the render test scene, and that scene with a block of 100
// buildings, each beside an empty frame (clear and swap) of the same window. Compare
// scene / empty. Needs an X display; in CI or a terminal run it under
//   xvfb-run -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null ...
// The counters give the draw calls of one frame (cameras, then UI) and the mesh instances drawn.
//
// The graphics presets: the city frame in flight on the low and on the high preset, beside an
// empty frame, timed in the same run, round after round: low_ratio and high_ratio are each
// preset's frame over the empty one, low_over_high the low frame over the high one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/scenes/city_scene.h"
#include "testbed/render_test_scene.h"
#include "engine/backend/windowed.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "flight/player_settings.h"
#include "gameplay/canvas_handler.h"
#include "play_from_menu.h"

namespace {

using engine::World;
namespace backend = engine::backend;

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

void add_city_block(World& world) {
  const std::array<engine::Vec4, 4> colors{engine::Vec4{0.8F, 0.75F, 0.7F, 1.0F}, engine::Vec4{0.6F, 0.62F, 0.7F, 1.0F},
                                           engine::Vec4{0.75F, 0.6F, 0.5F, 1.0F}, engine::Vec4{0.9F, 0.9F, 0.85F, 1.0F}};
  const auto box = std::make_shared<engine::Mesh>(engine::MeshKind::box);
  for (int i = 0; i < 100; ++i) {
    engine::GameObject& o = world.create_object("Building " + std::to_string(i));
    const float height = 3.0F + static_cast<float>((i * 7) % 11);
    o.transform().set_position({-30.0F + 6.0F * static_cast<float>(i % 10), height * 0.5F, 20.0F + 6.0F * static_cast<float>(i / 10)});
    o.transform().set_local_scale({4.0F, height, 4.0F});
    o.add_component<engine::MeshFilter>(box);
    auto material = std::make_shared<engine::Material>("Standard");
    material->set_color(colors[static_cast<std::size_t>(i) % colors.size()]);
    o.add_component<engine::MeshRenderer>(material);
  }
}

void run_frames(benchmark::State& state, World& world) {
  const auto runtime = open_window(state, world);
  if (!runtime) return;
  const float dt = world.time().fixed_delta_time();
  runtime->frame(dt);
  for (auto _ : state) runtime->frame(dt);
  const backend::RenderStats stats = runtime->last_frame_stats();
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["ui_draw_calls"] = stats.ui_draw_calls;
  state.counters["instances"] = stats.instances;
}

void BM_WindowEmptyFrame(benchmark::State& state) {
  World world;
  run_frames(state, world);
}
BENCHMARK(BM_WindowEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_WindowRenderTestScene(benchmark::State& state) {
  World world;
  world.scenes().add(std::string(testbed::render_test::kSceneName), testbed::render_test::build_scene);
  world.scenes().load_now(0);
  run_frames(state, world);
}
BENCHMARK(BM_WindowRenderTestScene)->Unit(benchmark::kMillisecond);

void BM_WindowRenderTestSceneWithCityBlock(benchmark::State& state) {
  World world;
  world.scenes().add(std::string(testbed::render_test::kSceneName), [](World& w) {
    testbed::render_test::build_scene(w);
    add_city_block(w);
  });
  world.scenes().load_now(0);
  run_frames(state, world);
}
BENCHMARK(BM_WindowRenderTestSceneWithCityBlock)->Unit(benchmark::kMillisecond);

// The real city in flight: the free helicopter 4 s into a climb over the streets, with the flight
// display and minimap on screen.
void BM_WindowCityInFlight(benchmark::State& state) {
  World world;
  const content::Loaded<int> city = content::register_city_scene(world.scenes(), ROTORCITY_SOURCE_ASSETS);
  if (!city) {
    state.SkipWithError(city.error().c_str());
    return;
  }
  world.scenes().load_now(city.value());
  const auto runtime = open_window(state, world);
  if (!runtime) return;
  const float dt = world.time().fixed_delta_time();
  canvas_handler* ui = &bench::play_from_menu(world, [&] { runtime->frame(dt); });
  ui->Controls->SpeedUpClick(true);
  for (int i = 0; i < 360; ++i) runtime->frame(dt);
  for (auto _ : state) runtime->frame(dt);
  const backend::RenderStats stats = runtime->last_frame_stats();
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["ui_draw_calls"] = stats.ui_draw_calls;
  state.counters["instances"] = stats.instances;
}
BENCHMARK(BM_WindowCityInFlight)->Unit(benchmark::kMillisecond);

// ---- Graphics presets ----

using Clock = std::chrono::steady_clock;

constexpr int kTimedFrames = 20;
// A new window uploads every mesh and texture again, and a preset change remakes the reflection:
// untimed frames first.
constexpr int kSettleFrames = 3;

/// Seconds per frame over `frames` frames.
double time_frames(backend::WindowedRuntime& runtime, const World& world, int frames) {
  const float dt = world.time().fixed_delta_time();
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) runtime.frame(dt);
  return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

struct PresetFrame {
  double seconds = 0.0;
  backend::RenderStats stats;
};

PresetFrame time_preset(backend::WindowedRuntime& runtime, World& world, GraphicsPreset preset) {
  PlayerSettings::of(world).set(Setting::graphics, static_cast<int>(preset));
  time_frames(runtime, world, kSettleFrames);
  return {time_frames(runtime, world, kTimedFrames), runtime.last_frame_stats()};
}

// The view of BM_WindowCityInFlight, held still (time scale 0) so both presets draw the same frame.
void BM_WindowCityLowAndHighPresetVsEmptyFrame(benchmark::State& state) {
  World city;
  const content::Loaded<int> index = content::register_city_scene(city.scenes(), ROTORCITY_SOURCE_ASSETS);
  if (!index) {
    state.SkipWithError(index.error().c_str());
    return;
  }
  city.scenes().load_now(index.value());
  canvas_handler* ui = &bench::play_from_menu(city, [&city] { city.step_frame(city.time().fixed_delta_time()); });
  ui->Controls->SpeedUpClick(true);
  city.run_physics_steps(360);
  city.time().set_time_scale(0.0F);
  World empty;
  double empty_total = 0.0;
  PresetFrame low;
  PresetFrame high;
  for (auto _ : state) {
    {
      const auto runtime = open_window(state, empty);
      if (!runtime) return;
      time_frames(*runtime, empty, kSettleFrames);
      empty_total += time_frames(*runtime, empty, kTimedFrames);
    }
    const auto runtime = open_window(state, city);
    if (!runtime) return;
    const PresetFrame h = time_preset(*runtime, city, GraphicsPreset::high);
    const PresetFrame l = time_preset(*runtime, city, GraphicsPreset::low);
    high = {high.seconds + h.seconds, h.stats};
    low = {low.seconds + l.seconds, l.stats};
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["empty_ms"] = empty_total / n * 1e3;
  state.counters["low_ms"] = low.seconds / n * 1e3;
  state.counters["high_ms"] = high.seconds / n * 1e3;
  state.counters["low_ratio"] = low.seconds / empty_total;
  state.counters["high_ratio"] = high.seconds / empty_total;
  // The empty frame is short and swings most on a busy machine; this one holds steadier.
  state.counters["low_over_high"] = low.seconds / high.seconds;
  state.counters["low_draw_calls"] = low.stats.draw_calls;
  state.counters["high_draw_calls"] = high.stats.draw_calls;
  state.counters["low_instances"] = low.stats.instances;
  state.counters["high_instances"] = high.stats.instances;
}
BENCHMARK(BM_WindowCityLowAndHighPresetVsEmptyFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
