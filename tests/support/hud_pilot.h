#pragma once
// A player who flies by the flight display alone: each frame it reads the objective pointer (the
// arrow's glyph and where it sits on screen, the distance and height labels) and the altitude
// label from the UI as laid out, and holds player keys (W, S, A, D, Q, E, Up, Down) on the
// world's hand-driven input. It knows nothing of the mission or where anything is in the world;
// following, it keeps the distance label near a gap.
//
//   support::HudPilot pilot(city.test);
//   for (...) { pilot.fly(); city.frame(); }

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "flight/player_settings.h"
#include "gameplay/canvas_handler.h"
#include "support/real_city.h"
#include "support/test_world.h"

namespace support {

/// What the display shows of the objective, in screen terms.
struct HudReading {
  /// The arrow's glyph: 'V' over the objective, '<' '>' '^' 'v' at the frame's edge towards it.
  char arrow = 0;
  /// The arrow's middle from the screen's middle, in halves of the screen (-1 ... 1, y up).
  float x = 0.0F;
  float y = 0.0F;
  float distance = 0.0F;
  /// Positive: the objective is above.
  float height = 0.0F;
  /// The distance label shows a limit ("120 / 200 m"): something to follow.
  bool following = false;
};

/// The pointer as laid out now, or none while it does not show.
inline std::optional<HudReading> read_pointer(const engine::World& world) {
  const engine::UiElement* arrow = nullptr;
  std::string distance;
  std::string height;
  const std::vector<engine::UiElement> elements = world.ui().layout();
  for (const engine::UiElement& e : elements) {
    const auto* text = e.object->get_component<engine::Text>();
    if (text == nullptr) continue;
    const std::string& name = e.object->name();
    if (name == "PointerArrow") arrow = &e;
    if (name == "PointerDistance") distance = text->text;
    if (name == "PointerHeight") height = text->text;
  }
  if (arrow == nullptr || distance.empty()) return std::nullopt;
  HudReading r;
  r.arrow = arrow->object->get_component<engine::Text>()->text.front();
  const engine::Vec2 half = world.ui().screen_size() * 0.5F;
  const engine::Vec2 middle = (arrow->rect.min + arrow->rect.max) * 0.5F;
  r.x = (middle.x - half.x) / half.x;
  r.y = (middle.y - half.y) / half.y;
  r.distance = std::strtof(distance.c_str(), nullptr);
  r.following = distance.find('/') != std::string::npos;
  const float metres = height.size() > 6 ? std::strtof(height.c_str() + 6, nullptr) : 0.0F;
  if (height.starts_with("ABOVE")) r.height = metres;
  if (height.starts_with("BELOW")) r.height = -metres;
  return r;
}

/// The altitude label's number, or none while it does not show.
inline std::optional<float> read_altitude(const engine::World& world) {
  for (const engine::UiElement& e : world.ui().layout()) {
    if (e.object->name() != "AltitudeText") continue;
    if (const auto* text = e.object->get_component<engine::Text>()) return std::strtof(text->text.c_str(), nullptr);
  }
  return std::nullopt;
}

class HudPilot {
 public:
  /// Height kept over what lies below while the objective is level with the helicopter.
  static constexpr float kCruise = 32.0F;
  /// Followed helicopters are kept about this far ahead.
  static constexpr float kFollowGap = 40.0F;

  explicit HudPilot(TestWorld& test) : test_(test) {}

  /// Reads the display and holds this frame's keys.
  void fly() {
    std::array<bool, kKeys.size()> held{};
    const std::optional<float> altitude = read_altitude(test_.world);
    const std::optional<HudReading> pointer = read_pointer(test_.world);
    if (altitude) climb(*altitude, pointer, held);
    if (pointer) steer(*pointer, held);
    for (std::size_t i = 0; i < kKeys.size(); ++i) test_.hold(kKeys[i], held[i]);
  }

 private:
  enum Index : std::size_t { w, s, a, d, q, e, up, down };
  static constexpr std::array<engine::Key, 8> kKeys{engine::Key::w, engine::Key::s, engine::Key::a,  engine::Key::d,
                                                     engine::Key::q, engine::Key::e, engine::Key::up, engine::Key::down};
  // Seconds ahead the climb is judged, turn thresholds in halves of the screen.
  static constexpr float kLookAhead = 0.9F;
  static constexpr float kDeadBand = 0.03F;
  static constexpr float kBankBeyond = 0.25F;
  static constexpr float kAhead = 0.2F;
  static constexpr float kLevelBand = 2.0F;
  static constexpr float kFloor = 15.0F;
  static constexpr float kTooClose = 22.0F;

