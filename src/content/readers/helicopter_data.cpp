// Reading assets/airframes.json and assets/helicopters.json.
//
//   airframes    read_airframes: parts, landing gear, rotors, colliders, fittings
//   helicopters  read_helicopters: tuning, body, colours, garage order
//   files        load_helicopters

#include "content/readers/helicopter_data.h"

#include <cmath>
#include <optional>
#include <set>

#include "content/readers/assets.h"
#include "content/readers/json_reader.h"

namespace content {
namespace {

using engine::MeshKind;
using engine::Vec3;

// ---- Airframes ----

constexpr std::size_t kMaxAirframes = 16;
// Each of these limits is the upper bound of an array(1, limit) call, so the accepted lengths run
// from one entry up to and including the limit.
constexpr std::size_t kMaxParts = 64;
constexpr std::size_t kMaxWheels = 8;
constexpr std::size_t kMaxStruts = 4;
// Everything of a helicopter lies within this distance of its root, in metres.
constexpr float kReach = 30.0F;
// Lower bound for lengths that must stay above zero, such as box sides, wheel widths and rotor
// chords.
constexpr float kMinSize = 0.01F;
// Applied to both signs, so a part may be turned up to one full turn either way about each axis.
constexpr float kMaxAngle = 360.0F;
// How far the cabin's collider may miss the landing gear's foot at y = 0.
constexpr float kFootTolerance = 1e-3F;

// The two arrays run in parallel: one_of yields an index into the names and the same index picks
// the mesh, so "sphere" at index 2 gives MeshKind::sphere. Add or reorder entries in both
// together.
constexpr std::array<std::string_view, 5> kShapeNames{"box", "cylinder", "sphere", "capsule", "cone"};
constexpr std::array<MeshKind, 5> kShapes{MeshKind::box, MeshKind::cylinder, MeshKind::sphere, MeshKind::capsule,
                                          MeshKind::cone};

// Reads all six fields before testing any of them, so a bad early field does not keep the later
// ones from being checked. The other record readers below follow the same pattern.
std::optional<AirframePart> read_part(const Field& f) {
  if (!f.object({"name", "shape", "paint", "position", "size", "rotation"})) return std::nullopt;
  const auto name = f["name"].string();
  const auto shape = f["shape"].one_of(kShapeNames, "shape");
  const auto paint = f["paint"].one_of(kPaints, "paint");
  const auto position = f["position"].vec3(-kReach, kReach);
  const auto size = f["size"].vec3(kMinSize, kReach);
  const auto rotation = f["rotation"].vec3(-kMaxAngle, kMaxAngle);
  if (!name || !shape || !paint || !position || !size || !rotation) return std::nullopt;
  // The cast turns the index in kPaints straight into a Paint, so that list must keep the enum's
  // order: "glass" at index 2 becomes Paint::glass.
  return AirframePart{*name, kShapes.at(*shape), static_cast<Paint>(*paint), *position, *size, *rotation};
}

std::optional<Skids> read_skids(const Field& f) {
  if (!f.object({"x", "length", "z", "struts"})) return std::nullopt;
  // The skids sit at +x and -x, so x is half the distance between them. The lower bound of 0.1
  // keeps them at least 0.2 apart.
  const auto x = f["x"].number(0.1F, kReach);
  const auto length = f["length"].number(kMinSize, kReach);
  const auto z = f["z"].number(-kReach, kReach);
  const auto struts = f["struts"].array(1, kMaxStruts);
  if (!x || !length || !z || !struts) return std::nullopt;
  Skids skids{*x, *length, *z, {}};
  // Struts are z positions in file order. One bad entry ends the loop and drops the whole Skids
  // value.
  for (const Field& strut : *struts) {
    const auto at = strut.number(-kReach, kReach);
    if (!at) return std::nullopt;
    skids.struts.push_back(*at);
  }
  return skids;
}

std::optional<Wheel> read_wheel(const Field& f) {
  if (!f.object({"position", "diameter", "width"})) return std::nullopt;
  const auto position = f["position"].vec3(-kReach, kReach);
  const auto diameter = f["diameter"].number(kMinSize, 5.0F);
  const auto width = f["width"].number(kMinSize, 5.0F);
  if (!position || !diameter || !width) return std::nullopt;
  return Wheel{*position, *diameter, *width};
}

/// Skids or wheels, exactly one of the two.
bool read_gear(const Field& f, AirframeSpec& out) {
  if (!f.object({"skids", "wheels"})) return false;
  const bool skids = f["skids"].present();
  // Equal flags cover both wrong cases at once: true and true when both are given, false and false
  // when neither is. Past this test, a false `skids` means that wheels are present.
  if (skids == f["wheels"].present()) {
    f.fail("expected either \"skids\" or \"wheels\"");
    return false;
  }
  if (skids) {
    const auto s = read_skids(f["skids"]);
    if (!s) return false;
    // Set only once the skids have been read in full. The wheels path leaves has_skids at its
    // default of false, which is how later code can tell the two kinds of gear apart.
    out.has_skids = true;
    out.skids = *s;
    return true;
  }
  const auto wheels = f["wheels"].array(1, kMaxWheels);
  if (!wheels) return false;
  for (const Field& entry : *wheels) {
    const auto wheel = read_wheel(entry);
    if (!wheel) return false;
    // Wheels go straight into `out`, so a failure on a later wheel leaves the earlier ones there.
    // read_airframe then returns nullopt and discards the half-filled spec.
    out.wheels.push_back(*wheel);
  }
  return true;
}

// Serves the main and the tail rotor alike, so both share the same ranges.
std::optional<RotorLayout> read_rotor(const Field& f) {
  if (!f.object({"hub", "radius", "blades", "chord"})) return std::nullopt;
  const auto hub = f["hub"].vec3(-kReach, kReach);
  const auto radius = f["radius"].number(0.1F, kReach);
  const auto blades = f["blades"].integer(2, 8);
  const auto chord = f["chord"].number(kMinSize, 5.0F);
  if (!hub || !radius || !blades || !chord) return std::nullopt;
  return RotorLayout{*hub, *radius, *blades, *chord};
}

// The size holds full side lengths, not half extents; read_colliders halves the height to find the
// bottom of the cabin.
std::optional<BoxShape> read_box(const Field& f) {
  if (!f.object({"center", "size"})) return std::nullopt;
  const auto center = f["center"].vec3(-kReach, kReach);
  const auto size = f["size"].vec3(kMinSize, kReach);
  if (!center || !size) return std::nullopt;
  return BoxShape{*center, *size};
}

bool read_colliders(const Field& f, AirframeSpec& out) {
  if (!f.object({"cabin", "boom"})) return false;
  const auto cabin = read_box(f["cabin"]);
  const auto boom = read_box(f["boom"]);
  if (!cabin || !boom) return false;
  // The bottom face of the cabin box. A centre at y = 1.2 with height 2.4 gives 0 and passes; a
  // centre at 1.3 with the same height gives 0.1 and is refused.
  const float foot = cabin->center.y - cabin->size.y * 0.5F;
  // The absolute value refuses a cabin that hangs above the foot as well as one that reaches below
  // it. The small tolerance lets through rounding in the halving and subtraction. The boom is not
  // held to this rule.
  if (std::abs(foot) > kFootTolerance) {
    f["cabin"].fail("must reach down to the landing gear's foot at height 0, not " + std::to_string(foot));
    return false;
  }
  // The order is fixed: index 0 is the cabin, index 1 the boom.
  out.colliders = {*cabin, *boom};
  return true;
}

// Fills a local spec step by step and returns it only when every section has been read, so callers
// get a complete airframe or nullopt. Groups are read in turn, and a failed group ends the reading
// before the next one starts.
std::optional<AirframeSpec> read_airframe(const Field& f) {
  if (!f.object({"name", "parts", "gear", "main_rotor", "tail_rotor", "colliders", "rope", "missile_spot", "blinker",
                 "water_tank"})) {
    return std::nullopt;
  }
  AirframeSpec a;
  const auto name = f["name"].string();
  const auto parts = f["parts"].array(1, kMaxParts);
  if (!name || !parts) return std::nullopt;
  // Helicopters refer to an airframe by this name, so it has to hold some text.
  if (name->empty()) {
    f["name"].fail("must not be empty");
    return std::nullopt;
  }
  a.name = *name;
  for (const Field& entry : *parts) {
    std::optional<AirframePart> part = read_part(entry);
    if (!part) return std::nullopt;
    a.parts.push_back(std::move(*part));
  }
  if (!read_gear(f["gear"], a)) return std::nullopt;
  const auto main_rotor = read_rotor(f["main_rotor"]);
  const auto tail_rotor = read_rotor(f["tail_rotor"]);
  // Both rotors are read before this test, but the colliders are read only if both succeeded,
  // because || stops at the first true operand.
  if (!main_rotor || !tail_rotor || !read_colliders(f["colliders"], a)) return std::nullopt;
  const auto rope = f["rope"].vec3(-kReach, kReach);
  const auto missile_spot = f["missile_spot"].vec3(-kReach, kReach);
  const auto blinker = f["blinker"].vec3(-kReach, kReach);
  const auto water_tank = f["water_tank"].vec3(-kReach, kReach);
  if (!rope || !missile_spot || !blinker || !water_tank) return std::nullopt;
  a.main_rotor = *main_rotor;
  a.tail_rotor = *tail_rotor;
  a.rope = *rope;
  a.missile_spot = *missile_spot;
  a.blinker = *blinker;
  a.water_tank = *water_tank;
  return a;
}

// ---- Helicopters ----

constexpr std::size_t kMaxHelicopters = 32;
// Turns a mass in kilograms into a weight in newtons for the lift check in read_helicopter.
constexpr float kGravity = 9.81F;
// The climb force is the engine force itself, so it must beat the weight with room to spare.
constexpr float kMinLiftMargin = 1.2F;

std::optional<FlightTuning> read_tuning(const Field& f) {
  if (!f.object({"TurnForce", "ForwardForce", "ForwardTiltForce", "TurnTiltForce", "EffectiveHeight",
                 "turnTiltForcePercent", "turnForcePercent", "MaxEngineForce"})) {
    return std::nullopt;
  }
  const auto turn = f["TurnForce"].number(0.1F, 20.0F);
  const auto forward = f["ForwardForce"].number(0.0F, 100.0F);
  const auto forward_tilt = f["ForwardTiltForce"].number(0.0F, 60.0F);
  const auto turn_tilt = f["TurnTiltForce"].number(0.0F, 60.0F);
  const auto ceiling = f["EffectiveHeight"].number(10.0F, 1000.0F);
  const auto tilt_share = f["turnTiltForcePercent"].number(0.0F, 5.0F);
  const auto turn_share = f["turnForcePercent"].number(0.0F, 10.0F);
  // This range is only a coarse limit. The minimum that matters depends on the helicopter's mass,
  // which is not known here, so read_helicopter checks it afterwards.
  const auto engine = f["MaxEngineForce"].number(1.0F, 100000.0F);
  if (!turn || !forward || !forward_tilt || !turn_tilt || !ceiling || !tilt_share || !turn_share || !engine) {
    return std::nullopt;
  }
  // The values are matched to members by position, and all eight are floats, so the compiler would
  // not notice two swapped. Keep this order equal to the declaration order in FlightTuning.
  return FlightTuning{*turn, *forward, *forward_tilt, *turn_tilt, *ceiling, *tilt_share, *turn_share, *engine};
}

/// The airframe named by `f`, among those read.
std::optional<AirframeSpec> read_model(const Field& f, const std::vector<AirframeSpec>& airframes) {
  // Built in the order of `airframes`, so the index that one_of returns is valid for both vectors.
  // The views point into the airframes' own strings, which stay unchanged during the call.
  std::vector<std::string_view> names;
  for (const AirframeSpec& a : airframes) names.emplace_back(a.name);
  const auto model = f.one_of(names, "airframe");
  if (!model) return std::nullopt;
  // Returns a copy, so several helicopters can name the same airframe and each holds its own.
  return airframes.at(*model);
}

std::optional<HelicopterSpec> read_helicopter(const Field& f, const std::vector<AirframeSpec>& airframes) {
  if (!f.object({"name", "model", "rank", "colors", "body", "tuning"})) return std::nullopt;
  const Field colors = f["colors"];
  const Field body = f["body"];
  // The nested records are checked before any of their members are read. If `colors` fails, `body`
  // is not looked at.
  if (!colors.object({"body", "trim", "glass"}) || !body.object({"mass", "drag", "angular_drag"})) return std::nullopt;
  const auto name = f["name"].string();
  auto airframe = read_model(f["model"], airframes);
  const auto rank = f["rank"].integer(0, 100);
  const auto body_color = colors["body"].color();
  const auto trim_color = colors["trim"].color();
  const auto glass_color = colors["glass"].color();
  const auto mass = body["mass"].number(1.0F, 10000.0F);
  const auto drag = body["drag"].number(0.0F, 10.0F);
  const auto angular_drag = body["angular_drag"].number(0.0F, 20.0F);
  const auto tuning = read_tuning(f["tuning"]);
  if (!name || !airframe || !rank || !body_color || !trim_color || !glass_color || !mass || !drag || !angular_drag ||
      !tuning) {
    return std::nullopt;
  }
  if (name->empty()) {
    f["name"].fail("must not be empty");
    return std::nullopt;
  }
  const float weight = *mass * kGravity;
  // This rule ties two fields together, so it can run only after both are known. A mass of 1000
  // weighs 9810 and needs about 11772: a MaxEngineForce of 11000 is refused, 12000 is accepted.
  if (tuning->MaxEngineForce < weight * kMinLiftMargin) {
    // The problem is reported at MaxEngineForce, although a lower mass would satisfy the rule too.
    f["tuning"]["MaxEngineForce"].fail("too weak to lift " + std::to_string(static_cast<int>(*mass)) +
                                       " kg: needs at least " +
                                       std::to_string(static_cast<int>(weight * kMinLiftMargin)));
    return std::nullopt;
  }
  return HelicopterSpec{.name = *name,
                        .airframe = std::move(*airframe),
                        .rank = *rank,
                        .body_color = *body_color,
                        .trim_color = *trim_color,
                        .glass_color = *glass_color,
                        .mass = *mass,
                        .drag = *drag,
                        .angular_drag = *angular_drag,
                        .tuning = *tuning};
}

/// Three whole numbers of degrees per frame.
std::optional<std::array<int, 3>> read_spin(const Field& f) {
  // Equal bounds demand exactly three entries, which is what makes the at(i) calls in the loop
  // valid.
  const auto axes = f.array(3, 3);
  if (!axes) return std::nullopt;
  std::array<int, 3> spin{};
  for (std::size_t i = 0; i < spin.size(); ++i) {
    // The sign gives the direction of the turn, and 0 keeps that axis still.
    const auto degrees = axes->at(i).integer(-90, 90);
    if (!degrees) return std::nullopt;
    spin.at(i) = *degrees;
  }
  return spin;
}

std::optional<GarageSpec> read_garage(const Field& f) {
  if (!f.object({"position", "orbit_radius", "orbit_height", "orbit_speed", "rotor_spin"})) return std::nullopt;
  const auto position = f["position"].vec2(-5000.0F, 5000.0F);
  const auto radius = f["orbit_radius"].number(3.0F, 100.0F);
  // Radius, height and speed all have lower bounds above zero, so the camera keeps its distance
  // from the podium's centre, stays above the ground and keeps moving.
  const auto height = f["orbit_height"].number(0.5F, 50.0F);
  const auto speed = f["orbit_speed"].number(0.1F, 50.0F);
  const auto spin = read_spin(f["rotor_spin"]);
  if (!position || !radius || !height || !speed || !spin) return std::nullopt;
  return GarageSpec{*position, *radius, *height, *speed, *spin};
}

/// Names tell the entries of a list apart; `what` is what the list holds ("helicopter").
template <class Named>
void check_unique_names(const std::vector<Named>& items, const Field& list, const std::string& what) {
  // Relies on `items` and `list` having the same order and length, since the index of an item is
  // used to find its field. It returns nothing, so callers must test the Problems object
  // afterwards.
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // insert reports false when the name is already in the set, so the later entry gets the blame:
    // for names A, B, A the problem lands on index 2. The loop carries on and reports each further
    // repeat.
    if (!names.insert(items[i].name).second) list.at(i)["name"].fail("used by an earlier " + what);
  }
}

}  // namespace

