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
    const Tuvik_CacheName name = cache_file_name(parts.base, parts.time_stamp);
    // A name the cache writes must be one its clean-up recognises, and must stay in its folder.
    if (name.name && (!is_cache_file_name(*name.name) || name.name->find('/') != std::string::npos ||
                      *name.name == "." || *name.name == "..")) {
      std::abort();
    }
    (void)promoted_app(entry.adurl);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Tuvik_FeedRead read = read_feed(text);
  if (read.feed) {
    check_names(*read.feed);
    const Tuvik_FeedRead main = main_order(*read.feed);
    if (main.feed && main.feed->slots.size() != read.feed->slots.size()) std::abort();
  }
  const engine::ImageHeaderCheck header = engine::check_image_header(std::span(data, size));
  if (header.header && (header.header->width <= 0 || header.header->width > 2048 || header.header->height <= 0 ||
                        header.header->height > 2048)) {
    std::abort();
  }
  // Decoding too, with a small cap so each run stays quick; a texture always has the header's size.
  const engine::DecodedImage image = engine::decode_image(std::span(data, size), {.max_width = 64, .max_height = 64});
  if (image.texture && (image.texture->width() != header.header->width || image.texture->height() != header.header->height)) {
    std::abort();
  }
  return 0;
}
