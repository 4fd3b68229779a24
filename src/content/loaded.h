#pragma once
// The outcome of loading content: a value, or the one message that says what is wrong and where,
// e.g. `assets/city.json: buildings[12].size: expected an array of 3 numbers`.

#include <optional>
#include <string>
#include <utility>

#include "engine/core/assert.h"

namespace content {

struct LoadError {
  /// "<file>: <field path>: <what is wrong>", ready to show or log as it is.
  std::string message;
};

template <class T>
class Loaded {
 public:
  Loaded(T value) : value_(std::move(value)) {}          // NOLINT(google-explicit-constructor)
  Loaded(LoadError error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  /// The value; only when ok().
  [[nodiscard]] const T& value() const {
    ENGINE_ASSERT(ok());
    return *value_;
  }
  [[nodiscard]] T& value() {
    ENGINE_ASSERT(ok());
    return *value_;
  }
  /// The message; empty when ok().
  [[nodiscard]] const std::string& error() const { return error_.message; }

 private:
  std::optional<T> value_;
  LoadError error_;
};

}  // namespace content
