#include "windowed.h"

#include <iostream>

namespace app {

int run_windowed(engine::World& /*world*/, int /*scene*/, const Options& /*options*/) {
  std::cerr << "rotorcity: this build has no window runtime yet; use --headless\n";
  return 2;
}

}  // namespace app
