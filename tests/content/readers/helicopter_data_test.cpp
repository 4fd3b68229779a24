/*
 * Checks the readers for airframes and helicopters against the game's own JSON assets. The first
 * test reads the airframes and hands them on to read_helicopters, which needs them so that a
 * helicopter can carry its airframe. The second spoils one field at a time in a newly parsed
 * document and compares the start of the error. Both rely on the order of entries in the assets,
 * so moving an airframe or a part there means changing the indexes here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/readers/helicopter_data.h"
#include "content/readers/json_reader.h"
#include "support/paths.h"

namespace {

using nlohmann::json;

// Parses the file anew on each call, so a caller may change the result freely. If the file can't
// be opened, parse throws and the test fails there.
json asset(const std::string& name) {
  std::ifstream in(support::assets_dir() / name);
  return json::parse(in);
}

// The pointer "/airframes/0/parts/1/paint" leads to airframes[0].parts[1].paint. A last member
// that doesn't exist is created, which the rows that add "wheels" or "rope_point" depend on.
json& at(json& document, const std::string& pointer) { return document[json::json_pointer(pointer)]; }

TEST(HelicopterData, TheFourAirframesLoadWithTheirPartsGearAndFittings) {
  const auto airframes = content::read_airframes(asset("airframes.json"), "assets/airframes.json");
  ASSERT_TRUE(airframes.ok()) << airframes.error();
  std::vector<std::string> names;
  for (const content::AirframeSpec& a : airframes.value()) {
    SCOPED_TRACE(a.name);
    names.push_back(a.name);
    EXPECT_FALSE(a.parts.empty());
    // Exactly one of the two must hold: skids with no wheels, or wheels with no skids.
    EXPECT_NE(a.has_skids, !a.wheels.empty()) << "skids or wheels";
    EXPECT_GT(a.main_rotor.radius, a.tail_rotor.radius);
  }
  // Compares the order as well as the names; the checks below take the first entry to be the
  // scout.
  EXPECT_EQ(names, (std::vector<std::string>{"scout", "utility", "gunship", "transport"}));
  const content::AirframeSpec& scout = airframes.value().front();
  EXPECT_EQ(scout.parts[2].name, "Boom");
  EXPECT_EQ(scout.parts[2].shape, engine::MeshKind::cylinder);
  EXPECT_EQ(scout.parts[2].paint, content::Paint::body);
  EXPECT_EQ(scout.parts[2].rotation, (engine::Vec3{90.0F, 0.0F, 0.0F}));
  EXPECT_EQ(scout.skids.struts, (std::vector<float>{1.3F, -0.3F}));
  EXPECT_EQ(scout.main_rotor.blades, 2);

  const auto set = content::read_helicopters(asset("helicopters.json"), "assets/helicopters.json", airframes.value());
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_EQ(set.value().helicopters.front().airframe.name, "scout") << "a helicopter carries its airframe";
}

TEST(HelicopterData, AFaultyAirframeGivesOneMessageNamingTheField) {
  struct Fault {
    std::string what;
    std::function<void(json&)> change;
    std::string message;
  };
  // Most rows give the full message. The one-blade row stops after the field's name and colon,
  // which leaves the rest of that text open. The row with both kinds of gear adds an empty wheels
  // array: its mere presence beside the skids is a fault.
  const std::vector<Fault> faults = {
      {"no airframes", [](json& d) { d["airframes"] = json::array(); },
       "assets/airframes.json: airframes: expected an array of 1 to 16 entries, got 0"},
      {"an unknown paint", [](json& d) { at(d, "/airframes/0/parts/1/paint") = "chrome"; },
       "assets/airframes.json: airframes[0].parts[1].paint: unknown paint \"chrome\" (known: body, trim, glass, dark)"},
      {"a part without a rotation", [](json& d) { at(d, "/airframes/2/parts/0").erase("rotation"); },
       "assets/airframes.json: airframes[2].parts[0].rotation: missing"},
      {"a flat part", [](json& d) { at(d, "/airframes/0/parts/0/size/1") = 0.0; },
       "assets/airframes.json: airframes[0].parts[0].size[1]: expected a number from 0.01 to 30, got 0"},
      {"both skids and wheels", [](json& d) { at(d, "/airframes/0/gear/wheels") = json::array(); },
       "assets/airframes.json: airframes[0].gear: expected either \"skids\" or \"wheels\""},
      {"no gear at all", [](json& d) { at(d, "/airframes/3/gear") = json::object(); },
       "assets/airframes.json: airframes[3].gear: expected either \"skids\" or \"wheels\""},
      {"a one-blade rotor", [](json& d) { at(d, "/airframes/1/tail_rotor/blades") = 1; },
       "assets/airframes.json: airframes[1].tail_rotor.blades:"},
      {"a cabin that floats above the gear's foot", [](json& d) { at(d, "/airframes/1/colliders/cabin/center/1") = 2.0; },
       "assets/airframes.json: airframes[1].colliders.cabin: must reach down to the landing gear's foot at height 0"},
      {"a misspelt fitting", [](json& d) { at(d, "/airframes/0/rope_point") = json::array({0, 0, 0}); },
       "assets/airframes.json: airframes[0].rope_point: unknown field"},
      {"a name used twice", [](json& d) { at(d, "/airframes/2/name") = "scout"; },
       "assets/airframes.json: airframes[2].name: used by an earlier airframe"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    // A new copy for each row; otherwise the faults would pile up and an earlier one could hide
    // the one under test.
    json document = asset("airframes.json");
    fault.change(document);
    const auto airframes = content::read_airframes(document, "assets/airframes.json");
    ASSERT_FALSE(airframes.ok());
    // Cuts the error to the length of the expected text, so only the beginning has to match.
    EXPECT_EQ(airframes.error().substr(0, fault.message.size()), fault.message) << airframes.error();
  }
}

}  // namespace
