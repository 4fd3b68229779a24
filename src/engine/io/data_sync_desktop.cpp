/*
 * Nothing is copied on the desktop, so the sync reports no error.
 */
#include "engine/io/internal/data_sync.h"

namespace engine {

std::optional<std::string> sync_data_folder() { return std::nullopt; }

}  // namespace engine
