/*
 * Builds a world on a temporary data folder and switches what drives its input. Each world starts
 * with a hand-driven backend; both script calls parse their commands and pass through `use`, which
 * installs a script backend instead. That switch is one way here, so hand-driven input, taps
 * included, has to come before it.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/transform.h"

namespace support {
namespace {

engine::WorldConfig config_for(const TempDir& data, float fixed_delta_time) {
  engine::WorldConfig config;
  config.fixed_delta_time = fixed_delta_time;
  config.data_dir = data.path();
  return config;
}

}  // namespace

// `data` is declared before `world`, so the folder's path already exists when the configuration
// reads it, and the folder outlives the world.
TestWorld::TestWorld(float fixed_delta_time) : world(config_for(data, fixed_delta_time)) {
  auto owned = std::make_unique<engine::ManualInputBackend>();
  manual_ = owned.get();
  world.input().set_backend(std::move(owned));
}

engine::ManualInputBackend& TestWorld::input() const {
  if (manual_ == nullptr) throw std::logic_error("a script drives this world's input");
  return *manual_;
}

engine::ScriptInputBackend& TestWorld::script(std::string_view text, const std::vector<engine::ScriptCommand>& extra) {
  return use(engine::parse_input_script(text, extra), "script");
}

engine::ScriptInputBackend& TestWorld::script_file(const std::filesystem::path& file,
                                                   const std::vector<engine::ScriptCommand>& extra) {
  return use(engine::load_input_script(file, extra), file.string());
}

engine::ScriptInputBackend& TestWorld::use(engine::ScriptParseResult parsed, std::string_view what) {
  // A parse error is a non-fatal failure: the test is marked failed but goes on, and the caller
  // still gets a valid backend.
  for (const engine::ScriptError& e : parsed.errors) ADD_FAILURE() << what << ": " << e.to_string();
  auto owned = std::make_unique<engine::ScriptInputBackend>(std::move(parsed.script));
  engine::ScriptInputBackend& backend = *owned;
  // Cleared because the world gets another backend; from here `input()` throws instead of
  // returning the replaced one.
  manual_ = nullptr;
  world.input().set_backend(std::move(owned));
  return backend;
}

engine::GameObject& TestWorld::named(std::string_view name) const {
  const auto slash = name.find('/');
  const std::string_view head = name.substr(0, slash);
  for (const auto& o : world.objects()) {
    if (!o || o->name() != head) continue;
    if (slash == std::string_view::npos) return *o;
    // A parent without that child does not end the search, so a later object of the same name can
    // still match.
    if (const engine::Transform* t = o->transform().find(name.substr(slash + 1))) return t->game_object();
  }
  throw std::runtime_error("no object " + std::string(name));
}

void TestWorld::tap(engine::Key key) {
  hold(key, true);
  frame();
  hold(key, false);
  frame();
}

void TestWorld::tap(engine::GamepadButton button) {
  input().state.set_pad_button(button, true);
  frame();
  input().state.set_pad_button(button, false);
  frame();
}

}  // namespace support
