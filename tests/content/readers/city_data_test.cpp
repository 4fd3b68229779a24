// Faulty city data: every fault gives one message naming the file and the field, and nothing is
// built. Each case spoils one thing in a small valid city.

#include "content/readers/city_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "content/readers/assets.h"
#include "content/builders/city_builder.h"
#include "engine/core/world.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Only a label for messages here: read_city gets parsed JSON and parse_city gets text, so neither
// call is pointed at a real file. The expected errors begin with it.
constexpr const char* kFile = "assets/city.json";

// A small city that loads: land in the south, water in the north, fifteen markers in a row with
// open ground behind them.
json small_city() {
  // Starts as an array so that push_back appends one object per marker. The x positions run from
  // -140 to -140 + 20 * 14 = 140. Each spawn point lies 25 units behind its marker, at z = -25,
  // and the buildings below keep clear of that row.
  json markers = json::array();
  for (int i = 0; i < 15; ++i) markers.push_back({{"position", {-140 + 20 * i, 0}}, {"color", "#ffaa00"}});
  return {
      {"play_area", {{"min", {-180, -180}}, {"max", {180, 260}}, {"boundary_width", 20}, {"boundary_height", 200}}},
      {"ground", {{"position", {0, 0}}, {"size", {400, 400}}, {"thickness", 10}, {"color", "#66aa44"}}},
      {"streets",
       {{"position", {0, -100}},
        {"columns", 2},
        {"rows", 1},
        {"block_size", 40},
        {"street_width", 10},
        {"asphalt", "#444444"},
        {"pavement", "#bbbbbb"}}},
      {"harbour",
       {{"position", {0, 250}},
        {"size", {400, 100}},
        {"surface", -1.5},
        {"depth", 10},
        {"color", "#2266aa"},
        {"piers", {{{"position", {0, 230}}, {"size", {10, 60}}}}}}},
      {"sun", {{"rotation", {50, -30}}, {"color", "#ffffff"}, {"intensity", 1}}},
      {"sky", {{"top", "#3377cc"}, {"horizon", "#bbddff"}, {"bottom", "#999999"}}},
      {"beacon", {{"radius", 3}, {"height", 30}}},
      {"buildings",
       {{{"template", "block"}, {"position", {-50, -100}}, {"size", {20, 30, 20}}, {"color", "#c0b0a0"}},
        {{"template", "tower"}, {"position", {100, 100}}, {"size", {20, 60, 20}}, {"color", "#8090a0"}}}},
      {"parks",
       {{{"position", {-100, 100}},
         {"size", {60, 60}},
         {"color", "#55aa33"},
         {"trees",
          {{{"template", "broadleaf"}, {"offset", {10, 10}}, {"height", 9}},
           {{"template", "conifer"}, {"offset", {-10, 10}}, {"height", 11}}}}}}},
      {"markers", markers},
  };
}

// One row of the table: a single way to spoil the small city and the complaint it must cause.
struct Fault {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores, as GoogleTest demands.
  const char* name;
  // Changes the city in place. The reference lets a row replace the whole document too, as
  // NotAnObject does.
  std::function<void(json&)> spoil;
  // The error text after the file label and its ": ". It is compared in full, so a changed range
  // or list of known templates in the reader must be changed here as well.
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Fault. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class CityDataFaulty : public ::testing::TestWithParam<Fault> {};

// Spoils a fresh copy of the city, so the rows can't affect one another. The comparison covers the
// whole string: for MissingSection it must be exactly "assets/city.json: sky: missing", and a
// second message tacked on would fail.
TEST_P(CityDataFaulty, GivesOneMessageNamingFileAndField) {
  json city = small_city();
  GetParam().spoil(city);
  const content::Loaded<content::CityData> loaded = content::read_city(city, kFile);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), std::string(kFile) + ": " + GetParam().message);
}

