/*
 * Enabling a light adds it to its world's render system; disabling removes it.
 */
#include "engine/light.h"

#include "engine/render_system.h"
#include "engine/world.h"

namespace engine {

void Light::on_enable() { world().render().add_light(*this); }
void Light::on_disable() { world().render().remove_light(*this); }

}  // namespace engine
