#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void default_handler(const char* expr, const compat::source_location& where) {
  std::fprintf(stderr, "assertion failed: %s at %s:%u\n", expr, where.file_name(),
               static_cast<unsigned>(where.line()));
}

// The one process-wide switch of the engine: set once by tests or the app before worlds run.
AssertHandler g_handler = default_handler;

}  // namespace

void set_assert_handler(AssertHandler handler) { g_handler = handler ? handler : default_handler; }

void assert_failed(const char* expr, const compat::source_location& where) {
  g_handler(expr, where);
  std::abort();
}

}  // namespace engine
