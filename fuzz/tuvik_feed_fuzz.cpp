// Feeds arbitrary bytes to what reads outside input in the promotion client: the feed parser and
// its main-set ordering, the image address and cache-name rules, the image header check and the
// decoder behind it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/render/image_decoder.h"
#include "promo/tuvik_cache.h"
#include "promo/tuvik_feed.h"

namespace {

void check_names(const Tuvik_Feed& feed) {
  for (const Tuvik_Entry& entry : feed.slots) {
    const Tuvik_ImageAddress parts = split_image_address(entry.imgurl);
    const engine::Result<std::string> name = cache_file_name(parts.base, parts.time_stamp);
    // A name the cache writes must be one its clean-up recognises, and must stay in its folder.
    if (name && (!is_cache_file_name(name.value()) || name.value().find('/') != std::string::npos ||
                      name.value() == "." || name.value() == "..")) {
      std::abort();
    }
    (void)promoted_app(entry.adurl);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::Result<Tuvik_Feed> read = read_feed(text);
  if (read) {
    check_names(read.value());
    const engine::Result<Tuvik_Feed> main = main_order(read.value());
    if (main && main.value().slots.size() != read.value().slots.size()) std::abort();
  }
  const engine::Result<engine::ImageHeader> header = engine::check_image_header(std::span(data, size));
  if (header && (header.value().width <= 0 || header.value().width > 2048 || header.value().height <= 0 ||
                 header.value().height > 2048)) {
    std::abort();
  }
  // Decoding too, with a small cap so each run stays quick; a texture always has the header's size.
  const engine::Result<engine::TextureRef> image = engine::decode_image(std::span(data, size), {.max_width = 64, .max_height = 64});
  if (image && (image.value()->width() != header.value().width || image.value()->height() != header.value().height)) {
    std::abort();
  }
  return 0;
}
