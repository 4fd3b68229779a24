/*
 * Picks the folder the JSON content is read from and builds the short file names used in messages.
 * A non-empty environment value decides alone: if it is not a folder the result is an error, and
 * the candidates are not tried. Without one, the candidates are tested in order and the first
 * folder wins.
 */
#include "content/readers/assets.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace content {
namespace {

bool is_folder(const std::filesystem::path& p) {
  // With an error code the call does not throw, so a missing or unreadable path counts as no
  // folder.
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

}  // namespace

Loaded<std::filesystem::path> find_assets_dir(const char* env_value,
                                              std::span<const std::filesystem::path> candidates) {
  if (env_value != nullptr && *env_value != '\0') {
    const std::filesystem::path dir(env_value);
    if (is_folder(dir)) return dir;
    return LoadError{std::string(kAssetsEnvironmentVariable) + ": " + engine::quoted_for_log(env_value) +
                     " is not a folder"};
  }
  std::string tried;
  for (const std::filesystem::path& dir : candidates) {
    if (is_folder(dir)) return dir;
    tried += (tried.empty() ? "" : ", ") + engine::quoted_for_log(dir.string());
  }
  return LoadError{"no assets folder found: set " + std::string(kAssetsEnvironmentVariable) +
                   (tried.empty() ? std::string() : " (looked in " + tried + ")")};
}

Loaded<std::filesystem::path> find_assets_dir(std::span<const std::filesystem::path> candidates) {
  return find_assets_dir(std::getenv(std::string(kAssetsEnvironmentVariable).c_str()), candidates);
}

std::string asset_label(const std::filesystem::path& assets_dir, std::string_view file) {
  std::filesystem::path dir = assets_dir.lexically_normal();
  // After a trailing slash filename() is empty: "/x/assets/" becomes "/x/assets", which gives
  // "assets/city.json".
  if (dir.filename().empty()) dir = dir.parent_path();
  return (dir.filename() / file).generic_string();
}

}  // namespace content
