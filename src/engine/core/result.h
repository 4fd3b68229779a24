#pragma once
// The outcome of something that meets the outside world (a file, a script, the command line,
// content): a value, or the one message that says what is wrong and where, e.g.
// `assets/city.json: buildings[12].size: expected an array of 3 numbers`. Never thrown.

#include <optional>
#include <string>
#include <utility>

#include "engine/core/assert.h"

namespace engine {

struct Failure {
  /// Ready to show or log as it is.
  std::string message;
};

/// The value of a Result that only says whether it worked.
struct Done {};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}          // NOLINT(google-explicit-constructor)
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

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
  [[nodiscard]] const std::string& error() const { return failure_.message; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

}  // namespace engine
