/*
 * Keeps the physics step at 0.0001 s or more, so the stepping loop ends.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::set_fixed_delta_time(float dt) { fixed_delta_time_ = std::max(dt, 1e-4F); }
void Time::set_time_scale(float scale) { time_scale_ = std::max(scale, 0.0F); }

}  // namespace engine
