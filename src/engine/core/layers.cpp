/*
 * Keeps a fixed table of 32 layer names, indexed by layer number. The constructor fills in the
 * engine's own names, and later additions go through a check that keeps names unique.
 */
#include "engine/core/layers.h"

#include <algorithm>

namespace engine {
namespace {

// Layer 3 lies inside the engine's range but stays free, so set_name accepts 3 and refuses 0, 1,
// 2, 4 and 5.
bool built_in(int layer) { return layer <= LayerNames::kUi && layer != 3; }

}  // namespace

LayerNames::LayerNames() {
  names_[kDefault] = "Default";
  names_[1] = "TransparentFX";
  names_[kIgnoreRaycast] = "Ignore Raycast";
  names_[kWater] = "Water";
  names_[kUi] = "UI";
}

int LayerNames::layer_from_name(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty search would otherwise match the first free
  // one.
  if (name.empty()) return -1;
  const auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

std::string_view LayerNames::layer_to_name(int layer) const {
  if (layer < 0 || layer >= kCount) return {};
  return names_[static_cast<std::size_t>(layer)];
}

bool LayerNames::set_name(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount || name.empty() || built_in(layer)) return false;
  const int owner = layer_from_name(name);
  if (owner >= 0 && owner != layer) return false;
  names_[static_cast<std::size_t>(layer)] = std::string(name);
  return true;
}

}  // namespace engine
