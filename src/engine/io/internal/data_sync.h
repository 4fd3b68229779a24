#pragma once
// Makes what the store committed durable where the platform needs a step for it. The desktop's
// files are durable once SQLite commits (data_sync_desktop.cpp: nothing to do). On the web the
// data folder is a file system in memory over the browser's IndexedDB, copied there after every
// commit; the copy finishes later, so a failure is told at the next commit
// (data_sync_web.cpp).

#include <optional>
#include <string>

namespace engine {

/// Starts making the data folder durable; returns why an earlier attempt failed, once per failure.
[[nodiscard]] std::optional<std::string> sync_data_folder();

}  // namespace engine
