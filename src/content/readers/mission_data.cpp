/*
 * Checks a missions document against the play area and builds a MissionSet from it. load_missions
 * fetches the JSON, read_missions splits it into missions and paths, read_mission handles one
 * record, and Reader turns single objects and points into world positions. Once a mission's pieces
 * are collected, missing_for_kind tests their number and order against its kind. The helpers
 * report to one Problems through their Fields and return nothing on a fault, which read_missions
 * turns into the error, so a partly filled set is not handed out.
 */
#include "content/readers/mission_data.h"

#include <algorithm>
#include <optional>
#include <string>

#include "content/readers/assets.h"
#include "content/readers/json_reader.h"
#include "engine/core/compat.h"

namespace content {
namespace {

using engine::Vec3;

constexpr float kWorldLimit = 5000.0F;
// Movers and arrows fly below the height where lift is cancelled and above the rooftops' noise.
constexpr float kMinFlightHeight = 5.0F;
// Both height limits are also spelt out as text in air_position's message and must change together
// with it.
constexpr float kMaxFlightHeight = 95.0F;
constexpr float kMinSpeed = 1.0F;
constexpr float kMaxSpeed = 40.0F;
constexpr std::size_t kMaxPieces = 64;
// This limit and kMinFires are repeated as words in the messages that go with them.
constexpr std::size_t kMaxDescription = 400;
constexpr std::size_t kMinFires = 10;

struct Reader {
  const PlayArea& area;

  bool inside(const Field& f, const Vec3& p) const {
    // The area is a flat rectangle whose y bounds the world's z. Points on its edge count as
    // inside.
    if (p.x >= area.min.x && p.x <= area.max.x && p.z >= area.min.y && p.z <= area.max.y) return true;
    f.fail("lies outside the play area");
    return false;
  }

  std::optional<Vec3> ground_position(const Field& f) const {
    const auto p = f.vec2(-kWorldLimit, kWorldLimit);
    if (!p) return std::nullopt;
    // The file's pair is x and z, so the second number, held in p->y, moves to z: [12, -30]
    // becomes (12, 0, -30).
    const Vec3 at{p->x, 0.0F, p->y};
    if (!inside(f, at)) return std::nullopt;
    return at;
  }

  std::optional<Vec3> air_position(const Field& f) const {
    const auto p = f.vec3(-kWorldLimit, kWorldLimit);
    if (!p) return std::nullopt;
    if (p->y < kMinFlightHeight || p->y > kMaxFlightHeight) {
      f.fail("height must lie within 5 ... 95");
      return std::nullopt;
    }
    if (!inside(f, *p)) return std::nullopt;
    return p;
  }

  std::optional<MissionPiece> piece(const Field& f) const {
    if (!f.object({"type", "position", "speed", "starts"})) return std::nullopt;
    const auto type = f["type"].one_of(kPieceTypes, "object type");
    if (!type) return std::nullopt;
    MissionPiece p;
    // Relies on kPieceTypes listing the names in the order of PieceType: "fire" is found at index
    // 5, the value of PieceType::fire.
    p.type = static_cast<PieceType>(*type);
    const bool flies = p.type == PieceType::helicopter || p.type == PieceType::arrow;
    const auto at = flies ? air_position(f["position"]) : ground_position(f["position"]);
    if (!at) return std::nullopt;
    p.position = *at;
    // Other pieces stop here and keep speed 0 and starts_at_once false; "speed" and "starts" are
    // required of helicopters alone.
    if (p.type != PieceType::helicopter) return p;
    const auto speed = f["speed"].number(kMinSpeed, kMaxSpeed);
    constexpr std::array<std::string_view, 2> kStarts{"at_once", "on_trigger"};
    const auto starts = f["starts"].one_of(kStarts, "start");
    if (!speed || !starts) return std::nullopt;
    p.speed = *speed;
    p.starts_at_once = *starts == 0;
    return p;
  }

