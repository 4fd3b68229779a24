#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/paths.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output and error together
};

// Runs rotorcity with `args` (already shell-quoted by the caller where needed).
RunResult rotorcity(const std::string& args, const std::string& env = "") {
  const std::string command = env + " " + ROTORCITY_EXE + " " + args + " 2>&1";
  RunResult run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) run.out += buffer.data();
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string last_line(const std::string& text) {
  std::string s = text;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  const auto nl = s.rfind('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

TEST(CliTest, HeadlessTestSceneReplaysTheScriptAndDumpsState) {
  const support::TempDir data{"rotorcity-cli"};
  const RunResult run = rotorcity("--headless --scene Test --seconds 3 --script " +
                            (support::scripts_dir() / "test_scene.txt").string() + " --data-dir " +
                            data.path().string() + " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("SpacePresses 2"), std::string::npos) << run.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out));
  EXPECT_EQ(state["scene"], "Test");
  EXPECT_EQ(state["frames"], 150);
  EXPECT_EQ(state["store"]["SpacePresses"], 2);
  EXPECT_EQ(state["store"]["Clicks"], 1);
  bool crate_landed = false;
  for (const auto& o : state["objects"]) {
    if (o["path"] == "Crate") crate_landed = o["active"] && std::abs(o["position"][1].get<double>() - 0.5) < 0.05;
  }
  EXPECT_TRUE(crate_landed) << state.dump();
  EXPECT_TRUE(fs::exists(data.path() / "progress.sqlite"));
}

TEST(CliTest, ProgressSurvivesBetweenRuns) {
  const support::TempDir data{"rotorcity-cli"};
  const std::string args = "--headless --scene Test --seconds 2 --script " +
                           (support::scripts_dir() / "test_scene.txt").string() + " --data-dir " +
                           data.path().string() + " --dump-state";
  ASSERT_EQ(rotorcity(args).exit_code, 0);
  const RunResult second = rotorcity(args);
  ASSERT_EQ(second.exit_code, 0) << second.out;
  EXPECT_EQ(nlohmann::json::parse(last_line(second.out))["store"]["SpacePresses"], 4);
}

TEST(CliTest, RefusesBadInputBeforeRunning) {
  const support::TempDir data{"rotorcity-cli"};
  const fs::path script = data.path() / "bad.txt";
  std::ofstream(script) << "wait 1\nhold NoSuchKey 2\n";
  struct Case {
    const char* name;
    std::string args;
    std::string env;
    std::string message;
  };
  const Case cases[] = {
      {"unknown option", "--fly-faster", "", "unknown option --fly-faster"},
      {"bad number", "--headless --seconds soon", "", "--seconds needs a number"},
      {"unknown scene", "--headless --scene Nowhere --data-dir " + data.path().string(), "", "no scene named 'Nowhere'"},
      {"bad script", "--headless --scene Test --script " + script.string() + " --data-dir " + data.path().string(), "",
       "line 2"},
      {"missing assets", "--headless --data-dir " + data.path().string(), "ROTORCITY_ASSETS=" + (data.path() / "none").string(),
       "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = rotorcity(c.args, c.env);
    EXPECT_EQ(run.exit_code, 2) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
}

TEST(CliTest, FirstFlightScriptRunsInTheCity) {
  const support::TempDir data{"rotorcity-cli"};
  const RunResult run = rotorcity("--headless --scene \"TheCity 2\" --seconds 24 --script " +
                                  (support::scripts_dir() / "city_first_flight.txt").string() +
                            " --data-dir " + data.path().string() + " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out));
  EXPECT_EQ(state["scene"], "TheCity 2");
  bool flying = false;
  for (const auto& o : state["objects"]) {
    if (o["path"] == "Sparrow" && o["active"]) flying = o["position"][1].get<double>() > 30.0;
  }
  EXPECT_TRUE(flying);
}

TEST(CliTest, TheSameScriptEndsInTheSameStateHash) {
  auto final_hash = [](const std::string& script) {
    const support::TempDir data{"rotorcity-cli"};
    const RunResult run = rotorcity("--headless --scene \"TheCity 2\" --seconds 20 --script " + (support::scripts_dir() / script).string() +
                                    " --data-dir " + data.path().string() + " --dump-state");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return nlohmann::json::parse(last_line(run.out)).value("hash", std::string());
  };
  const std::string first = final_hash("city_first_flight.txt");
  EXPECT_EQ(first.size(), 16U) << first;
  EXPECT_EQ(final_hash("city_first_flight.txt"), first);
  // Another flight of the same length ends elsewhere.
  EXPECT_NE(final_hash("city_shot_flight.txt"), first);
}

// The object at `path` in a dump, or null.
const nlohmann::json* object_at(const nlohmann::json& state, const std::string& path) {
  for (const auto& o : state["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

TEST(CliTest, TheGameOpensTheMenuWithTheFullScore) {
  const support::TempDir data{"rotorcity-cli"};
  const RunResult run = rotorcity("--headless --seconds 9 --data-dir " + data.path().string() + " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out));
  EXPECT_EQ(state["scene"], "Menu");
  EXPECT_EQ(state["store"]["GameScore"], 100000);
  const nlohmann::json* cash = object_at(state, "UI/MainMenu_Panel/ShopTopBar/Cash_text");
  ASSERT_NE(cash, nullptr) << state.dump();
  EXPECT_EQ((*cash)["text"], "100000 $");
  EXPECT_TRUE((*cash)["active"]);
  EXPECT_FALSE((*object_at(state, "UI/startpanel"))["active"]) << "the splash is over after 8.6 s";
}

TEST(CliTest, PlayFromTheMenuReachesTheCityAndHomeReturns) {
  const support::TempDir data{"rotorcity-cli"};
  const std::string script = (support::scripts_dir() / "menu_to_city_and_home.txt").string();
  const RunResult city = rotorcity("--headless --seconds 12 --script " + script + " --data-dir " + data.path().string() +
                                   " --dump-state");
  ASSERT_EQ(city.exit_code, 0) << city.out;
  EXPECT_EQ(nlohmann::json::parse(last_line(city.out))["scene"], "TheCity 2");
  const RunResult home = rotorcity("--headless --seconds 20 --script " + script + " --data-dir " + data.path().string() +
                                   " --dump-state");
  ASSERT_EQ(home.exit_code, 0) << home.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(home.out));
  EXPECT_EQ(state["scene"], "Menu");
  EXPECT_TRUE((*object_at(state, "UI/startpanel"))["active"]) << "a new menu starts with its splash";
}

}  // namespace
