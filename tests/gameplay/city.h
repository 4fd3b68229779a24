#pragma once
// The small city moved to tests/support/city.h; this name stays until every suite includes it there.
#include "support/city.h"

namespace city = support;