  std::optional<PathSpec> path(const Field& f) const {
    if (!f.object({"name", "points"})) return std::nullopt;
    const auto name = f["name"].string();
    const auto points = f["points"].array(2, 256);
    if (!name || !points) return std::nullopt;
    PathSpec out{*name, {}};
    for (const Field& p : *points) {
      const auto at = air_position(p);
      if (!at) return std::nullopt;
      out.points.push_back(*at);
    }
    return out;
  }
};

std::size_t count_of(const std::vector<MissionPiece>& pieces, PieceType type) {
  return static_cast<std::size_t>(compat::ranges::count(pieces, type, &MissionPiece::type));
}

bool is_at(const std::vector<MissionPiece>& pieces, std::size_t index, PieceType type) {
  return index < pieces.size() && pieces[index].type == type;
}

/// Shooting and fire fighting are won by their own rule (the enemy down, the last fire out); an
/// end point would let the player skip it.
bool won_by_own_rule(MissionKind kind) { return kind == MissionKind::shooting || kind == MissionKind::fire_fighting; }

/// What the kind needs at its child positions; the first thing missing, or empty.
std::string_view missing_for_kind(int index, const MissionSpec& m) {
  const auto& p = m.pieces;
  // Kinds with an end point are checked for it before the switch, so the cases below test its
  // place but not its number.
  if (!won_by_own_rule(m.kind) && count_of(p, PieceType::end) != 1) return "needs exactly one \"end\"";
  switch (m.kind) {
    case MissionKind::checkpoints:
      if (count_of(p, PieceType::checkpoint) == 0) return "needs at least one \"checkpoint\"";
      if (count_of(p, PieceType::arrow) != 1) return "needs exactly one \"arrow\"";
      // Covers all but the last two pieces. Adding 2 to i, in place of subtracting from the size,
      // avoids wrapping below zero on a short list.
      for (std::size_t i = 0; i + 2 < p.size(); ++i) {
        if (p[i].type != PieceType::checkpoint) return "lists the checkpoints first, then the \"end\", then the \"arrow\"";
      }
      // The counts above found an "end", an "arrow" and a "checkpoint", so there are at least
      // three pieces and the subtractions cannot wrap.
      if (!is_at(p, p.size() - 2, PieceType::end) || !is_at(p, p.size() - 1, PieceType::arrow)) {
        return "lists the checkpoints first, then the \"end\", then the \"arrow\"";
      }
      return {};
    case MissionKind::follow:
    case MissionKind::race:
      if (!is_at(p, 0, PieceType::helicopter)) return "needs the \"helicopter\" first";
      return {};
    case MissionKind::shooting:
      if (!is_at(p, 0, PieceType::helicopter)) return "needs the \"helicopter\" first";
      if (count_of(p, PieceType::ai_start) == 0) return "needs an \"ai_start\"";
      return {};
    case MissionKind::cargo:
      if (!is_at(p, 0, PieceType::drop) || !is_at(p, 1, PieceType::end) || !is_at(p, 2, PieceType::load)) {
        return "needs \"drop\", \"end\" and \"load\" first, in that order";
      }
      return {};
    case MissionKind::fire_fighting:
      if (count_of(p, PieceType::fire) < kMinFires) return "needs at least ten \"fire\"";
      // The helicopter is asked for just where mover_path_index gives the mission a path, that is,
      // an index of 0 or more.
      if (mover_path_index(index) >= 0 && !is_at(p, 0, PieceType::helicopter)) return "needs the \"helicopter\" first";
      return {};
  }
  return {};
}

std::optional<MissionSpec> read_mission(const Reader& r, const Field& f, int index) {
  if (!f.object({"kind", "description", "objects"})) return std::nullopt;
  const auto kind = f["kind"].one_of(kMissionKindNames, "mission kind");
  const auto description = f["description"].string();
  const auto objects = f["objects"].array(1, kMaxPieces);
  if (!kind || !description || !objects) return std::nullopt;
  MissionSpec m;
  m.kind = static_cast<MissionKind>(*kind);
  // The place in the list fixes the kind, so a differing "kind" is an error and not a choice.
  // Missions are numbered from 1 in the message: index 2 is reported as mission 3.
  if (m.kind != mission_kind(index)) {
    f["kind"].fail("mission " + std::to_string(index + 1) + " is a \"" +
                   std::string(kMissionKindNames[static_cast<std::size_t>(mission_kind(index))]) + "\" mission");
    return std::nullopt;
  }
  if (description->empty() || description->size() > kMaxDescription) {
    f["description"].fail("must hold 1 ... 400 characters");
    return std::nullopt;
  }
  m.description = *description;
  for (const Field& o : *objects) {
    const auto piece = r.piece(o);
    if (!piece) return std::nullopt;
    // Caught while reading so that the message points at the object concerned, for example
    // missions[4].objects[2].type; missing_for_kind can name the list as a whole.
    if (piece->type == PieceType::end && won_by_own_rule(m.kind)) {
      o["type"].fail("a \"" + std::string(kMissionKindNames[*kind]) + "\" mission is won by its own rule and has no \"end\"");
      return std::nullopt;
    }
    m.pieces.push_back(*piece);
  }
  if (const std::string_view missing = missing_for_kind(index, m); !missing.empty()) {
    f["objects"].fail(missing);
    return std::nullopt;
  }
  return m;
}

}  // namespace

Loaded<MissionSet> read_missions(const nlohmann::json& document, const std::string& file, const PlayArea& play_area) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"missions", "paths"})) return problems.error();
  const Reader reader{play_area};
  const auto missions = root["missions"].array(kMissionCount, kMissionCount);
  const auto paths = root["paths"].array(kMoverPathCount, kMoverPathCount);
  // A failed array() has reported a problem, so past this line both optionals hold a value and
  // have exactly the expected length.
  if (problems.any()) return problems.error();

  MissionSet set;
  for (std::size_t i = 0; i < missions->size(); ++i) {
    auto m = read_mission(reader, (*missions)[i], static_cast<int>(i));
    if (!m) return problems.error();
    set.missions.push_back(std::move(*m));
  }
  for (const Field& p : *paths) {
    auto path = reader.path(p);
    if (!path) return problems.error();
    set.paths.push_back(std::move(*path));
  }
  return set;
}

Loaded<MissionSet> load_missions(const std::filesystem::path& assets_dir, const PlayArea& play_area) {
  const std::string file = asset_label(assets_dir, "missions.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "missions.json", file);
  if (!document) return LoadError{document.error()};
  return read_missions(document.value(), file, play_area);
}

}  // namespace content
