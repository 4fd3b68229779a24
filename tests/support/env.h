#pragma once
// Sets or clears an environment variable for the life of the object and puts the old value back.

#include <optional>
#include <string>

namespace support {

class EnvOverride {
 public:
  /// Null `value` clears the variable.
  EnvOverride(const char* name, const char* value);
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace support
