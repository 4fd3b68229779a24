// Windowed frame cost at 1280 x 720: the render test scene, and that scene with a block of 100
// buildings, each beside an empty frame (clear and swap) of the same window. Compare
// scene / empty. Needs an X display; in CI or a terminal run it under
//   xvfb-run -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null ...
// The counters give the draw calls of one frame (cameras, then UI) and the mesh instances drawn.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/city_scene.h"
#include "engine/backend/render_test_scene.h"
#include "engine/backend/windowed.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"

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
  world.scenes().add(std::string(backend::render_test::kSceneName), backend::render_test::build_scene);
  world.scenes().load_now(0);
  run_frames(state, world);
}
BENCHMARK(BM_WindowRenderTestScene)->Unit(benchmark::kMillisecond);

void BM_WindowRenderTestSceneWithCityBlock(benchmark::State& state) {
  World world;
  world.scenes().add(std::string(backend::render_test::kSceneName), [](World& w) {
    backend::render_test::build_scene(w);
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
  canvas_handler* ui = canvas_handler::instance(world);
  ui->GoToGarage();
  ui->Play();
  ui->Controls->SpeedUpClick(true);
  const float dt = world.time().fixed_delta_time();
  for (int i = 0; i < 360; ++i) runtime->frame(dt);
  for (auto _ : state) runtime->frame(dt);
  const backend::RenderStats stats = runtime->last_frame_stats();
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["ui_draw_calls"] = stats.ui_draw_calls;
  state.counters["instances"] = stats.instances;
}
BENCHMARK(BM_WindowCityInFlight)->Unit(benchmark::kMillisecond);

}  // namespace
