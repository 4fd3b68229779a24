#include "headless.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/core/scenes.h"
#include "engine/runtime/state_dump.h"
#include "engine/core/world.h"
#include "engine/io/downloads.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "platform/desktop_ad_sdk.h"
#include "testbed/pilot_commands.h"
#include "testbed/test_pilot.h"

namespace app {
namespace {

// Resident memory of this process in MiB, 0 where /proc cannot tell.
long resident_mib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

void log_stats(engine::World& world) {
  const auto objects = compat::ranges::count_if(world.objects(), [](const auto& o) { return o != nullptr; });
  world.log().info(fmt::format("stats: {:.0f} s, {} objects, {} MiB resident", world.time().unscaled_time(), objects,
                               resident_mib()));
}

/// What the game adds to the engine's dump: the player's helicopter and the mission state.
nlohmann::json game_state(const engine::World& world) {
  const canvas_handler* game = canvas_handler::instance(world);
  if (game == nullptr) return nullptr;
  nlohmann::json out = {{"mission_no", game->mission_no}, {"mission_continue", game->mission_continue}};
  if (const HelicopterController* heli = game->helicopterController.get()) {
    out["helicopter"] = {{"EngineForce", heli->EngineForce()},
                         {"IsOnGround", heli->IsOnGround},
                         {"EnableControls", heli->EnableControls}};
  }
  return out;
}

}  // namespace

std::unique_ptr<engine::ScriptInputBackend> load_script(const Options& options, bool& ok) {
  ok = true;
  if (!options.script) return nullptr;
  // Scripts may also drive the desktop ad SDK ("ad fill banner", "ad watch", ...) and fly by the
  // test pilot ("fly_to M1-End", ...).
  engine::ScriptParseResult parsed = engine::load_input_script(*options.script, testbed::script_commands());
  if (!parsed.ok()) {
    const std::string file = engine::quoted_for_log(options.script->native());
    for (const auto& e : parsed.errors) std::cerr << file << ": " << e.to_string() << "\n";
    ok = false;
    return nullptr;
  }
  return std::make_unique<engine::ScriptInputBackend>(std::move(parsed.script));
}

bool enter_first_scene(engine::World& world, int scene) {
  const engine::Result<engine::Done> entered = world.scenes().load_now(scene);
  if (!entered) std::cerr << "rotorcity: " << entered.error() << "\n";
  return entered.ok();
}

int run_headless(engine::World& world, int scene, const Options& options, std::string& dump) {
  bool ok = true;
  std::unique_ptr<engine::ScriptInputBackend> script = load_script(options, ok);
  if (!ok) return 2;
  testbed::TestPilot pilot(world);
  if (script) {
    pilot.fly_commands_of(*script);
    world.input().set_backend(std::move(script));
  }
  // Headless runs open nothing on the desktop; the address is only logged.
  world.app().set_url_opener([](const std::string&) { return true; });
  // A replay must not depend on the machine's speed: downloads finish in the frame that polls them.
  world.downloads().set_wait_for_transfers(true);
  // Nor on how soon the ad SDK's worker thread hands its answers over.
  if (auto* ads = world.published<platform::DesktopAdSdk>()) ads->set_wait_for_worker(true);
  if (!enter_first_scene(world, scene)) {
    world.input().set_backend(nullptr);
    return 2;
  }
  const float step = world.time().fixed_delta_time();
  const auto frames = static_cast<long>(std::lround(options.seconds / step));
  const long stats_frames = options.stats_every ? std::max(1L, std::lround(*options.stats_every / step)) : 0;
  for (long i = 0; i < frames && !world.app().quit_requested(); ++i) {
    world.step_frame(step);
    if (stats_frames > 0 && (i + 1) % stats_frames == 0) log_stats(world);
  }
  if (options.dump_state) {
    nlohmann::json state = engine::dump_state(world);
    state["game"] = game_state(world);
    dump = state.dump();
  }
  // The pilot lives on this stack; the backend that knows it must not outlive it.
  world.input().set_backend(nullptr);
  return 0;
}

}  // namespace app
