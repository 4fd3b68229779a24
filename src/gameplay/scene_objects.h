#pragma once
// The gameplay controller's helpers over its scene references; the menu's controller shares them.

#include "platform/scene_refs.h"
