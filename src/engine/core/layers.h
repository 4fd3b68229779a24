#pragma once
// Layer names. Every scene object sits on a layer 0 ... 31; cameras draw by layer masks and
// per-layer distances, ray casts filter by layer. The engine names its own layers; the game names
// the others it uses once, as a project would in its settings.
//
// Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast" (ray casts skip it), 4 "Water",
// 5 "UI". Layers 3 and 6 ... 31 are free until named.

#include <array>
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUi = 5;

  LayerNames();

  /// The layer called `name` (case-sensitive), or -1 when no layer has that name.
  [[nodiscard]] int layer_from_name(std::string_view name) const;
  /// The layer's name; empty for an unnamed layer or a number outside 0 ... 31.
  [[nodiscard]] std::string_view layer_to_name(int layer) const;
  /// Names a free layer. False (nothing changes) for a number outside 0 ... 31, an empty name, a
  /// built-in layer, or a name another layer already has; naming a layer again with its own name
  /// is allowed.
  bool set_name(int layer, std::string_view name);

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace engine
