/*
 * Parses a promotion feed into entries, puts them into the main set's order and extracts the app
 * from a store link. `read_feed` checks the document from the outside in and stops at the first
 * fault, so a caller gets either a complete feed or one message. `main_order` takes its result and
 * relies on the screen numbers derived there.
 */
#include "promo/tuvik_feed.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

engine::Failure refuse(std::string why) { return {std::move(why)}; }

std::string where(std::size_t index, std::string_view field) {
  return "slots[" + std::to_string(index) + "]." + std::string(field);
}

// The three fields of one entry, or why it cannot be used.
std::optional<std::string> read_entry(const json& item, std::size_t index, Tuvik_Entry& out) {
  if (!item.is_object()) return "slots[" + std::to_string(index) + "]: expected an object";
  for (std::string_view field : {"slotid", "adurl", "imgurl"}) {
    const auto it = item.find(std::string(field));
    if (it == item.end()) return where(index, field) + ": missing";
    if (!it->is_string()) return where(index, field) + ": expected a string";
  }
  // The loop above has to come first: on a const json, `operator[]` with a missing key is
  // undefined behaviour.
  out.slotid = item["slotid"].get<std::string>();
  out.adurl = item["adurl"].get<std::string>();
  out.imgurl = item["imgurl"].get<std::string>();
  // Guards the index two from the end. A slotid "ab3c" gives screen 3 and label 'c'.
  if (out.slotid.size() < 2) return where(index, "slotid") + ": expected at least two characters";
  const char digit = out.slotid[out.slotid.size() - 2];
  if (digit < '1' || digit > '9') return where(index, "slotid") + ": expected a screen digit 1 to 9 before the last character";
  if (out.adurl.find('=') == std::string::npos) return where(index, "adurl") + ": expected an \"=\"";
  out.screen = digit - '0';
  out.label = out.slotid.back();
  return std::nullopt;
}

}  // namespace

engine::Result<Tuvik_Feed> read_feed(std::string_view text) {
  if (text.size() > kMaxFeedBytes) return refuse("feed larger than " + std::to_string(kMaxFeedBytes) + " bytes");
  // The last argument turns exceptions off; bad text then comes back as a discarded value.
  const json document = json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) return refuse("not JSON");
  if (!document.is_object()) return refuse("expected an object");
  const auto slots = document.find("slots");
  if (slots == document.end()) return refuse("slots: missing");
  if (!slots->is_array()) return refuse("slots: expected an array");
  Tuvik_Feed feed;
  feed.slots.reserve(slots->size());
  for (std::size_t i = 0; i < slots->size(); ++i) {
    Tuvik_Entry entry;
    if (std::optional<std::string> error = read_entry((*slots)[i], i, entry)) return refuse(std::move(*error));
    feed.slots.push_back(std::move(entry));
  }
  return feed;
}

engine::Result<Tuvik_Feed> main_order(const Tuvik_Feed& feed) {
  Tuvik_Feed reversed{{feed.slots.rbegin(), feed.slots.rend()}};
  // Starting at 0 forces the first reversed entry to be screen 1. Screens served as 2, 2, 1 become
  // 1, 2, 2 and pass; 1, 2, 1 fails at its end, as 1 is neither 2 nor 3. An empty feed passes.
  int screen = 0;
  for (std::size_t i = 0; i < reversed.slots.size(); ++i) {
    const int s = reversed.slots[i].screen;
    if (s == screen) continue;
    if (s != screen + 1) {
      // Report the position in the feed as served, which is what its author sees.
      return refuse(where(reversed.slots.size() - 1 - i, "slotid") + ": screen " + std::to_string(s) +
                    " out of order (screens must run from the highest down to 1, each in one block)");
    }
    screen = s;
  }
  return reversed;
}

// "x?id=com.a&r=b" gives "com.a&r", and a link without "=" gives an empty view. The result points
// into `adurl` and must not outlive it.
std::string_view promoted_app(std::string_view adurl) {
  const std::size_t first = adurl.find('=');
  if (first == std::string_view::npos) return {};
  const std::string_view rest = adurl.substr(first + 1);
  return rest.substr(0, rest.find('='));
}
