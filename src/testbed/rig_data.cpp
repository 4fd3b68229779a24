/*
 * Checks a parsed JSON document field by field and turns it into one RigContent, or into an error
 * that names the file. The larger nested objects have readers that list their keys, read the
 * values within limits and give nullopt when one is missing or bad. The faults themselves are
 * gathered in a Problems object that the fields share, and read_rig looks there, not at the
 * optionals, before it unpacks anything. A reader that gives nullopt must therefore have a fault
 * recorded as well.
 */
#include "testbed/rig_data.h"

#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "content/readers/assets.h"
#include "content/readers/json_reader.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;

// Generous limits: they catch typos (a missing minus sign, an extra digit), not taste.
constexpr float kYardLimit = 500.0F;
constexpr float kMaxMass = 10000.0F;
// The order counts: read_walker takes index 0 as continuous look.
constexpr std::array<std::string_view, 2> kLookModes{"continuous", "on_change"};

std::optional<RigTuning> read_tuning(const Field& f) {
  if (!f.object({"MaxSpeed", "MaxAngle", "MaxEngineForce", "Acceleration", "RotationSpeed", "TiltSpeed",
                 "StabilizationForce"})) {
    return std::nullopt;
  }
  const auto max_speed = f["MaxSpeed"].number(0.0F, 200.0F);
  const auto max_angle = f["MaxAngle"].number(1.0F, 89.0F);
  // 0 is allowed: a rig without an engine stands still.
  const auto max_engine = f["MaxEngineForce"].number(0.0F, 1.0e6F);
  const auto acceleration = f["Acceleration"].number(0.0F, 1000.0F);
  const auto rotation = f["RotationSpeed"].number(0.0F, 20.0F);
  const auto tilt = f["TiltSpeed"].number(0.0F, 100.0F);
  const auto stabilization = f["StabilizationForce"].number(0.0F, 100.0F);
  if (!max_speed || !max_angle || !max_engine || !acceleration || !rotation || !tilt || !stabilization) {
    return std::nullopt;
  }
  // Filled by position, and all seven members are floats, so a swapped pair would compile without
  // complaint. The order has to follow RigTuning's declaration.
  return RigTuning{*max_speed, *max_angle, *max_engine, *acceleration, *rotation, *tilt, *stabilization};
}

std::optional<RigSpec> read_rig_spec(const Field& f) {
  if (!f.object({"position", "heading", "mass", "drag", "angular_drag", "rotor_radius", "colors", "tuning"})) {
    return std::nullopt;
  }
  const auto position = f["position"].vec2(-kYardLimit, kYardLimit);
  const auto heading = f["heading"].number(-360.0F, 360.0F);
  const auto mass = f["mass"].number(0.1F, kMaxMass);
  const auto drag = f["drag"].number(0.0F, 100.0F);
  const auto angular_drag = f["angular_drag"].number(0.0F, 100.0F);
  const auto rotor_radius = f["rotor_radius"].number(0.5F, 20.0F);
  const Field colors = f["colors"];
  // Checked before the three colours are read, because they are looked up inside it.
  if (!colors.object({"body", "trim", "glass"})) return std::nullopt;
  const auto body = colors["body"].color();
  const auto trim = colors["trim"].color();
  const auto glass = colors["glass"].color();
  const auto tuning = read_tuning(f["tuning"]);
  if (!position || !heading || !mass || !drag || !angular_drag || !rotor_radius || !body || !trim || !glass || !tuning) {
    return std::nullopt;
  }
  return RigSpec{*position, *heading, *mass, *drag, *angular_drag, *rotor_radius, *body, *trim, *glass, *tuning};
}

std::optional<Stand> read_stand(const Field& f) {
  if (!f.object({"position", "size", "color"})) return std::nullopt;
  // Only x and z are read; a stand rests on the ground, so its height above it is not a choice.
  const auto position = f["position"].vec2(-kYardLimit, kYardLimit);
  const auto size = f["size"].vec3(0.1F, 50.0F);
  const auto color = f["color"].color();
  if (!position || !size || !color) return std::nullopt;
  return Stand{*position, *size, *color};
}

