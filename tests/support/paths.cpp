/*
 * Builds every folder from the source root compiled in as ROTORCITY_SOURCE_DIR, so the working
 * directory does not matter.
 */
#include "support/paths.h"

namespace support {

const std::filesystem::path& source_dir() {
  static const std::filesystem::path dir{ROTORCITY_SOURCE_DIR};
  return dir;
}

std::filesystem::path assets_dir() { return source_dir() / "assets"; }
std::filesystem::path scripts_dir() { return source_dir() / "tests" / "scripts"; }

}  // namespace support
