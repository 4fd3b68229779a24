#pragma once
// Checked reading of content JSON. A `Field` is a JSON value together with where it sits in its
// file ("buildings[12].size"); each typed read checks the value and either returns it or reports
// what is wrong to the file's `Problems` and returns nothing. Only the first problem is kept, so a
// loader can read on to the end of a record and still give one message, about the first faulty
// field in reading order.
//
// Usage:
//   Problems problems("assets/city.json");
//   Field root(json, problems);
//   if (!root.object({"size"})) ...;
//   std::optional<Vec3> size = root["size"].vec3(0.5F, 500.0F);
//   if (problems.any()) return problems.error();

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/loaded.h"
#include "engine/core/math.h"

namespace content {

/// The first problem found in one file.
class Problems {
 public:
  /// `file` names the file in messages, as the player or designer knows it ("assets/city.json").
  explicit Problems(std::string file) : file_(std::move(file)) {}

  /// Keeps "<file>: <path>: <what>" unless a problem was reported before.
  void report(std::string_view path, std::string_view what);
  [[nodiscard]] bool any() const { return first_.has_value(); }
  /// The first problem; only when any().
  [[nodiscard]] LoadError error() const;
  [[nodiscard]] const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::optional<std::string> first_;
};

/// A JSON value and its place in the file. Cheap to copy; it points into the parsed document,
/// which must outlive it.
class Field {
 public:
  /// The document's root.
  Field(const nlohmann::json& root, Problems& problems) : value_(&root), problems_(&problems) {}

  /// "buildings[12].size"; empty for the root.
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] bool present() const { return value_ != nullptr; }

  /// Member `key` of this object; reads of it report "missing" when there is none.
  [[nodiscard]] Field operator[](std::string_view key) const;

  /// Element `index` of an array already checked with array().
  [[nodiscard]] Field at(std::size_t index) const;

  /// Checks this is an object whose every key is one of `known` (a misspelt key is reported, not
  /// silently ignored).
  bool object(std::initializer_list<std::string_view> known) const;
  /// The elements of an array of `min_size` to `max_size` elements.
  [[nodiscard]] std::optional<std::vector<Field>> array(
      std::size_t min_size = 0, std::size_t max_size = std::numeric_limits<std::size_t>::max()) const;

  [[nodiscard]] std::optional<float> number(float min, float max) const;
  /// A whole number in min ... max.
  [[nodiscard]] std::optional<int> integer(int min, int max) const;
  [[nodiscard]] std::optional<std::string> string() const;
  /// Index of the string in `names`; anything else is reported as an unknown `what` ("template").
  [[nodiscard]] std::optional<std::size_t> one_of(std::span<const std::string_view> names, std::string_view what) const;
  /// [a, b] with each number in min ... max.
  [[nodiscard]] std::optional<engine::Vec2> vec2(float min, float max) const;
  /// [a, b, c] with each number in min ... max.
  [[nodiscard]] std::optional<engine::Vec3> vec3(float min, float max) const;
  /// "#rrggbb" as an opaque colour.
  [[nodiscard]] std::optional<engine::Vec4> color() const;

  /// Reports `what` about this field.
  void fail(std::string_view what) const;

 private:
  Field(const nlohmann::json* value, std::string path, Problems& problems)
      : value_(value), problems_(&problems), path_(std::move(path)) {}
  /// Reports "missing" and returns false when the field is absent.
  bool require() const;
  /// Reads exactly `n` numbers in min ... max into `out`.
  bool numbers(std::size_t n, float min, float max, float* out) const;

  const nlohmann::json* value_;
  Problems* problems_;
  std::string path_;
};

/// An array of `min_size` to `max_size` records, each read by `read` (a Field -> optional<T>);
/// nothing once one of them is faulty.
template <class T, class Read>
[[nodiscard]] std::optional<std::vector<T>> read_list(const Field& f, std::size_t min_size, std::size_t max_size,
                                                      Read read) {
  const auto fields = f.array(min_size, max_size);
  if (!fields) return std::nullopt;
  std::vector<T> out;
  out.reserve(fields->size());
  for (const Field& e : *fields) {
    std::optional<T> item = read(e);
    if (!item) return std::nullopt;
    out.push_back(std::move(*item));
  }
  return out;
}

/// Parses JSON text. A syntax error is reported as "<file>: not valid JSON: <where and why>".
[[nodiscard]] Loaded<nlohmann::json> parse_json(std::string_view text, const std::string& file);
/// Reads and parses a JSON file; `file` names it in messages.
[[nodiscard]] Loaded<nlohmann::json> read_json_file(const std::filesystem::path& path, const std::string& file);

}  // namespace content
