/*
 * Splits an image address into base and time stamp, builds the cache file name from the two, and
 * recognises such names again later. `cache_file_name` and `is_cache_file_name` have to agree on
 * the form: a name the second does not recognise would be passed over by a clean-up relying on it.
 */
#include "promo/tuvik_cache.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

constexpr std::array<std::string_view, 3> kExtensions{".png", ".jpg", ".jpeg"};

std::string lower(std::string_view s) {
  std::string out(s);
  // The lambda takes an unsigned char because `std::tolower` is undefined for negative values
  // other than EOF, which bytes above 0x7F can be as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool image_extension(std::string_view ext) {
  return std::find(kExtensions.begin(), kExtensions.end(), lower(ext)) != kExtensions.end();
}

bool is_control(char c) {
  // Without the cast, UTF-8 bytes could be negative and pass for control characters.
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

engine::Failure refuse(std::string why) { return {std::move(why)}; }

}  // namespace

Tuvik_ImageAddress split_image_address(std::string_view address) {
  const std::size_t q = address.find('?');
  // Without a "?" the position is npos, and the substring is then the whole address.
  Tuvik_ImageAddress out{std::string(address.substr(0, q)), 0};
  if (q == std::string_view::npos) return out;
  std::string_view stamp = address.substr(q + 1);
  stamp = stamp.substr(0, stamp.find('?'));
  int value = 0;
  const auto [end, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), value);
  // Only a whole, non-negative number in range counts; "12abc", "-3" and "" give 0.
  if (ec == std::errc() && end == stamp.data() + stamp.size() && !stamp.empty() && value >= 0) out.time_stamp = value;
  return out;
}

engine::Result<std::string> cache_file_name(std::string_view base, int time_stamp) {
  const std::string_view segment = base.substr(base.rfind('/') == std::string_view::npos ? 0 : base.rfind('/') + 1);
  if (segment.empty() || segment == "." || segment == "..") return refuse("no file name");
  if (segment.find('\\') != std::string_view::npos) return refuse("file name with a separator");
  if (std::any_of(segment.begin(), segment.end(), is_control)) return refuse("file name with a control character");
  const std::size_t dot = segment.rfind('.');
  // A dot at position 0 means there is no stem, so ".png" is refused.
  if (dot == std::string_view::npos || dot == 0 || !image_extension(segment.substr(dot))) {
    return refuse("not a .png, .jpg or .jpeg file name");
  }
  // The extension keeps its case: "a/Banner.PNG" with stamp 17 gives "Banner_17.PNG". The length
  // is checked afterwards because the stamp adds to it.
  std::string name = std::string(segment.substr(0, dot)) + "_" + std::to_string(time_stamp) + std::string(segment.substr(dot));
  if (name.size() > kMaxCacheNameLength) return refuse("file name too long");
  return name;
}

bool is_cache_file_name(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || !image_extension(file_name.substr(dot))) return false;
  const std::string_view stem = file_name.substr(0, dot);
  // The last underscore counts, since the name itself may hold some: "my_banner_17.png" leaves the
  // digits "17".
  const std::size_t underscore = stem.rfind('_');
  if (underscore == std::string_view::npos || underscore == 0) return false;
  const std::string_view digits = stem.substr(underscore + 1);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}
