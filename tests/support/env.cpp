/*
 * Copies the old value before changing the variable, because setenv may invalidate the pointer
 * that getenv returned.
 */
#include "support/env.h"

#include <stdlib.h>

namespace support {

// Keeps the pointer `name` itself, so that string must outlive the object.
EnvOverride::EnvOverride(const char* name, const char* value) : name_(name) {
  if (const char* old = ::getenv(name)) old_ = old;
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

EnvOverride::~EnvOverride() {
  if (old_) {
    ::setenv(name_, old_->c_str(), 1);
  } else {
    ::unsetenv(name_);
  }
}

}  // namespace support
