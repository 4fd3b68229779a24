#pragma once
// One assert for programmer mistakes. The handler is replaceable; the default prints and aborts,
// so a failed assert fails the test that hit it.

#include "engine/core/compat.h"

namespace engine {

using AssertHandler = void (*)(const char* expr, const compat::source_location& where);
void set_assert_handler(AssertHandler handler);
[[noreturn]] void assert_failed(const char* expr, const compat::source_location& where);

}  // namespace engine

#define ENGINE_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : ::engine::assert_failed(#cond, compat::source_location::current()))
