/*
 * Adds the light to the world's renderer when enabled and removes it when disabled.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"
#include "engine/core/world.h"

namespace engine {

void Light::on_enable() { world().render().add_light(*this); }
void Light::on_disable() { world().render().remove_light(*this); }

}  // namespace engine