// Rows fall into two groups: faults of form (missing, wrong type, out of range, unknown name) and,
// from SpawnBlocked on, faults of layout, where each value is valid alone but clashes with
// another. The layout rows depend on the numbers in small_city, so moving something there can turn
// a row into a different fault.
const Fault kFaults[] = {
    {"MissingField", [](json& c) { c["buildings"][1].erase("size"); }, "buildings[1].size: missing"},
    {"MissingSection", [](json& c) { c.erase("sky"); }, "sky: missing"},
    {"WrongType", [](json& c) { c["buildings"][1]["size"] = "big"; },
     "buildings[1].size: expected an array of 3 numbers"},
    {"TooFewNumbers",
     [](json& c) {
       // An array of the wrong length must give the same message as a value that is no array at
       // all.
       c["buildings"][1]["size"] = {20, 30};
     },
     "buildings[1].size: expected an array of 3 numbers"},
    {"WrongTypeOfSection", [](json& c) { c["sun"] = 5; }, "sun: expected an object"},
    {"NotAWholeNumber", [](json& c) { c["streets"]["columns"] = 2.5; }, "streets.columns: expected a whole number"},
    {"UnknownBuildingTemplate", [](json& c) { c["buildings"][0]["template"] = "skyscrapr"; },
     "buildings[0].template: unknown template \"skyscrapr\" (known: block, stepped, tower, warehouse)"},
    {"UnknownTreeTemplate", [](json& c) { c["parks"][0]["trees"][1]["template"] = "palm"; },
     "parks[0].trees[1].template: unknown template \"palm\" (known: broadleaf, conifer)"},
    {"NumberOutOfRange", [](json& c) { c["buildings"][1]["size"][1] = 0; },
     "buildings[1].size[1]: expected a number from 1 to 400, got 0"},
    {"CountOutOfRange", [](json& c) { c["streets"]["rows"] = 0; },
     "streets.rows: expected a whole number from 1 to 64, got 0"},
    {"BadColour", [](json& c) { c["markers"][3]["color"] = "red"; },
     "markers[3].color: expected a colour like \"#a0b0c0\", got \"red\""},
    {"MisspeltField", [](json& c) { c["buildings"][0]["colour"] = "#ffffff"; }, "buildings[0].colour: unknown field"},
    {"OddFieldNameIsEscaped", [](json& c) { c["buildings"][0]["col\nour"] = 1; },
     "buildings[0].\"col\\x0aour\": unknown field"},
    {"OddTemplateNameIsEscaped", [](json& c) { c["buildings"][0]["template"] = "a\"b"; },
     "buildings[0].template: unknown template \"a\\\"b\" (known: block, stepped, tower, warehouse)"},
    {"MarkerMissing", [](json& c) { c["markers"].erase(14); }, "markers: expected an array of 15 entries, got 14"},
    {"NotAnObject", [](json& c) { c = json::array(); }, "expected an object"},
    {"FirstFaultWins",
     [](json& c) {
       // Two faults at once: buildings are reported ahead of markers, so the missing marker
       // position must not show up.
       c["buildings"][0]["color"] = 7;
       c["markers"][0].erase("position");
     },
     "buildings[0].color: expected a string"},
    {"SpawnBlocked",
     [](json& c) {
       // The building is 20 by 20 on the ground, so it now covers x -150 to -130 and z -40 to -20.
       // The spawn point (-140, -25) falls inside, while the marker itself at z = 0 stays clear.
       c["buildings"][0]["position"] = {-140, -30};
     },
     "markers[0].position: the spawn point (-140, -25), 25 units behind the marker, is blocked by buildings[0]"},
    {"BuildingOffTheGround",
     [](json& c) {
       // With a depth of 20 the building reaches z = 205, and the ground ends at 400 / 2 = 200.
       c["buildings"][1]["position"] = {100, 195};
     },
     "buildings[1].position: the building reaches beyond the ground"},
    {"HarbourOverGround",
     [](json& c) {
       // The harbour is 100 deep and normally spans z 200 to 300, just touching the ground's edge.
       // Here it spans 140 to 240. The pier, up to z = 260, now sticks out as well, but the
       // harbour's own fault is the one reported.
       c["harbour"]["position"] = {0, 190};
     },
     "harbour.position: the harbour overlaps the ground"},
    {"PierOnLand",
     [](json& c) {
       // The pier is 60 long, so it spans z 160 to 220 and starts 40 units short of the harbour's
       // edge at 200.
       c["harbour"]["piers"][0]["position"] = {0, 190};
     },
     "harbour.piers[0].position: the pier reaches beyond the harbour"},
    {"TreeOutsidePark",
     [](json& c) {
       // The park is 60 wide, so an offset may go 30 from its centre; 40 is past the edge.
       c["parks"][0]["trees"][0]["offset"] = {40, 0};
     },
     "parks[0].trees[0].offset: the tree stands outside its park"},
    {"MarkerOutsidePlayArea",
     [](json& c) {
       // The marker's centre is still inside the play area's edge at -180, but a beacon of radius
       // 3 reaches to -181.
       c["markers"][0]["position"] = {-178, 0};
     },
     "markers[0].position: the beacon and its spawn point must lie inside the play area"},
};

// Names each case after its row, giving for example
// Cases/CityDataFaulty.GivesOneMessageNamingFileAndField/MissingField, so that one fault can be
// run by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, CityDataFaulty, ::testing::ValuesIn(kFaults),
                         [](const auto& fault) { return std::string(fault.param.name); });

