// Content JSON: whatever a damaged or hand-edited file holds, loading gives a value or one
// message, never a crash. The first byte picks the reader, the rest is the file's text
// (scripts/fuzz.sh seeds each reader with the shipped file behind its byte).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/ads_content.h"
#include "content/readers/city_data.h"
#include "content/readers/helicopter_data.h"
#include "content/readers/json_reader.h"
#include "content/scenes/menu_scene.h"
#include "content/readers/mission_data.h"
#include "content/screens/screens.h"

namespace {

enum class Reader : std::uint8_t { city, airframes, helicopters, screens, menu_screens, menu, missions, ads, count };

const std::filesystem::path kShipped(ROTORCITY_SOURCE_ASSETS);

// Helicopters name their airframes, the menu its vehicles' designs: the shipped files give them.
const std::vector<content::AirframeSpec>& shipped_airframes() {
  static const std::vector<content::AirframeSpec> airframes = [] {
    const auto document = content::read_json_file(kShipped / "airframes.json", "airframes.json");
    return content::read_airframes(document.value(), "airframes.json").value();
  }();
  return airframes;
}

const content::PlayArea& shipped_play_area() {
  static const content::PlayArea area = content::load_city(kShipped).value().play_area;
  return area;
}

const content::HelicopterSet& shipped_designs() {
  static const content::HelicopterSet designs = content::load_helicopters(kShipped).value();
  return designs;
}

void read(Reader reader, const nlohmann::json& document) {
  const std::string file = "fuzz.json";
  switch (reader) {
    case Reader::city: (void)content::read_city(document, file); return;
    case Reader::airframes: (void)content::read_airframes(document, file); return;
    case Reader::helicopters: (void)content::read_helicopters(document, file, shipped_airframes()); return;
    case Reader::screens: (void)content::read_screens(document, file); return;
    case Reader::menu_screens: (void)content::read_screens(document, file, content::menu_bindings()); return;
    case Reader::menu: (void)content::read_menu(document, file, shipped_designs()); return;
    case Reader::missions: (void)content::read_missions(document, file, shipped_play_area()); return;
    case Reader::ads: (void)content::read_ads(document, file); return;
    case Reader::count: return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto reader = static_cast<Reader>(data[0] % static_cast<std::uint8_t>(Reader::count));
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const content::Loaded<nlohmann::json> document = content::parse_json(text, "fuzz.json");
  if (!document) return 0;
  read(reader, document.value());
  return 0;
}
