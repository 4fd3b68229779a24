#include "engine/io/internal/data_sync.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {
namespace {

// The page's copy to IndexedDB (web/pre.js, Module.rotorcitySyncData): starts one (or queues one
// behind the copy under way) and hands back, once, the error of a copy that failed; null when
// none did, and always under node, whose data folder is the real file system.
EM_JS(char*, start_data_sync, (), {
  if (!Module.rotorcitySyncData) return 0;
  var failure = Module.rotorcitySyncData();
  return failure ? allocateUTF8(String(failure)) : 0;
});

}  // namespace

std::optional<std::string> sync_data_folder() {
  char* failure = start_data_sync();
  if (failure == nullptr) return std::nullopt;
  std::string text = failure;
  std::free(failure);
  return "the browser could not keep it: " + text;
}

}  // namespace engine