// The baseline for the faulty cases: they prove something only while the unspoilt city loads.
TEST(CityData, SmallCityLoads) {
  const auto loaded = content::read_city(small_city(), kFile);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value().markers.size(), 15U);
  EXPECT_EQ(loaded.value().buildings[1].kind, content::BuildingKind::tower);
  EXPECT_EQ(loaded.value().parks[0].trees[1].kind, content::TreeKind::conifer);
  // In "#ffaa00" the green channel is aa, 170 of 255, so y must be about 0.667.
  EXPECT_FLOAT_EQ(loaded.value().markers[0].color.y, 0xaa / 255.0F);
}

// The stray comma sits on the second line of the text. rfind with position 0 matches only at the
// start, so this is a prefix check that leaves the JSON library's further wording open.
TEST(CityData, SyntaxErrorNamesFileAndLine) {
  const auto loaded = content::parse_city("{\n  \"sky\": {,\n}", kFile);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().rfind("assets/city.json: not valid JSON: parse error at line 2", 0), 0U) << loaded.error();
}

// A scratch assets folder that the test removes again.
class CityDataAssetsFolder : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so dir is set.
  CityDataAssetsFolder() { std::filesystem::create_directories(dir); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test loads it.
  void write(const std::string& text) const { std::ofstream(dir / "city.json") << text; }

  // Must stay declared above dir, which is initialised from it.
  support::TempDir temp{"rotorcity-content"};
  // The folder's name matters: the expected messages begin with "assets/".
  std::filesystem::path dir = temp / "assets";
};

TEST_F(CityDataAssetsFolder, FaultyFileBuildsNothing) {
  json city = small_city();
  city["buildings"][1]["template"] = "castle";
  write(city.dump());
  engine::World world;
  const auto built = content::load_city_world(world, dir);
  ASSERT_FALSE(built.ok());
  // Searches for a part of the message, because the list of known templates follows it.
  EXPECT_NE(built.error().find("assets/city.json: buildings[1].template: unknown template \"castle\""),
            std::string::npos);
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(CityDataAssetsFolder, MissingFileIsNamed) {
  engine::World world;
  const auto built = content::load_city_world(world, dir);
  ASSERT_FALSE(built.ok());
  // Names the file by its short label, without the scratch folder's path, so the text is the same
  // on every machine.
  EXPECT_EQ(built.error(), "assets/city.json: not found");
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(CityDataAssetsFolder, SmallCityBuildsFromFile) {
  write(small_city().dump(2));
  engine::World world;
  const auto built = content::load_city_world(world, dir);
  ASSERT_TRUE(built.ok()) << built.error();
  EXPECT_EQ(built.value().markers.size(), 15U);
  EXPECT_EQ(world.find_all_with_tag("Tree").size(), 2U);
}

TEST_F(CityDataAssetsFolder, FoundThroughEnvironmentFirstThenCandidates) {
  // Not created, so it stands for a folder that isn't there.
  const std::filesystem::path missing = dir / "nowhere";
  const std::vector<std::filesystem::path> candidates{missing, dir};
  const std::string env = dir.string();

  // The span holds just the missing candidate, so a success can come only from the environment
  // value.
  const auto from_env = content::find_assets_dir(env.c_str(), std::span(candidates.data(), 1));
  ASSERT_TRUE(from_env.ok()) << from_env.error();
  EXPECT_EQ(from_env.value(), dir);

  // An empty environment value counts as not set. The search then passes over the missing first
  // candidate and takes the second.
  const auto from_candidates = content::find_assets_dir("", candidates);
  ASSERT_TRUE(from_candidates.ok()) << from_candidates.error();
  EXPECT_EQ(from_candidates.value(), dir);

  // A wrong environment value is an error even though the candidates hold a good folder: it is not
  // passed over silently.
  const auto bad_env = content::find_assets_dir(missing.string().c_str(), candidates);
  ASSERT_FALSE(bad_env.ok());
  EXPECT_EQ(bad_env.error(), "ROTORCITY_ASSETS: \"" + missing.string() + "\" is not a folder");

  // With no environment value and only a missing candidate, the error must list the place that was
  // tried.
  const auto none = content::find_assets_dir(nullptr, std::span(candidates.data(), 1));
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find(missing.string()), std::string::npos) << none.error();
}

// A trailing slash leaves a path with an empty last component, so the label can't simply take
// that; both spellings must give the same text.
TEST(CityDataAssetLabel, NamesTheFolderAndFile) {
  EXPECT_EQ(content::asset_label("/srv/game/assets", "city.json"), "assets/city.json");
  EXPECT_EQ(content::asset_label("/srv/game/assets/", "city.json"), "assets/city.json");
}

}  // namespace
