#pragma once
// Folders of the source tree that tests read: the real content and the headless scripts.

#include <filesystem>

namespace support {

[[nodiscard]] const std::filesystem::path& source_dir();
/// assets/: the game's authored content.
[[nodiscard]] std::filesystem::path assets_dir();
/// tests/scripts/: the repository's headless input scripts.
[[nodiscard]] std::filesystem::path scripts_dir();

}  // namespace support
