#include "engine/core/internal/system_opener.h"

#include <emscripten.h>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// A new tab that cannot reach back into the game's page; false where the browser blocked it.
EM_JS(int, open_browser_tab, (const char* url), {
  return window.open(UTF8ToString(url), "_blank", "noopener,noreferrer") !== null ? 1 : 0;
});

}  // namespace

bool open_with_system(const std::string& url, Log& log) {
  if (open_browser_tab(url.c_str()) != 0) return true;
  log.error(fmt::format("application: cannot open {}: the browser refused a new tab", quoted_for_log(url)));
  return false;
}

}  // namespace engine
