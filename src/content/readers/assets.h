#pragma once
// Where the content files are. The game reads its JSON content from one folder: the folder named
// by the ROTORCITY_ASSETS environment variable when it is set, else the first of the places the
// caller suggests that exists (the app passes `<source tree>/assets`, and may add a folder next
// to the executable for installed builds).

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "content/readers/loaded.h"

namespace content {

inline constexpr std::string_view kAssetsEnvironmentVariable = "ROTORCITY_ASSETS";

/// The assets folder: `env_value` when it is non-null and not empty (it must be a folder), else
/// the first of `candidates` that is a folder. The error names what was tried.
[[nodiscard]] Loaded<std::filesystem::path> find_assets_dir(const char* env_value,
                                                            std::span<const std::filesystem::path> candidates);
/// As above, with `env_value` read from ROTORCITY_ASSETS.
[[nodiscard]] Loaded<std::filesystem::path> find_assets_dir(std::span<const std::filesystem::path> candidates);

/// How messages name a file of the assets folder: the folder's own name and the file's,
/// "assets/city.json", whatever the folder's full path.
[[nodiscard]] std::string asset_label(const std::filesystem::path& assets_dir, std::string_view file);

}  // namespace content
