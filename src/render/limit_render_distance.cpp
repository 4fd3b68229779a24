/*
 * Builds a full table of distances by layer number from the named entries and hands it to the
 * camera in one call, so a bad entry costs only itself.
 */
#include "render/limit_render_distance.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

void LimitRenderDistance::awake() {
  SelfCamera = game_object().get_component<engine::Camera>();
  if (!SelfCamera) {
    world().log().error(kNoCamera);
    return;
  }
  std::array<float, engine::kLayerCount> distances{};
  for (const LayerRenderLimitData& limit : RenderLimitData) {
    const int layer = world().layers().layer_from_name(limit.LayerName);
    // Must come before the cast below, which would turn a negative number into a huge index.
    if (layer < 0) {
      world().log().warn("LimitRenderDistance: no layer named " + engine::quoted_for_log(limit.LayerName) +
                         "; entry skipped");
      continue;
    }
    // Zero passes and leaves the layer as if it were not listed.
    if (!(limit.RenderDistance >= 0.0F)) {
      world().log().warn("LimitRenderDistance: distance of layer " + engine::quoted_for_log(limit.LayerName) +
                         " is not a distance; entry skipped");
      continue;
    }
    distances[static_cast<std::size_t>(layer)] = limit.RenderDistance;
  }
  SelfCamera->set_layer_cull_distances(distances);
}
