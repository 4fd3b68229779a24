#pragma once
// The promotion feed: a JSON document {"slots": [{"slotid", "adurl", "imgurl"}, ...]} from the
// publisher's server. It is outside input, so it is read without exceptions and checked whole
// before anything uses it: a feed with a wrong type or a missing field is refused with one
// message naming the entry and the field.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct Tuvik_Entry {
  std::string slotid;
  std::string adurl;
  std::string imgurl;
  /// The digit before the last character of `slotid` (1 ... 9).
  int screen = 0;
  /// The last character of `slotid`.
  char label = 0;
};

/// Entries of one feed, in the order the routine uses them.
struct Tuvik_Feed {
  std::vector<Tuvik_Entry> slots;
};

/// Largest feed document the game reads.
inline constexpr std::size_t kMaxFeedBytes = 1U << 20U;

/// Parses and checks a feed, entries in feed order. Every entry must be an object with string
/// fields "slotid" (at least two characters, the one before the last a digit 1 ... 9), "adurl"
/// (with an "=") and "imgurl"; other keys are ignored.
[[nodiscard]] engine::Result<Tuvik_Feed> read_feed(std::string_view text);

/// The main set's order: the entries reversed. After that each screen's entries must stand
/// together and the screens follow as 1, 2, 3 ... without gaps; a feed that breaks this is refused.
[[nodiscard]] engine::Result<Tuvik_Feed> main_order(const Tuvik_Feed& feed);

/// What identifies the promoted app in a store link: the text between its first and second "="
/// (or the end).
[[nodiscard]] std::string_view promoted_app(std::string_view adurl);
