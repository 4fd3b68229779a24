#pragma once
// The banner image cache on storage. An image address "…/banner.png?17" has the base address
// "…/banner.png" and the time stamp 17; it is cached as "banner_17.png" in the cache folder, so a
// new time stamp gives a new file and old files go by age. Names come from the feed, which is
// outside input: only the last path segment is used, and a name that could reach outside the
// folder or is not a PNG or JPEG is refused.

#include <string>
#include <string_view>

#include "engine/core/result.h"

/// The cache's own folder inside the data folder; nothing else lives there.
inline constexpr std::string_view kTuvikCacheFolder = "banner_cache";
/// Longest cache file name, time stamp and extension included.
inline constexpr std::size_t kMaxCacheNameLength = 128;

struct Tuvik_ImageAddress {
  /// The address before the first "?".
  std::string base;
  /// The whole number after the first "?" (up to a further "?"); 0 when absent or not one.
  int time_stamp = 0;
};

[[nodiscard]] Tuvik_ImageAddress split_image_address(std::string_view address);

/// "<name without extension>_<time stamp><extension>" from the last path segment of `base`.
/// Refuses an empty name, "." and "..", backslashes, control characters, names over
/// kMaxCacheNameLength and extensions other than .png, .jpg and .jpeg.
[[nodiscard]] engine::Result<std::string> cache_file_name(std::string_view base, int time_stamp);

/// Whether `file_name` has the form cache_file_name gives (what the clean-up may delete).
[[nodiscard]] bool is_cache_file_name(std::string_view file_name);