std::optional<Crate> read_crate(const Field& f) {
  if (!f.object({"name", "position", "size", "mass", "color"})) return std::nullopt;
  const auto name = f["name"].string();
  const auto position = f["position"].vec3(-kYardLimit, kYardLimit);
  const auto size = f["size"].number(0.1F, 10.0F);
  const auto mass = f["mass"].number(0.1F, kMaxMass);
  const auto color = f["color"].color();
  if (!name || !position || !size || !mass || !color) return std::nullopt;
  // An empty string gets past string(), so it is refused here by hand. Recording the fault matters
  // as much as the nullopt, since read_rig asks the Problems object before it dereferences.
  if (name->empty()) {
    f["name"].fail("must not be empty");
    return std::nullopt;
  }
  return Crate{*name, *position, *size, *mass, *color};
}

std::optional<WalkerSpec> read_walker(const Field& f) {
  if (!f.object({"position", "heading", "eye_height", "speed", "look_speed", "look"})) return std::nullopt;
  const auto position = f["position"].vec2(-kYardLimit, kYardLimit);
  const auto heading = f["heading"].number(-360.0F, 360.0F);
  const auto eye_height = f["eye_height"].number(0.3F, 3.0F);
  const auto speed = f["speed"].number(0.0F, 50.0F);
  const auto look_speed = f["look_speed"].number(0.0F, 5000.0F);
  const auto look = f["look"].one_of(kLookModes, "look mode");
  if (!position || !heading || !eye_height || !speed || !look_speed || !look) return std::nullopt;
  // one_of gives the index into kLookModes: "continuous" is 0 and yields true, "on_change" is 1
  // and yields false.
  return WalkerSpec{*position, *heading, *eye_height, *speed, *look_speed, *look == 0};
}

/// Crate names name objects in state dumps, so they must differ.
void check_crate_names(const std::vector<Crate>& crates, const Field& list) {
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < crates.size(); ++i) {
    // insert reports false for a name already in the set, so the fault lands on the later crate:
    // with A, B, A it is entry 2, counted from 0, and the first A stays unmarked.
    if (!seen.insert(crates[i].name).second) list.at(i)["name"].fail("another crate is called \"" + crates[i].name + "\"");
  }
}

}  // namespace

Loaded<RigContent> read_rig(const nlohmann::json& document, const std::string& file) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"ground", "pad", "sun", "sky", "rig", "stands", "crates", "walker", "help"})) {
    return problems.error();
  }
  const Field ground = root["ground"];
  const Field pad = root["pad"];
  const Field help = root["help"];
  if (!ground.object({"size", "color"}) || !pad.object({"size", "color", "marking"}) ||
      !help.object({"rig", "walker"})) {
    return problems.error();
  }
  const auto ground_size = ground["size"].vec2(10.0F, 2.0F * kYardLimit);
  const auto ground_color = ground["color"].color();
  const auto pad_size = pad["size"].vec3(0.05F, 50.0F);
  const auto pad_color = pad["color"].color();
  const auto pad_marking = pad["marking"].color();
  const auto sun = read_sun(root["sun"]);
  const auto sky = read_sky(root["sky"]);
  const auto rig = read_rig_spec(root["rig"]);
  auto stands = read_list<Stand>(root["stands"], 0, 100, read_stand);
  auto crates = read_list<Crate>(root["crates"], 0, 100, read_crate);
  const auto walker = read_walker(root["walker"]);
  auto rig_help = help["rig"].string();
  auto walker_help = help["walker"].string();
  // The sections above are read to the end before this test, so one bad section does not keep the
  // next from being checked. Past this line the optionals are dereferenced without a further test.
  if (problems.any()) return problems.error();
  // Needs the list itself, so it can run only after the check above; it records its own faults,
  // hence the second check below.
  check_crate_names(*crates, root["crates"]);
  if (problems.any()) return problems.error();
  // Filled in RigContent's order. The two help texts are both strings, so swapping them would
  // compile and give each view the other's text.
  return RigContent{*ground_size,       *ground_color,          *pad_size, *pad_color, *pad_marking, *sun, *sky, *rig,
                    std::move(*stands), std::move(*crates),     *walker,   std::move(*rig_help), std::move(*walker_help)};
}

Loaded<RigContent> load_rig(const std::filesystem::path& assets_dir) {
  const std::string file = asset_label(assets_dir, "rig.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "rig.json", file);
  // The error is wrapped again because the failed result is typed for JSON, not for RigContent.
  if (!document) return LoadError{document.error()};
  return read_rig(document.value(), file);
}

}  // namespace content
