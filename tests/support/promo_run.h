#pragma once
// One run of the promotion manager for the promotion tests: a headless world on a given data
// folder (two runs on one folder share the cache), a manager whose installed packages the test
// chooses, banner slots, and stepping until a condition holds in real time (downloads answer from
// a real server on another thread).

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_widgets.h"
#include "promo/tuvik_handler.h"
#include "promo/tuvik_manager.h"

namespace support {

/// One feed entry: "slotid", "adurl", "imgurl".
struct FeedEntry {
  std::string slotid;
  std::string adurl;
  std::string imgurl;
};

inline std::string feed_json(const std::vector<FeedEntry>& entries) {
  nlohmann::json slots = nlohmann::json::array();
  for (const FeedEntry& e : entries) slots.push_back({{"slotid", e.slotid}, {"adurl", e.adurl}, {"imgurl", e.imgurl}});
  return nlohmann::json{{"slots", slots}}.dump();
}

class PromoRun {
 public:
  explicit PromoRun(const std::filesystem::path& data_dir)
      : world(engine::WorldConfig{.fixed_delta_time = 0.02F, .log_to_stdout = false, .data_dir = data_dir}) {
    auto owned = std::make_unique<engine::ManualInputBackend>();
    input = owned.get();
    world.input().set_backend(std::move(owned));
    world.app().set_url_opener([](const std::string&) { return true; });
    add_manager();
  }

  /// The manager of the next scene: the current one goes, a new one takes its place in the same
  /// run (its settings are the test's to make again).
  void next_manager() {
    world.destroy(manager->game_object());
    frame();
    add_manager();
  }

  /// A slot showing banner `id` of a set, on an object of that name.
  Tuvik_Handler& slot(const std::string& name, int id, bool backscreen = false) {
    engine::GameObject& o = world.create_object(name);
    o.add_component<engine::RawImage>();
    auto& handler = o.add_component<Tuvik_Handler>();
    handler.bannerID = id;
    handler.backscreen_ad = backscreen;
    return handler;
  }

  void frame() { world.step_frame(world.time().fixed_delta_time()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// Steps frames until `done` holds; false after 10 s of real time.
  bool until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Both sets ready, and two frames more so the slots have taken their banners.
  void until_ready() {
    ASSERT_TRUE(until([this] { return manager->Main_TuvikReady() && manager->Backscreen_TuvikReady(); }));
    frames(2);
  }
  /// Taps G for one frame.
  void press_g() {
    input->state.set_key(engine::Key::g, true);
    frame();
    input->state.set_key(engine::Key::g, false);
  }
  /// Log lines containing `part`.
  [[nodiscard]] int lines_with(std::string_view part) const {
    int n = 0;
    for (const std::string& line : world.log().lines()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  engine::World world;
  engine::ManualInputBackend* input = nullptr;

 private:
  void add_manager() {
    manager = &world.create_object("Promo").add_component<Tuvik_Manager>();
    manager->PackageQuery = [this](std::string_view prefix) {
      const auto it = installed.find(std::string(prefix));
      return it == installed.end() ? std::string() : it->second;
    };
    manager->FeedLimits.total_timeout = std::chrono::milliseconds(800);
    manager->ImageLimits.total_timeout = std::chrono::milliseconds(800);
  }

 public:
  Tuvik_Manager* manager = nullptr;
  /// Answers of the package query by prefix ("com.tolvane.", "com.qadrel.").
  std::map<std::string, std::string> installed;
};

/// The first pixel of a slot's texture as r, g, b, a; empty without a texture.
inline std::vector<int> slot_pixel(const Tuvik_Handler& slot) {
  const engine::RawImage* image = slot.TextureTuvik();
  if (image == nullptr || !image->texture) return {};
  const auto px = image->texture->pixels();
  return {px[0], px[1], px[2], px[3]};
}

}  // namespace support