  void climb(float altitude, const std::optional<HudReading>& pointer, std::array<bool, kKeys.size()>& held) {
    const float dt = test_.step();
    const float rate = last_altitude_ ? (altitude - *last_altitude_) / dt : 0.0F;
    last_altitude_ = altitude;
    const float ahead = altitude + rate * kLookAhead;
    float wanted = kCruise;
    if (pointer && std::fabs(pointer->height) > kLevelBand) wanted = altitude + pointer->height;
    wanted = std::max(wanted, kFloor);
    if (ahead < wanted - 1.5F) held[up] = true;
    if (ahead > wanted + 2.5F) held[down] = true;
  }

  void steer(const HudReading& r, std::array<bool, kKeys.size()>& held) {
    float across = r.x;
    if (r.arrow == '<') across = -1.0F;
    if (r.arrow == '>') across = 1.0F;
    if (across > kDeadBand) held[e] = true;
    if (across < -kDeadBand) held[q] = true;
    if (across > kBankBeyond) held[d] = true;
    if (across < -kBankBeyond) held[a] = true;
    // Far ahead of a view that looks down, the objective stands above the frame.
    const bool on_course = (r.arrow == 'V' || r.arrow == '^') && std::fabs(across) < kAhead;
    if (!on_course) return;
    if (!r.following || r.distance > kFollowGap) {
      held[w] = true;
    } else if (r.distance < kTooClose) {
      held[s] = true;
    }
  }

  TestWorld& test_;
  std::optional<float> last_altitude_;
};

enum class Ending { completed, failed, crashed, timed_out };

[[nodiscard]] inline const char* name_of(Ending e) {
  switch (e) {
    case Ending::completed: return "completed";
    case Ending::failed: return "failed";
    case Ending::crashed: return "crashed";
    case Ending::timed_out: return "timed out";
  }
  return "?";
}

/// One mission as a player takes it: the city loaded with the ASSISTED handling style and the
/// tutorial seen, the first flight from the garage at the mission's marker, then the
/// HUD pilot flying, and GO clicked once the offer shows it.
class HudMission {
 public:
  /// `pointer` false hides the objective pointer for the whole flight.
  HudMission(RealCity& city, int number, bool pointer = true) : city_(city), pilot_(city.test) {
    engine::Store& store = city.world.store();
    store.set_int("Settings.Handling", static_cast<int>(HandlingStyle::assisted));
    store.set_int("Tutorial", 1);
    store.set_int("LastMissionplayed", number - 1);
    city.load();
    if (!pointer) city.named("ObjectivePointer").set_active(false);
    city.seconds(0.5F);
    city.click("GarageButton");
    city.seconds(1.0F);
    city.click("PlayButton");
    city.seconds(3.5F);
  }

  /// Flies until the mission ends, `stop` says so (nothing is then returned), or `limit` game
  /// seconds after GO.
  std::optional<Ending> fly(float limit, const std::function<bool()>& stop = {}) {
    const canvas_handler& game = *canvas_handler::instance(city_.world);
    const int frames = static_cast<int>((limit + kBeforeGo) / city_.test.step());
    for (int i = 0; i < frames; ++i) {
      if (started_ < 0.0 && game.mission_continue) started_ = city_.world.time().time();
      if (started_ < 0.0 && city_.shown("MissionGoButton")) {
        city_.click("MissionGoButton");
        continue;
      }
      if (city_.shown("M_complete_Panel")) return Ending::completed;
      if (city_.shown("M_failed_Panel")) return Ending::failed;
      if (city_.shown("RespawnAfterCrash")) return Ending::crashed;
      if (stop && stop()) return std::nullopt;
      if (seconds() > limit) break;
      pilot_.fly();
      city_.frame();
    }
    return Ending::timed_out;
  }

  /// Game seconds since the mission started, 0 before.
  [[nodiscard]] float seconds() const {
    return started_ < 0.0 ? 0.0F : static_cast<float>(city_.world.time().time() - started_);
  }

 private:
  /// Game seconds the flight may take to reach the marker and start the mission.
  static constexpr float kBeforeGo = 30.0F;

  RealCity& city_;
  HudPilot pilot_;
  double started_ = -1.0;
};

}  // namespace support