Loaded<std::vector<AirframeSpec>> read_airframes(const nlohmann::json& document, const std::string& file) {
  Problems problems(file);
  // Fields reached from this root report into `problems`, so it is declared first and outlives
  // them.
  const Field root(document, problems);
  if (!root.object({"airframes"})) return problems.error();
  const Field list = root["airframes"];
  const auto entries = list.array(1, kMaxAirframes);
  // Must come before the loop, which dereferences `entries` without testing it.
  if (problems.any()) return problems.error();
  std::vector<AirframeSpec> airframes;
  for (const Field& entry : *entries) {
    std::optional<AirframeSpec> airframe = read_airframe(entry);
    // Counts on the reader having recorded a problem whenever it returns nullopt, so that error()
    // has something to report.
    if (!airframe) return problems.error();
    airframes.push_back(std::move(*airframe));
  }
  // read_model picks an airframe by name alone, so two with the same name could not be told apart.
  check_unique_names(airframes, list, "airframe");
  if (problems.any()) return problems.error();
  return airframes;
}

// The airframes must have been read beforehand, because every "model" is looked up among them.
Loaded<HelicopterSet> read_helicopters(const nlohmann::json& document, const std::string& file,
                                       const std::vector<AirframeSpec>& airframes) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"garage", "helicopters"})) return problems.error();
  // May be empty at this point. The any() test below returns in that case, so the dereference of
  // `garage` at the end is reached only with a value.
  const auto garage = read_garage(root["garage"]);
  const Field list = root["helicopters"];
  const auto entries = list.array(1, kMaxHelicopters);
  if (problems.any()) return problems.error();

  std::vector<HelicopterSpec> helicopters;
  for (const Field& entry : *entries) {
    std::optional<HelicopterSpec> design = read_helicopter(entry, airframes);
    if (!design) return problems.error();
    helicopters.push_back(std::move(*design));
  }
  // The first helicopter flies free.
  if (helicopters.front().rank != 0) list.at(0)["rank"].fail("the first helicopter flies free: expected 0");
  // Runs even if the rank check above failed, so both kinds of problem are recorded before the
  // test that follows.
  check_unique_names(helicopters, list, "helicopter");
  if (problems.any()) return problems.error();
  return HelicopterSet{std::move(helicopters), *garage};
}

// Airframes come first because the helicopters refer to them. The first step that fails ends the
// load, so helicopters.json is not opened when airframes.json is unreadable or invalid.
Loaded<HelicopterSet> load_helicopters(const std::filesystem::path& assets_dir) {
  const std::string frames_file = asset_label(assets_dir, "airframes.json");
  Loaded<nlohmann::json> frames_document = read_json_file(assets_dir / "airframes.json", frames_file);
  // The error is wrapped again because this result holds a different value type from the one
  // returned, so it cannot be passed on as it is.
  if (!frames_document) return LoadError{frames_document.error()};
  Loaded<std::vector<AirframeSpec>> airframes = read_airframes(frames_document.value(), frames_file);
  if (!airframes) return LoadError{airframes.error()};

  const std::string file = asset_label(assets_dir, "helicopters.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "helicopters.json", file);
  if (!document) return LoadError{document.error()};
  // The local airframes end with this call, which is fine because each HelicopterSpec holds its
  // own copy.
  return read_helicopters(document.value(), file, airframes.value());
}

}  // namespace content
