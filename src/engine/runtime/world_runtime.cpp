// The world's runtime: it builds the services a world owns (store, downloads, application,
// input, physics, rendering, audio, UI, scenes), runs them in frame order and takes them down.
// It sits above every topic, so core itself never needs to know them.

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/internal/world_state.h"
#include "engine/core/log.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/data_dir.h"
#include "engine/io/downloads.h"
#include "engine/io/store.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// What the player is told when progress has no file to go to (the log says why).
constexpr const char* kUnsavedNotice = "Progress cannot be saved this time.";
// Physics steps one frame may take before the simulation falls behind real time.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;

std::unique_ptr<Store> open_store(const WorldConfig& config, Log& log) {
  if (!config.data_dir) return Store::open_in_memory(log);
  if (!ensure_dir(*config.data_dir, log)) return Store::open_in_memory(log);
  return Store::open(*config.data_dir / "progress.sqlite", log);
}

}  // namespace

World::World(WorldConfig config)
    : log_(std::make_unique<Log>(config.log_to_stdout)), scheduler_(time_), state_(std::make_unique<State>()) {
  time_.set_fixed_delta_time(config.fixed_delta_time);
  downloads_ = std::make_unique<Downloads>(*log_);
  store_ = open_store(config, *log_);
  app_ = std::make_unique<Application>(config.data_dir.value_or(std::filesystem::path{}), *log_);
  input_ = std::make_unique<Input>(log_.get());
  physics_ = std::make_unique<PhysicsWorld>(*this);
  render_ = std::make_unique<RenderSystem>(*this);
  gui_ = std::make_unique<Gui>(*log_);
  audio_ = std::make_unique<AudioSystem>();
  ui_ = std::make_unique<UiSystem>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  if (config.data_dir && !store_->is_persistent()) ui_->show_notice(kUnsavedNotice);
}

World::~World() {
  // Objects go first: their components still talk to physics, audio and the scheduler.
  // Handlers may create objects meanwhile, so walk by index.
  auto each_root = [this](void (World::*fn)(GameObject&)) {
    for (std::size_t i = 0; i < state_->objects.size(); ++i) {
      GameObject* o = state_->objects[i].get();
      if (o != nullptr && o->transform().parent() == nullptr) (this->*fn)(*o);
    }
  };
  each_root(&World::mark_dying);
  each_root(&World::disable_subtree);
  each_root(&World::destroy_subtree_hooks);
  state_->objects.clear();
}

// ---- Frame loop ----

// The GUI phase: on_gui on every component that has it, with the GUI open over the screen.
void World::gui_frame() {
  const ScreenSize screen = render_->screen_size();
  gui_->begin_frame(GuiRect{0.0F, 0.0F, static_cast<float>(screen.width), static_cast<float>(screen.height)});
  for_each_hooked(Hook::gui, [](Component& c) { c.on_gui(); });
  gui_->end_frame();
}

void World::step_frame(float dt) {
  const float unscaled = std::max(0.0F, dt);
  ++time_.frame_count_;
  time_.unscaled_delta_time_ = unscaled;
  time_.unscaled_time_ += unscaled;
  time_.delta_time_ = unscaled * time_.time_scale_;
  time_.time_ += time_.delta_time_;

  input_->begin_frame(time_.unscaled_time_);
  ui_->begin_frame();
  run_fixed_steps();
  run_starts();
  run_hook(Hook::update, &Component::update);
  downloads_->poll();
  scheduler_.run_phase();
  run_hook(Hook::late_update, &Component::late_update);
  ui_->end_frame();
  // Worked out only where frames are drawn: headless runs stay as they are.
  render_->set_screen_hidden(render_->backend().draws() && ui_->screen_covered());
  render_->render_frame();
  gui_frame();
  scheduler_.run_end_of_frame();
  end_frame();
}

void World::run_fixed_steps() {
  const double step = time_.fixed_delta_time_;
  time_.fixed_accumulator_ += std::min(static_cast<double>(time_.delta_time_), kMaxFrameSeconds);
  // A frame of exactly one step length must give exactly one step despite rounding.
  while (time_.fixed_accumulator_ + step * 1e-6 >= step) {
    time_.fixed_accumulator_ -= step;
    run_starts();
    time_.in_fixed_step_ = true;
    run_hook(Hook::fixed_update, &Component::fixed_update);
    physics_->step(time_.fixed_delta_time_);
    time_.fixed_time_ += step;
    time_.in_fixed_step_ = false;
  }
  time_.fixed_accumulator_ = std::max(0.0, time_.fixed_accumulator_);
}

void World::end_frame() {
  const double now = time_.time();
  for (std::size_t i = 0; i < state_->delayed_destroy.size();) {
    if (state_->delayed_destroy[i].due > now) {
      ++i;
      continue;
    }
    if (GameObject* o = state_->delayed_destroy[i].object.get()) destroy(*o);
    state_->delayed_destroy.erase(state_->delayed_destroy.begin() + static_cast<std::ptrdiff_t>(i));
  }
  flush_destruction();
  scenes_->apply_pending();
  compact();
  // Last, so that whatever the frame wrote, destruction and scene loads included, lands together.
  const bool was_persistent = store_->is_persistent();
  store_->commit();
  if (was_persistent && !store_->is_persistent()) ui_->show_notice(kUnsavedNotice);
}

}  // namespace engine
