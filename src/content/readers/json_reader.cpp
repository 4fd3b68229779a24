/*
 * Turns JSON text into a parsed document and then into typed values, checked one by one.
 * read_json_file turns away paths and sizes it will not read and hands the text to parse_json,
 * whose parser callback feeds DuplicateKeys and stops at excessive depth. Loaders then wrap the
 * document in a Field and walk down it by key or index, the path growing with each step. A failed
 * read reports to the Problems shared by the root Field and those derived from it, and returns an
 * empty result.
 */
#include "content/readers/json_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace content {
namespace {

// Content files are small; anything this big is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 16U * 1024U * 1024U;
// Far deeper than any content file nests; deeper text is not one of ours either.
constexpr int kMaxDepth = 256;

// The stream's default precision gives six significant digits, so a float limit widened to double
// still reads as written: 0.1F prints as 0.1, not 0.10000000149. Larger values round, 1234567
// becoming 1.23457e+06.
std::string format_number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

/// A key from the file as a path shows it: plain keys as they are, anything odd quoted and
/// escaped, so text from a file can never break or forge a log line.
std::string key_text(std::string_view key) {
  // A dot or bracket makes a key odd, so the key "a.b" comes out quoted and cannot be taken for
  // two path steps. The cast matters because isalnum is undefined for negative char values, as
  // bytes above 127 may be.
  const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ' ';
  });
  return plain ? std::string(key) : engine::quoted_for_log(key);
}

