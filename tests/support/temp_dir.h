#pragma once
// A fresh folder under the test run's temporary directory, removed with its object.

#include <filesystem>
#include <string_view>

namespace support {

class TempDir {
 public:
  /// `prefix` names the folder, so a leftover one tells which test made it.
  explicit TempDir(std::string_view prefix = "rotorcity");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace support
