#pragma once
// A JSON summary of a world for headless runs and bug reports: the persistent store and every
// object of the loaded scenes with its activation and position.

#include <nlohmann/json.hpp>

namespace engine {

class World;

/// {"scene", "time", "frames", "store": {key: value}, "objects": [{"path", "active",
/// "active_self", "position": [x, y, z], "text" (labels only)}]} with objects in hierarchy order.
nlohmann::json dump_state(const World& world);

}  // namespace engine