std::string join(std::span<const std::string_view> names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

std::string plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string array_size_rule(std::size_t min_size, std::size_t max_size) {
  if (min_size == max_size) return "expected an array of " + plural(min_size, "entry", "entries");
  if (max_size == std::numeric_limits<std::size_t>::max())
    return "expected an array of at least " + plural(min_size, "entry", "entries");
  return "expected an array of " + std::to_string(min_size) + " to " + std::to_string(max_size) + " entries";
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is for people.
std::string parse_error_text(const std::string& what) {
  const auto end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

// Watches the parser for a key given twice in one object, which JSON readers resolve silently (the
// last one wins) and which is always a slip in a hand-written file. Keeps the path of the first,
// written as field paths are ("buildings[3].size").
class DuplicateKeys {
 public:
  std::optional<std::string> first;

  void see(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    // At a key event the parser hands over the key itself as a string. A container counts as an
    // element of its parent when it closes, a plain value as soon as it is read, so both reach
    // next_element once.
    switch (event) {
      case Event::object_start: return open(true);
      case Event::array_start: return open(false);
      case Event::key: return key(parsed.get<std::string>());
      case Event::object_end:
      case Event::array_end: return close();
      case Event::value: return next_element();
    }
  }

 private:
  struct Level {
    bool object = false;
    std::set<std::string, std::less<>> keys;
    std::string key;
    std::size_t index = 0;
  };

  void open(bool object) { levels_.push_back({object, {}, {}, 0}); }
  void key(std::string name) {
    Level& level = levels_.back();
    const bool again = !level.keys.insert(name).second;
    level.key = std::move(name);
    // The path ends in level.key, so this has to follow the assignment above.
    if (again && !first) first = path();
  }
  void close() {
    // The pop comes first so that the count goes to the parent level, not the one just closed.
    // Closing the root leaves no level at all, the case next_element tests for.
    levels_.pop_back();
    next_element();
  }
  void next_element() {
    if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
  }
  /// Where the next value goes. Built only when needed: a path kept per open level would take
  /// memory with the square of the depth.
  [[nodiscard]] std::string path() const {
    std::string out;
    // For a repeated "size" in the fourth entry of "buildings" the levels are an object at
    // "buildings", an array at index 3 and an object at "size", giving buildings[3].size.
    for (const Level& level : levels_) {
      if (!level.object) {
        out += "[" + std::to_string(level.index) + "]";
      } else {
        out += (out.empty() ? "" : ".") + key_text(level.key);
      }
    }
    return out;
  }

  std::vector<Level> levels_;
};

// Thrown from the parser's callback to stop at the first level too deep.
struct TooDeep {};

}  // namespace

void Problems::report(std::string_view path, std::string_view what) {
  if (first_) return;
  first_ = file_ + ": " + (path.empty() ? "" : std::string(path) + ": ") + std::string(what);
}

LoadError Problems::error() const {
  ENGINE_ASSERT(first_.has_value());
  return LoadError{*first_};
}

Field Field::operator[](std::string_view key) const {
  std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  // Stays null when the key is absent and also when this field is absent or not an object. Nothing
  // is reported here, so lookups can be chained and the later read reports "missing" with the full
  // path.
  const nlohmann::json* member = nullptr;
  if (value_ != nullptr && value_->is_object()) {
    const auto it = value_->find(key);
    if (it != value_->end()) member = &*it;
  }
  return Field(member, std::move(path), *problems_);
}

Field Field::at(std::size_t index) const {
  ENGINE_ASSERT(value_ != nullptr && value_->is_array() && index < value_->size());
  return Field(&(*value_)[index], path_ + "[" + std::to_string(index) + "]", *problems_);
}

void Field::fail(std::string_view what) const { problems_->report(path_, what); }

bool Field::require() const {
  if (value_ != nullptr) return true;
  fail("missing");
  return false;
}

bool Field::object(std::initializer_list<std::string_view> known) const {
  if (!require()) return false;
  if (!value_->is_object()) {
    fail("expected an object");
    return false;
  }
  // nlohmann::json keeps object members sorted by key, so of several unknown fields the
  // alphabetically first is reported. Known keys that are absent pass here and are reported when
  // they are read.
  for (const auto& item : value_->items()) {
    const std::string& key = item.key();
    const bool listed = std::find(known.begin(), known.end(), key) != known.end();
    if (!listed) {
      // Goes around fail() because the path must name the unknown key and not the object holding
      // it.
      problems_->report((path_.empty() ? "" : path_ + ".") + key_text(key), "unknown field");
      return false;
    }
  }
  return true;
}

std::optional<std::vector<Field>> Field::array(std::size_t min_size, std::size_t max_size) const {
  if (!require()) return std::nullopt;
  if (!value_->is_array()) {
    fail("expected an array");
    return std::nullopt;
  }
  const std::size_t n = value_->size();
  if (n < min_size || n > max_size) {
    fail(array_size_rule(min_size, max_size) + ", got " + std::to_string(n));
    return std::nullopt;
  }
  std::vector<Field> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(at(i));
  return out;
}

std::optional<float> Field::number(float min, float max) const {
  if (!require()) return std::nullopt;
  if (!value_->is_number()) {
    fail("expected a number");
    return std::nullopt;
  }
  const auto v = value_->get<double>();
  // The test is on the double, before narrowing, so 1e300 is refused here and does not reach a
  // cast to a float that cannot hold it.
  if (v < min || v > max) {
    fail("expected a number from " + format_number(min) + " to " + format_number(max) + ", got " + format_number(v));
    return std::nullopt;
  }
  return static_cast<float>(v);
}

std::optional<int> Field::integer(int min, int max) const {
  if (!require()) return std::nullopt;
  // The parser's own number type decides: 3 passes, while 3.0 and 1e2 are stored as floating point
  // and refused.
  if (!value_->is_number_integer()) {
    fail("expected a whole number");
    return std::nullopt;
  }
  // Compared as a double, so that huge values outside any int are reported as they were written.
  const auto v = value_->get<double>();
  if (v < min || v > max) {
    fail("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
         format_number(v));
    return std::nullopt;
  }
  return static_cast<int>(v);
}

std::optional<std::string> Field::string() const {
  if (!require()) return std::nullopt;
  if (!value_->is_string()) {
    fail("expected a string");
    return std::nullopt;
  }
  return value_->get<std::string>();
}

std::optional<std::size_t> Field::one_of(std::span<const std::string_view> names, std::string_view what) const {
  const std::optional<std::string> name = string();
  if (!name) return std::nullopt;
  // Callers such as the mission reader cast the returned index to an enum, so the order of names
  // has to match the enumerators. Letter case counts.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == *name) return i;
  }
  fail("unknown " + std::string(what) + " " + engine::quoted_for_log(*name) + " (known: " + join(names) + ")");
  return std::nullopt;
}

bool Field::numbers(std::size_t n, float min, float max, float* out) const {
  if (!require()) return false;
  // A wrong length or a non-number is reported for the array as a whole; a number out of range is
  // reported through at(i) for its own element, as in position[1].
  const bool shaped = value_->is_array() && value_->size() == n &&
                      std::all_of(value_->begin(), value_->end(), [](const auto& e) { return e.is_number(); });
  if (!shaped) {
    fail("expected an array of " + plural(n, "number", "numbers"));
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<float> v = at(i).number(min, max);
    // Leaves the earlier elements of out already written, so callers have to discard the buffer on
    // false, as vec2 and vec3 do.
    if (!v) return false;
    out[i] = *v;
  }
  return true;
}

std::optional<engine::Vec2> Field::vec2(float min, float max) const {
  engine::Vec2 v{0.0F};
  // numbers() writes on from x through the pointer, which relies on x and y lying next to each
  // other as floats.
  if (!numbers(2, min, max, &v.x)) return std::nullopt;
  return v;
}

std::optional<engine::Vec3> Field::vec3(float min, float max) const {
  engine::Vec3 v{0.0F};
  if (!numbers(3, min, max, &v.x)) return std::nullopt;
  return v;
}

std::optional<engine::Vec4> Field::color() const {
  const std::optional<std::string> text = string();
  if (!text) return std::nullopt;
  const bool shaped = text->size() == 7 && (*text)[0] == '#' &&
                      std::all_of(text->begin() + 1, text->end(), [](char c) { return hex_digit(c) >= 0; });
  if (!shaped) {
    fail("expected a colour like \"#a0b0c0\", got " + engine::quoted_for_log(*text));
    return std::nullopt;
  }
  // Two hex digits make 0 ... 255, scaled to 0 ... 1. In "#a0b0c0" the pair at 1 is 10 * 16 + 0 =
  // 160, so red is about 0.627; green and blue start at 3 and 5.
  auto channel = [&](std::size_t at) {
    return static_cast<float>(hex_digit((*text)[at]) * 16 + hex_digit((*text)[at + 1])) / 255.0F;
  };
  return engine::Vec4{channel(1), channel(3), channel(5), 1.0F};
}

Loaded<nlohmann::json> parse_json(std::string_view text, const std::string& file) {
  DuplicateKeys duplicates;
  try {
    nlohmann::json document = nlohmann::json::parse(
        text, [&duplicates](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
          // `depth` counts the levels already open around the one starting.
          const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                             event == nlohmann::json::parse_event_t::array_start;
          // The root starts at depth 0, so 256 nested levels pass and the 257th throws, before
          // DuplicateKeys adds a level for it.
          if (opens && depth >= kMaxDepth) throw TooDeep{};
          duplicates.see(event, parsed);
          return true;
        });
    if (duplicates.first) return LoadError{file + ": " + *duplicates.first + ": given twice in one object"};
    return document;
  } catch (const TooDeep&) {
    return LoadError{file + ": nested deeper than " + std::to_string(kMaxDepth) + " levels"};
  } catch (const nlohmann::json::exception& e) {
    return LoadError{file + ": not valid JSON: " + parse_error_text(e.what())};
  }
}

Loaded<nlohmann::json> read_json_file(const std::filesystem::path& path, const std::string& file) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return LoadError{file + ": not found"};
  // A folder or a device where the file should be: reading it would fail or never end.
  if (std::filesystem::is_directory(status)) return LoadError{file + ": is a folder, not a file"};
  if (!std::filesystem::is_regular_file(status)) return LoadError{file + ": is not a regular file"};
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return LoadError{file + ": cannot be read (" + ec.message() + ")"};
  // Tested before the read, so an oversized file is not pulled into memory.
  if (size > kMaxFileBytes) return LoadError{file + ": too large (" + std::to_string(size) + " bytes)"};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open gives empty text just as an empty file does; is_open() tells them
  // apart, and the empty file goes on to fail as invalid JSON.
  if (in.bad() || !in.is_open()) return LoadError{file + ": cannot be read"};
  return parse_json(text, file);
}

}  // namespace content
