#pragma once
// Where the game keeps its files (the progress store, the banner cache), and a log-safe form of
// outside text such as paths, store keys and addresses.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

/// The data folder: `override_dir` when given (the --data-dir option), else
/// `$XDG_DATA_HOME/rotorcity`, else `$HOME/.local/share/rotorcity`. An empty or relative
/// XDG_DATA_HOME or HOME is ignored, as the XDG rules ask; without a usable home the user's
/// home from the password database is used. Creates nothing.
[[nodiscard]] std::filesystem::path resolve_data_dir(
    const std::optional<std::filesystem::path>& override_dir);

/// Makes sure `dir` exists as a directory, creating it and any missing parents (mode 0700, since
/// the folder holds the player's data). Logs one error line (saying progress will not be saved)
/// and returns false when it cannot.
bool ensure_dir(const std::filesystem::path& dir, Log& log);

}  // namespace engine
