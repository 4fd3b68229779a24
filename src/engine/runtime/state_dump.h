#pragma once
// A JSON summary of a world for headless runs and bug reports: the persistent store and every
// object of the loaded scenes with its activation and position, and a hash of the whole state.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class World;

/// {"scene", "time", "frames", "hash", "time_scale", "volume" (the master volume), "texts":
/// [{"name", "text"}] (every label on show, in creation order), "store": {key: value},
/// "data_files": [path under the data folder], "objects": [{"path", "active", "active_self",
/// "position": [x, y, z], "text" (labels only), "texture": {"name", "size": [w, h]} (pictures
/// showing one)}]} with objects in hierarchy order.
nlohmann::json dump_state(const World& world);

/// A hash of what a replay must reproduce exactly: the scene, the frame count, the store, and of
/// every object of the loaded scenes its path, activation, position, rotation, scale, label text
/// and its bodies' velocities, bit for bit. Two runs of the same scene with the same input give the same
/// hash; any drift changes it.
[[nodiscard]] std::uint64_t state_hash(const World& world);
/// The hash as 16 hexadecimal digits, as the dump shows it.
[[nodiscard]] std::string state_hash_text(const World& world);

}  // namespace engine
