/*
 * Runs the rotorcity executable as a child process and judges each run by its exit code, its
 * printed text and, where asked for, the JSON state dump on its last line. A typical test makes a
 * temporary data folder, builds an argument string, hands it to rotorcity() and parses last_line()
 * of the output. The data folder carries state from one run to the next: tests of kept progress
 * reuse a folder, while tests that compare state hashes give each run a new one. The path of the
 * executable comes from the macro ROTORCITY_EXE, which the build has to define.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "support/http_server.h"
#include "support/paths.h"
#include "support/png.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// When the pipe cannot be opened, rotorcity() hands this back with its defaults, so a check for
// exit code 0 or 2 fails without a separate error path.
struct RunResult {
  // -1 also stands for a shell that was ended by a signal, since such a process has no exit code
  // of its own.
  int exit_code = -1;
  std::string out;  // standard output and error together
};

// Runs rotorcity with `args` (already shell-quoted by the caller where needed); `each_line`, when
// given, sees its output as it comes, while the run waits for a full pipe to be read.
RunResult rotorcity(const std::string& args, const std::string& env = "",
                    const std::function<void(const std::string&)>& each_line = {}) {
  // The shell reads a leading NAME=value in `env` as a variable for this one command, so
  // ROTORCITY_ASSETS reaches neither the test process nor later runs. The redirection joins the
  // error text to the pipe, which popen alone would leave out.
  const std::string command = env + " " + ROTORCITY_EXE + " " + args + " 2>&1";
  RunResult run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  // fgets stops after a newline or after 4095 characters, so a long state dump arrives in several
  // pieces. They join up again in run.out, but each_line may be given only part of a line.
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
    run.out += buffer.data();
    if (each_line) each_line(buffer.data());
  }
  // pclose waits for the child to end, so once rotorcity() returns, the next run can open the same
  // data folder without meeting this one.
  const int status = ::pclose(pipe);
  // pclose gives a wait status, not the exit code itself: on Linux, exit code 2 arrives as 512.
  // The macros take it apart.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Drops the newlines at the end first, or the search for the last newline would find the closing
// one and return nothing: "a\nb\n" gives "b". Text without a newline comes back whole, and empty
// text stays empty. It yields the state dump only because that is printed on a single line and
// after everything else.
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
  // Stops the test here and shows the output, because parsing the last line of a failed run would
  // throw and hide the real message.
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("SpacePresses 2"), std::string::npos) << run.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out));
  EXPECT_EQ(state["scene"], "Test");
  // 150 frames in 3 seconds is 50 a second, or 0.02 s a frame. An exact count can be expected only
  // because a headless run steps game time by frames, not by the wall clock.
  EXPECT_EQ(state["frames"], 150);
  EXPECT_EQ(state["store"]["SpacePresses"], 2);
  EXPECT_EQ(state["store"]["Clicks"], 1);
  bool crate_landed = false;
  for (const auto& o : state["objects"]) {
    // The crate is 1 high and the top of the ground is at 0, so a crate at rest has its centre at
    // 0.5; it started at 5. A dump without a crate leaves the flag false and fails the test too.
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
  // The first run is checked for its exit code only; what it saved shows in the count of the
  // second.
  ASSERT_EQ(rotorcity(args).exit_code, 0);
  const RunResult second = rotorcity(args);
  ASSERT_EQ(second.exit_code, 0) << second.out;
  // The two presses of each run add up, 2 + 2, only if the second run starts from the count the
  // first one saved. A run that began from nothing would end at 2 again.
  EXPECT_EQ(nlohmann::json::parse(last_line(second.out))["store"]["SpacePresses"], 4);
}

TEST(CliTest, RefusesBadInputBeforeRunning) {
  const support::TempDir data{"rotorcity-cli"};
  // Writes `text` to a file in the test's folder and returns its path. The stream is a temporary,
  // closed at the end of the statement, so the text is on disk before a run reads it.
  const auto script = [&data](const std::string& name, const std::string& text) {
    std::ofstream(data / name) << text;
    return (data / name).string();
  };
  const std::string bad = script("bad.txt", "wait 1\nhold NoSuchKey 2\n");
  // The first two lines are out of range and the third is not. Two cases below use this file and
  // each looks for a different line, so one refusal has to report both faults.
  const std::string wild_axis = script("axis.txt", "axis Horizontal 1e300\naxis Mouse X -20000\naxis Vertical -1\n");
  const std::string escape = script("escape.txt", "press \x1b[2J\n");
  const fs::path huge = data / "huge.txt";
  std::ofstream(huge).close();
  // One byte over the limit: 16 x 1048576 + 1 = 16777217, the number the message has to give.
  // Resizing sets the length without the test writing 16 MiB itself.
  fs::resize_file(huge, (16U << 20U) + 1U);
  const std::string dir = " --data-dir " + data.path().string();
  // A first scene's content is read as it opens: a fault in it still stops the start.
  const fs::path broken = data / "assets";
  fs::copy(support::assets_dir(), broken, fs::copy_options::recursive);
  // Opening the copied file for writing empties it first, so the JSON ends in the middle of its
  // object. The copy keeps the real assets as they are.
  std::ofstream(broken / "city.json") << "{\"ground\": ";
  const std::string broken_assets = "ROTORCITY_ASSETS=" + broken.string();
  struct Case {
    const char* name;
    std::string args;
    std::string env;
    std::string message;
  };
  // Each row is one run that must be refused. The quotes inside `args` are for the shell: 'TheCity
  // 2' holds a space, and the printf in the control byte row makes the escape character while the
  // shell builds the command. The scene name of 100000 letters is long enough to show that the
  // message is cut to 80, yet still fits on Linux, where popen passes the whole command as one
  // argument of at most 131072 bytes.
  const Case cases[] = {
      {"a faulty first scene", "--headless --scene 'TheCity 2'" + dir, broken_assets,
       "rotorcity: assets/city.json: not valid JSON"},
      {"a faulty first scene in a window", "--screenshot " + (data / "x.png").string() + " --scene 'TheCity 2'" + dir,
       broken_assets, "rotorcity: assets/city.json: not valid JSON"},
      {"unknown option", "--fly-faster", "", "unknown option \"--fly-faster\""},
      {"bad number", "--headless --seconds soon", "", "--seconds needs a number"},
      {"seconds beyond any run", "--headless --seconds 1e30", "", "--seconds needs a number of seconds from 0 to 604800"},
      {"an option twice", "--headless --seconds 1 --seconds 2", "", "--seconds is given more than once"},
      {"a flag twice", "--headless --dump-state --dump-state", "", "--dump-state is given more than once"},
      {"stats without a headless run", "--stats-every 10", "", "--stats-every needs --headless"},
      {"a screenshot without a window", "--headless --screenshot " + (data / "x.png").string(), "",
       "--screenshot needs a window and cannot be used with --headless"},
      {"fullscreen without a window", "--headless --fullscreen" + dir, "",
       "--fullscreen needs a window and cannot be used with --headless"},
      {"frames without a window", "--headless --frames 10" + dir, "",
       "--frames needs a window and cannot be used with --headless"},
      {"a window size without a window", "--headless --size 640x360" + dir, "",
       "--size needs a window and cannot be used with --headless"},
      {"a state dump of a windowed run", "--dump-state" + dir, "", "--dump-state needs --headless"},
      {"a scene name too long to echo", "--headless --scene " + std::string(100000, 'N') + dir, "",
       "no scene named \"" + std::string(80, 'N') + "\"...\n"},
      {"a setting out of range", "--headless --set Settings.Graphics=3", "",
       "--set Settings.Graphics needs a whole number from 0 to 2"},
      {"a setting without a value", "--headless --set Settings.Graphics", "",
       "--set Settings.Graphics needs a whole number from 0 to 2"},
      {"no such setting", "--headless --set Cash=99999", "", "--set needs KEY=VALUE with a settings key"},
      {"unknown scene", "--headless --scene Nowhere" + dir, "", "no scene named \"Nowhere\""},
      {"bad script", "--headless --scene Test --script " + bad + dir, "", "line 2"},
      {"an axis beyond any device", "--headless --scene Test --script " + wild_axis + dir, "",
       "line 1: \"axis\" \"Horizontal\" needs a value from -1 to 1, got \"1e300\""},
      {"a pointer beyond any device", "--headless --scene Test --script " + wild_axis + dir, "",
       "line 2: \"axis\" \"Mouse X\" needs a value from -10000 to 10000"},
      {"an oversized script", "--headless --scene Test --script " + huge.string() + dir, "",
       "larger than 16 MiB (16777217 bytes)"},
      {"a folder for a script", "--headless --scene Test --script " + data.path().string() + dir, "",
       ": not a regular file"},
      {"missing assets", "--headless" + dir, "ROTORCITY_ASSETS=" + (data / "none").string(), "none"},
      // Control bytes from outside reach the terminal escaped.
      {"control bytes in an option", "\"$(printf '%b' '--\\033[31mred')\"", "", "unknown option \"--\\x1b[31mred\""},
      {"control bytes in a script", "--headless --scene Test --script " + escape + dir, "",
       "unknown key \"\\x1b[2J\""},
  };
  for (const Case& c : cases) {
    // All rows share the same checks below, so a failure has to carry the name of its row to be of
    // use.
    SCOPED_TRACE(c.name);
    const RunResult run = rotorcity(c.args, c.env);
    // Exit code 2 means refused at the start, as against 0 for a run that was carried out.
    EXPECT_EQ(run.exit_code, 2) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    // Holds for every row, not only those with control bytes: a raw escape character must not
    // appear in any refusal.
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    // For the long scene name this also shows that the name is not echoed in full anywhere else in
    // the output.
    EXPECT_LT(run.out.size(), 1000U) << "one message, not the usage";
  }
  // Two rows name this file for a screenshot, one refused for its options and one for its assets;
  // neither may leave a picture behind.
  EXPECT_FALSE(fs::exists(data / "x.png"));
  // The rows above look for part of a message. This compares the whole output, so an extra line or
  // a changed prefix fails here.
  const RunResult refused = rotorcity("--fly-faster");
  EXPECT_EQ(refused.out, "rotorcity: unknown option \"--fly-faster\"\nrotorcity: --help lists the options\n");
}

TEST(CliTest, SettingsFromTheCommandLineAreTakenAndKept) {
  const support::TempDir data{"rotorcity-cli"};
  const std::string dir = " --data-dir " + data.path().string() + " --dump-state";
  // A tenth of a second is enough, since the settings come from the command line and nothing in
  // the scene has to happen.
  const RunResult run =
      rotorcity("--headless --scene Test --seconds 0.1 --set Settings.Graphics=0 --set Settings.Sensitivity=150" + dir);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(nlohmann::json::parse(last_line(run.out))["store"]["Settings.Graphics"], 0);
  // The same folder but no --set, so the values can come only from what the first run saved.
  const RunResult later = rotorcity("--headless --scene Test --seconds 0.1" + dir);
  ASSERT_EQ(later.exit_code, 0) << later.out;
  const nlohmann::json store = nlohmann::json::parse(last_line(later.out))["store"];
  EXPECT_EQ(store["Settings.Graphics"], 0);
  // 150 was not looked at after the first run; seeing it here shows that a second --set on one
  // command line is taken as well, although giving most options twice is refused.
  EXPECT_EQ(store["Settings.Sensitivity"], 150);
}

TEST(CliTest, NamesFromAScriptReachTheLogEscaped) {
  const support::TempDir data{"rotorcity-cli"};
  // The string holds real escape bytes. Unlike an unknown key, which is refused before the run, an
  // unknown object to fly to or button to click is only logged as the script reaches it, so this
  // run is expected to end with 0.
  std::ofstream(data / "names.txt") << "wait 0.5\nfly_to \x1b[2JX 20\nclick \x1b[31mRed\n";
  const RunResult run = rotorcity("--headless --seconds 2 --script " + (data / "names.txt").string() + " --data-dir " +
                                  data.path().string());
  ASSERT_EQ(run.exit_code, 0) << run.out;
  // The doubled backslash in the literal is one backslash in the output, so the search is for the
  // four visible characters \x1b, not for the byte.
  EXPECT_NE(run.out.find("Pilot: fly_to \\x1b[2JX: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("UI: click on \"\\x1b[31mRed\" ignored"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
}

TEST(CliTest, ADataFolderThatIsAFileRunsAndSaysProgressWillNotBeSaved) {
  const support::TempDir data{"rotorcity-cli"};
  const fs::path file = data / "not-a-folder";
  // A plain file stands where the data folder is expected, with known text in it so that the end
  // of the test can tell whether it was written to.
  std::ofstream(file) << "mine";
  const RunResult run = rotorcity("--headless --scene Test --seconds 1 --script " +
                                  (support::scripts_dir() / "test_scene.txt").string() + " --data-dir " + file.string() +
                                  " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("is not a folder; progress will not be saved this run"), std::string::npos) << run.out;
  // The count still works within the run although it cannot be saved. It is 1, not 2, because this
  // run lasts one second and the second press of the script comes later.
  EXPECT_EQ(nlohmann::json::parse(last_line(run.out))["store"]["SpacePresses"], 1);
  std::ifstream in(file);
  // The file must come through the run byte for byte: it belongs to the user, not to the game.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
}

// Another program takes the store's lock during the run, so the last save at exit fails and says
// so; the state dump still comes last. The run logs a line every frame and waits while the pipe
// is full, so the lock is taken about a minute of game time before the run's only change.
TEST(CliTest, TheStateDumpIsTheLastLineEvenWhenTheSaveAtExitFails) {
  const support::TempDir data{"rotorcity-cli"};
  // The steps take 61 seconds, so a run of 62 reaches the press and ends soon after. An earlier
  // press could be saved before the lock is held, and then the exit would have nothing left to
  // fail on.
  std::ofstream(data / "late.txt") << "wait 60\npress Space\nwait 1\n";
  // The second connection lives outside the callback because it has to hold its lock until the run
  // has ended. Null also means that no stats line has been seen yet.
  sqlite3* other = nullptr;
  const RunResult run = rotorcity(
      "--headless --scene Test --seconds 62 --stats-every 0.02 --script " + (data / "late.txt").string() +
          " --data-dir " + data.path().string() + " --dump-state",
      "", [&](const std::string& line) {
        // Acts on the first stats line only. By then the run is under way; later lines find
        // `other` set and return at once.
        if (other != nullptr || line.find("stats:") == std::string::npos) return;
        ASSERT_EQ(sqlite3_open((data / "progress.sqlite").c_str(), &other), SQLITE_OK);
        // The run may be using the database at this moment, so wait up to 5000 ms for it rather
        // than fail at the first busy answer.
        sqlite3_busy_timeout(other, 5000);
        // An exclusive transaction keeps the run from writing until the rollback below. An ASSERT
        // inside a lambda leaves only the lambda, so the test itself goes on to the checks after
        // the run.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
      });
  // Without a stats line the lock was never taken, and the checks below would say nothing about a
  // failed save.
  ASSERT_NE(other, nullptr) << run.out;
  // Released before the remaining checks, because a failing ASSERT returns from the test and would
  // leave the connection open while the folder is removed.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("before exit (database is locked)"), std::string::npos) << run.out;
  // With exceptions turned off, text that is not JSON gives a discarded value, so the next check
  // can print the line that took the place of the dump.
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out), nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << last_line(run.out);
  // The dump shows the count held in memory, so the press is there even though it did not reach
  // the disk.
  EXPECT_EQ(state["store"]["SpacePresses"], 1);
}

TEST(CliTest, TheTestCounterStopsAtTheLargestValue) {
  const support::TempDir data{"rotorcity-cli"};
  {
    engine::Log log;
    // Starts one below the limit. The first press brings the count to the largest int and the
    // second has to leave it there; a wrapped count would turn negative. The block closes the
    // store before the run opens the same file.
    engine::Store::open(data / "progress.sqlite", log)->set_int("SpacePresses", std::numeric_limits<int>::max() - 1);
  }
  const RunResult run = rotorcity("--headless --scene Test --seconds 3 --script " +
                                  (support::scripts_dir() / "test_scene.txt").string() + " --data-dir " +
                                  data.path().string() + " --stats-every 1.5 --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(nlohmann::json::parse(last_line(run.out))["store"]["SpacePresses"], std::numeric_limits<int>::max());
  // With a line every 1.5 s, the second one falls on the end of the run at 3 s. The test scene
  // itself creates five objects, so the 22 also counts those the program adds; a change to either
  // moves this number.
  EXPECT_NE(run.out.find("[info] stats: 3 s, 22 objects, "), std::string::npos) << run.out;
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
    // Element 1 of a position is the height. The flag stays false when the helicopter is missing
    // or switched off, so both fail the test just as a low flight does.
    if (o["path"] == "Sparrow" && o["active"]) flying = o["position"][1].get<double>() > 30.0;
  }
  EXPECT_TRUE(flying);
}

// A headless first flight never asks which handling style to fly: it flies CLASSIC, stores no
// style, and `--set Settings.Handling=1` flies the same script ASSISTED, higher (it holds its
// climb) and elsewhere.
TEST(CliTest, AHeadlessFirstFlightNeverAsksAndFliesTheStoredStyle) {
  // Each call has its own data folder; with a shared one the style set for the second flight could
  // be read by another run. EXPECT is used since ASSERT cannot stand in a lambda that returns a
  // value.
  auto fly = [](const std::string& set) {
    const support::TempDir data{"rotorcity-cli"};
    const RunResult run = rotorcity("--headless --scene \"TheCity 2\" --seconds 24 --script " +
                                    (support::scripts_dir() / "city_first_flight.txt").string() + set + " --data-dir " +
                                    data.path().string() + " --dump-state");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return nlohmann::json::parse(last_line(run.out));
  };
  // Returns a copy, or a null value when nothing has that path. A null value compares unequal to
  // false, so a missing question panel fails the checks below instead of passing as hidden.
  auto object = [](const nlohmann::json& state, const std::string& path) {
    for (const auto& o : state["objects"]) {
      if (o["path"] == path) return o;
    }
    return nlohmann::json{};
  };
  const nlohmann::json classic = fly("");
  // The key has to be absent, not 0: a stored 0 would mean that the run had chosen a style for the
  // player.
  EXPECT_FALSE(classic["store"].contains("Settings.Handling"));
  EXPECT_EQ(object(classic, "UI/HandlingQuestion")["active"], false);
  const nlohmann::json assisted = fly(" --set Settings.Handling=1");
  EXPECT_EQ(assisted["store"]["Settings.Handling"], 1);
  EXPECT_EQ(object(assisted, "UI/HandlingQuestion")["active"], false);
  // The script and length are the same in both flights, so the difference has to come from the
  // handling style.
  EXPECT_NE(assisted["hash"], classic["hash"]);
  // The margin of 5 units keeps a slight difference in height from passing as a held climb.
  EXPECT_GT(object(assisted, "Sparrow")["position"][1].get<double>(),
            object(classic, "Sparrow")["position"][1].get<double>() + 5.0);
}

TEST(CliTest, TheSameScriptEndsInTheSameStateHash) {
  // Every run starts from an empty store, so progress saved by one cannot change the outcome of
  // the next. A dump without a hash gives an empty string.
  auto final_hash = [](const std::string& script) {
    const support::TempDir data{"rotorcity-cli"};
    const RunResult run = rotorcity("--headless --scene \"TheCity 2\" --seconds 20 --script " + (support::scripts_dir() / script).string() +
                                    " --data-dir " + data.path().string() + " --dump-state");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return nlohmann::json::parse(last_line(run.out)).value("hash", std::string());
  };
  const std::string first = final_hash("city_first_flight.txt");
  // Checked before the comparisons, because two missing hashes would be equal to each other.
  EXPECT_EQ(first.size(), 16U) << first;
  EXPECT_EQ(final_hash("city_first_flight.txt"), first);
  // Another flight of the same length ends elsewhere.
  EXPECT_NE(final_hash("city_shot_flight.txt"), first);
}

TEST(CliTest, ARecordedRunReplaysToTheSameStateHash) {
  const support::TempDir data{"rotorcity-cli"};
  const fs::path recording = data / "recording.txt";
  // `input` is either the original script with --record or the recording alone. The recording lies
  // outside the store folder, which is new for each call and gone when the call returns.
  auto final_hash = [](const std::string& input, const std::string& seconds) {
    const support::TempDir store{"rotorcity-cli"};
    const RunResult run = rotorcity("--headless --scene \"TheCity 2\" --seconds " + seconds + " " + input +
                                    " --data-dir " + store.path().string() + " --dump-state");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return nlohmann::json::parse(last_line(run.out)).value("hash", std::string());
  };
  // Mouse, on-screen buttons and keys; a flight of the test pilot, which comes back as the keys it
  // held; and a flight that steps the camera view with its key.
  const std::pair<const char*, const char*> cases[] = {
      {"city_first_flight.txt", "20"}, {"city_shot_fire.txt", "40"}, {"city_shot_cockpit.txt", "16"}};
  // Every case writes to the same recording path, so each has to be replayed before the next one
  // records.
  for (const auto& [script, seconds] : cases) {
    SCOPED_TRACE(script);
    const std::string flown =
        final_hash("--script " + (support::scripts_dir() / script).string() + " --record " + recording.string(), seconds);
    std::ifstream in(recording);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Equal hashes would prove little if nothing had been pressed, so the recording must hold at
    // least one key going down and one click. The leading newline ties the word to the start of a
    // line.
    EXPECT_NE(text.find("\ndown "), std::string::npos) << text;
    EXPECT_NE(text.find("\nclick "), std::string::npos) << text;
    // The recording replaces the script entirely and runs for the same number of seconds; a
    // different length would end in a different state whatever the input.
    EXPECT_EQ(final_hash("--script " + recording.string(), seconds), flown);
  }
}

// SAVE FLIGHT on the pause screen writes the run's input so far into the data folder; replayed
// from the same start for as long, it ends in the same state. Where the folder cannot be made,
// it says so and the game plays on.
TEST(CliTest, TheSavedFlightReplaysToTheSameStateHash) {
  const support::TempDir data{"rotorcity-cli"};
  // The order follows the screens: the garage, then play, then the flight, and the pause screen
  // before its save button can be clicked. The steps add up to at most 17.5 s of the 40 s run, so
  // the save lies well before the end.
  std::ofstream(data / "flight.txt") << "wait 0.5\nclick GarageButton\nwait 1\nclick PlayButton\nwait 3.5\n"
                                        "pointer_down ThrottleUp\nwait 6\npointer_up ThrottleUp\nhold W 2\nhover 4\nclick PauseButton\nwait 0.5\nclick SaveFlightButton\n";
  // The length is fixed at 40 s for all three runs, because their final hashes are compared with
  // one another.
  auto run = [](const std::string& script, const fs::path& store) {
    const RunResult r = rotorcity("--headless --scene \"TheCity 2\" --seconds 40 --script " + script + " --data-dir " +
                                  store.string() + " --dump-state");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return r;
  };
  // Kept in a variable of the test, not inside run, since the saved flight is read from this
  // folder after the run.
  const support::TempDir flown_store{"rotorcity-cli"};
  const RunResult flown = run((data / "flight.txt").string(), flown_store.path());
  const auto saved = engine::list_files(flown_store / "flights");
  // Has to stop the test on failure, as the lines below read saved[0].
  ASSERT_EQ(saved.size(), 1U) << flown.out;
  EXPECT_TRUE(saved[0].filename().string().starts_with("flight-")) << saved[0];
  EXPECT_NE(flown.out.find("Flight saved: \"" + saved[0].string() + "\""), std::string::npos) << flown.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(flown.out));
  EXPECT_GT(state["game"]["helicopter"]["EngineForce"].get<double>(), 0.0) << "it flew before the save";

  const support::TempDir replay_store{"rotorcity-cli"};
  // The replay gets the saved file and an empty store of its own, the same start as the flight
  // that was saved.
  const RunResult replayed = run(saved[0].string(), replay_store.path());
  // The two fallbacks differ on purpose: if both dumps lacked a hash, "" against "x" would still
  // fail.
  EXPECT_EQ(nlohmann::json::parse(last_line(replayed.out)).value("hash", ""), state.value("hash", "x"));

  const support::TempDir blocked{"rotorcity-cli"};
  // A file by the name of the folder makes creating the folder fail, without any change to
  // permissions.
  std::ofstream(blocked / "flights") << "a file where the folder would go";
  const RunResult refused = run((data / "flight.txt").string(), blocked.path());
  EXPECT_NE(refused.out.find("Flight not saved: cannot make "), std::string::npos) << refused.out;
  // The same flight with a refused save ends in the same state, so neither the save nor its
  // failure feeds back into the game.
  EXPECT_EQ(nlohmann::json::parse(last_line(refused.out)).value("hash", ""), state.value("hash", "x"));
}

// Declared ahead because the next test uses it before its definition further down.
const nlohmann::json* object_at(const nlohmann::json& state, const std::string& path);

TEST(CliTest, APadFlightRecordedReplaysToTheSameStateHash) {
  const support::TempDir data{"rotorcity-cli"};
  const fs::path recording = data / "pad.txt";
  // Returns the whole dump rather than the hash alone, since the first flight is also checked for
  // its height.
  auto final_state = [](const std::string& input) {
    const support::TempDir store{"rotorcity-cli"};
    const RunResult run = rotorcity("--headless --scene \"TheCity 2\" --seconds 20 " + input + " --data-dir " +
                                    store.path().string() + " --dump-state");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return nlohmann::json::parse(last_line(run.out));
  };
  const nlohmann::json flown = final_state("--script " + (support::scripts_dir() / "city_pad_flight.txt").string() +
                                           " --record " + recording.string());
  const nlohmann::json* heli = object_at(flown, "Sparrow");
  ASSERT_NE(heli, nullptr) << flown.dump();
  // Shows that the pad really flew the helicopter; two runs that both ignored the pad would also
  // have equal hashes.
  EXPECT_GT((*heli)["position"][1].get<double>(), 40.0) << "the trigger climbed";
  std::ifstream in(recording);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The values have nine significant digits, enough to bring any float back exactly: 0.8 is stored
  // as 0.800000012 and 0.9 as 0.899999976. Shorter numbers could change the replay. The first
  // entry has no newline in front, so it may stand at the very start of the recording.
  for (const char* line : {"pad_connect\n", "\npad_trigger right 0.800000012\n", "\nright_stick 0.899999976 0\n",
                           "\npad_down DpadUp\n", "\npad_down Start\n", "\npad_up Start\n", "\npad_disconnect\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
  EXPECT_EQ(final_state("--script " + recording.string()).value("hash", std::string()), flown.value("hash", std::string()));
}

// Refused before any frame runs, so a long flight is never rendered or flown for nothing.
TEST(CliTest, RefusesARecordingOrScreenshotThatCannotBeWritten) {
  const support::TempDir data{"rotorcity-cli"};
  const std::string script = (data / "script.txt").string();
  std::ofstream(script) << "wait 1\n";
  const std::string dir = " --data-dir " + data.path().string();
  // Each kind of output is tried on a folder and in a folder that does not exist. The recording is
  // also aimed at the script being played, which would be emptied by opening it. The rows with
  // 100000 frames would take long if the refusal came only at the end.
  const std::pair<std::string, std::string> cases[] = {
      {"--headless --record " + data.path().string() + dir, "--record cannot write"},
      {"--headless --record " + (data / "none" / "r.txt").string() + dir, "--record cannot write"},
      {"--headless --script " + script + " --record " + script + dir, "would overwrite the --script"},
      {"--screenshot " + data.path().string() + " --frames 100000" + dir, "--screenshot cannot write"},
      {"--screenshot " + (data / "none" / "s.png").string() + " --frames 100000" + dir, "--screenshot cannot write"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    const RunResult run = rotorcity(args);
    EXPECT_EQ(run.exit_code, 2) << run.out;
    EXPECT_NE(run.out.find(message), std::string::npos) << run.out;
  }
  std::ifstream in(script);
  // The script named as its own recording must still hold its text, so the refusal has to come
  // before the file is opened for writing.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "wait 1\n");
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
  // Without --scene the game starts as a player would see it, and 9 seconds outlast the splash.
  const RunResult run = rotorcity("--headless --seconds 9 --data-dir " + data.path().string() + " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out));
  EXPECT_EQ(state["scene"], "Menu");
  // The folder is new, so this amount was put in the store by the game itself during the run.
  EXPECT_EQ(state["store"]["GameScore"], 100000);
  const nlohmann::json* cash = object_at(state, "UI/MainMenu_Panel/ShopTopBar/Cash_text");
  ASSERT_NE(cash, nullptr) << state.dump();
  EXPECT_EQ((*cash)["text"], "100000 $");
  EXPECT_TRUE((*cash)["active"]);
  EXPECT_FALSE((*object_at(state, "UI/startpanel"))["active"]) << "the splash is over after 8.6 s";
}

TEST(CliTest, ASettingChangedOnTheSettingsScreenIsKeptForTheNextRun) {
  const support::TempDir data{"rotorcity-cli"};
  const std::string dir = " --data-dir " + data.path().string();
  const RunResult first = rotorcity("--headless --seconds 11 --script " +
                                    (support::scripts_dir() / "menu_settings_volume.txt").string() + dir);
  ASSERT_EQ(first.exit_code, 0) << first.out;
  // No script this time: the value has to come from the store, and one second is enough to see it.
  const RunResult second = rotorcity("--headless --seconds 1 --dump-state" + dir);
  ASSERT_EQ(second.exit_code, 0) << second.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(second.out));
  EXPECT_EQ(state["store"]["Settings.MasterVolume"], 90) << state["store"].dump();
  const nlohmann::json* value = object_at(state, "SettingsScreen/SettingsShade/Settings/MasterVolume/Value");
  ASSERT_NE(value, nullptr);
  // The store alone would not show that the screen uses the value. The label does, and it can be
  // read from the dump without opening the settings screen.
  EXPECT_EQ((*value)["text"], "90 %");
}

TEST(CliTest, PlayFromTheMenuReachesTheCityAndHomeReturns) {
  const support::TempDir data{"rotorcity-cli"};
  const std::string script = (support::scripts_dir() / "menu_to_city_and_home.txt").string();
  // Both runs use one script and differ only in length: 12 seconds stop it in the city, 20 seconds
  // after the way home. The second run also starts from the progress saved by the first.
  const RunResult city = rotorcity("--headless --seconds 12 --script " + script + " --data-dir " + data.path().string() +
                                   " --dump-state");
  ASSERT_EQ(city.exit_code, 0) << city.out;
  EXPECT_EQ(nlohmann::json::parse(last_line(city.out))["scene"], "TheCity 2");
  const RunResult home = rotorcity("--headless --seconds 20 --script " + script + " --data-dir " + data.path().string() +
                                   " --dump-state");
  ASSERT_EQ(home.exit_code, 0) << home.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(home.out));
  EXPECT_EQ(state["scene"], "Menu");
  // The splash is active only early in the life of a menu, so this tells a newly opened menu from
  // one that the run never left.
  EXPECT_TRUE((*object_at(state, "UI/startpanel"))["active"]) << "a new menu starts with its splash";
}

/// Position of the object at `path` in a dump; fails the test when it is missing.
std::array<double, 3> position_of(const nlohmann::json& state, const std::string& path) {
  const nlohmann::json* o = object_at(state, path);
  EXPECT_NE(o, nullptr) << path;
  // An ASSERT is not possible in a function that returns a value, so the failure is noted above
  // and zeros let the caller carry on.
  if (o == nullptr) return {0.0, 0.0, 0.0};
  return {(*o)["position"][0].get<double>(), (*o)["position"][1].get<double>(), (*o)["position"][2].get<double>()};
}

// Each call plays the script from its beginning in a new folder. The tests read positions at
// several moments by running it again for a different length, which works only because equal input
// gives equal runs.
nlohmann::json rig_run(const std::string& script, float seconds) {
  const support::TempDir data{"rotorcity-cli"};
  const RunResult run = rotorcity("--headless --scene BladeRig --seconds " + std::to_string(seconds) + " --script " +
                                  (support::scripts_dir() / script).string() + " --data-dir " + data.path().string() +
                                  " --dump-state");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  return nlohmann::json::parse(last_line(run.out));
}

// Up lifts the rig off its pad, keypad 8 takes it to the light crate on the stand ahead, and the
// blades throw the crate far aside (to the rig's left) while the heavy crates stay put.
TEST(CliTest, RigScriptClimbsAndItsBladesThrowTheCrateAside) {
  // 0.02 s is a single frame, so this dump gives the positions before the script has moved
  // anything noticeably.
  const nlohmann::json start = rig_run("rig_strike.txt", 0.02F);
  const nlohmann::json end = rig_run("rig_strike.txt", 8.0F);
  const auto rig = position_of(end, "Rig");
  EXPECT_GT(rig[1], position_of(start, "Rig")[1] + 0.8) << "still on the pad";
  EXPECT_GT(rig[2], 3.0) << "did not fly forward";
  const auto crate = position_of(end, "Crates/Crate 2 kg");
  // Sideways is x, and the rig's left is the negative direction, so the crate has to end more than
  // 10 units below its starting x.
  EXPECT_LT(crate[0], position_of(start, "Crates/Crate 2 kg")[0] - 10.0) << "not thrown aside";
  for (const char* heavy : {"Crates/Crate 40 kg", "Crates/Block 400 kg"}) {
    const auto before = position_of(start, heavy);
    const auto after = position_of(end, heavy);
    // Only x and z are compared, which leaves the heavy crates free to settle in height.
    EXPECT_NEAR(after[0], before[0], 0.05) << heavy;
    EXPECT_NEAR(after[2], before[2], 0.05) << heavy;
  }
}

// In the walker's view W pushes the move stick and E the look stick: two seconds at 4 units per
// second along the heading of 45 degrees, a turn of 60 degrees, then on along the new heading.
TEST(CliTest, RigSceneWalkerWalksAndTurnsOnTheSticks) {
  const auto start = position_of(rig_run("rig_walk.txt", 0.02F), "Walker");
  const auto turned = position_of(rig_run("rig_walk.txt", 2.9F), "Walker");
  // Two seconds at 4 units a second make 8 units. Along 45 degrees that splits evenly, 8 x 0.707 =
  // 5.66 on x and as much on z.
  EXPECT_NEAR(turned[0] - start[0], 8.0 * std::sin(0.25 * std::numbers::pi), 0.1);
  EXPECT_NEAR(turned[2] - start[2], 8.0 * std::cos(0.25 * std::numbers::pi), 0.1);
  const auto end = position_of(rig_run("rig_walk.txt", 4.4F), "Walker");
  // x comes first in atan2, so the angle is measured from the z axis towards x: 0 is straight
  // along z and 90 along x. The walk began at 45 degrees and turned by 60, hence the 105 expected
  // below.
  const double heading = std::atan2(end[0] - turned[0], end[2] - turned[2]) * 180.0 / std::numbers::pi;
  EXPECT_NEAR(heading, 105.0, 2.0);
  // 4 units at 4 units a second is one second of walking within the 1.5 s between the two dumps;
  // the rest goes to the turn or to standing still.
  EXPECT_NEAR(std::hypot(end[0] - turned[0], end[2] - turned[2]), 4.0, 0.1);
}

// A copy of the assets whose promotion feed is `feed` for both banner sets.
void write_promo_assets(const support::TempDir& assets, const std::string& feed, int backscreen_banners) {
  fs::copy(support::assets_dir(), assets.path(), fs::copy_options::recursive);
  // Replaces the copied promo.json. A braced pair whose first element is a string becomes a key
  // and its value, while {1, 2} becomes an array. The empty list needs json::array(), since empty
  // braces would make a null.
  std::ofstream(assets / "promo.json") << nlohmann::json{{"feed", feed},
                                                         {"backscreen_feed", ""},
                                                         {"bundle_id", "com.Tolvane.Wendmoor"},
                                                         {"rotating_screens", {1, 2}},
                                                         {"included_screens", nlohmann::json::array()},
                                                         {"backscreen_banners", backscreen_banners}}.dump();
}

// The promotion feed pointed at a loopback server: the city's menu slots show the served banners
// and the cache folder holds their files.
TEST(CliTest, PromotionBannersFromALoopbackServer) {
  support::HttpServer server;
  // The two pictures differ in size and colour, so the size in the dump tells which one a banner
  // has loaded.
  server.serve("/one.png", support::solid_png(32, 16, {255, 0, 0, 255}));
  server.serve("/two.png", support::solid_png(24, 12, {0, 0, 255, 255}));
  // Slot 21 is listed before slot 11, yet PromoBanner1 is expected to show the picture of slot 11,
  // so the place in the list must not decide which banner gets which picture.
  const nlohmann::json feed{{"slots",
                             {{{"slotid", "21"}, {"adurl", "market://details?id=com.tolvane.two"}, {"imgurl", server.url("/two.png?4")}},
                              {{"slotid", "11"}, {"adurl", "market://details?id=com.tolvane.one"}, {"imgurl", server.url("/one.png?3")}}}}};
  server.serve("/ad/1.json", feed.dump(), "application/json");
  const support::TempDir data{"rotorcity-cli"};
  const support::TempDir assets{"rotorcity-assets"};
  write_promo_assets(assets, server.url("/ad/1.json"), 2);
  // The server runs inside the test process, and the game reaches it through the address written
  // into promo.json.
  const RunResult run = rotorcity("--headless --scene 'TheCity 2' --seconds 2 --data-dir " + data.path().string() +
                                      " --dump-state",
                                  "ROTORCITY_ASSETS=" + assets.path().string());
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const nlohmann::json state = nlohmann::json::parse(last_line(run.out));
  const nlohmann::json* one = object_at(state, "UI/MainMenuPanel/PromoBanner1");
  const nlohmann::json* two = object_at(state, "UI/MainMenuPanel/PromoBanner2");
  ASSERT_TRUE(one != nullptr && two != nullptr) << state.dump();
  EXPECT_EQ((*one)["texture"]["name"], server.url("/one.png?3"));
  EXPECT_EQ((*one)["texture"]["size"], nlohmann::json({32, 16}));
  EXPECT_EQ((*two)["texture"]["name"], server.url("/two.png?4"));
  const auto& files = state["data_files"];
  // The cached name is made from the picture's name and the number after the question mark:
  // one.png?3 becomes one_3.png.
  EXPECT_NE(std::find(files.begin(), files.end(), "banner_cache/one_3.png"), files.end()) << files.dump();
  EXPECT_NE(std::find(files.begin(), files.end(), "banner_cache/two_4.png"), files.end()) << files.dump();
  EXPECT_EQ(server.requests("/ad/1.json"), 1) << "both sets take the one answer";
}

// From the menu into the city and home again, with promotion banners from a loopback server and
// the ad SDK answering from its worker thread: two runs end in the same state, the menu's shuffled
// backscreen banner included, and each run asks for the feed once.
TEST(CliTest, AFeedAndTheAdWorkerReplayToTheSameStateHash) {
  support::HttpServer server;
  nlohmann::json slots = nlohmann::json::array();
  for (int i = 1; i <= 6; ++i) {
    const std::string app = "com.tolvane.game" + std::to_string(i);
    // The red value grows from 40 to 240 over the six pictures, which still fits in a byte; a
    // seventh would not.
    server.serve("/img/" + std::to_string(i) + ".png", support::solid_png(8, 4, {static_cast<std::uint8_t>(i * 40), 0, 0, 255}));
    // Pictures 1 to 3 get the slots 21, 22 and 23, and pictures 4 to 6 get 14, 15 and 16, so there
    // are three in each group.
    slots.push_back({{"slotid", (i <= 3 ? "2" : "1") + std::to_string(i)},
                     {"adurl", "market://details?id=" + app},
                     {"imgurl", server.url("/img/" + std::to_string(i) + ".png?1")}});
  }
  server.serve("/ad/1.json", nlohmann::json{{"slots", slots}}.dump(), "application/json");
  const support::TempDir assets{"rotorcity-assets"};
  write_promo_assets(assets, server.url("/ad/1.json"), 3);
  const support::TempDir scripts{"rotorcity-cli"};
  const fs::path script = scripts / "worker.txt";
  {
    std::ifstream in(support::scripts_dir() / "menu_to_city_and_home.txt");
    // The ad lines go in front of the copied script, so the worker thread and its delay of 0.3 are
    // set before the first click. The original script stays unchanged for the test that plays it
    // without them.
    std::ofstream(script) << "ad worker on\nad latency 0.3\n" << in.rdbuf();
  }
  // The runs share the server, the assets and the script, but each has its own data folder, so the
  // second run cannot use banners cached by the first.
  const auto final_state = [&] {
    const support::TempDir data{"rotorcity-cli"};
    const RunResult run = rotorcity("--headless --seconds 30 --script " + script.string() + " --data-dir " +
                                        data.path().string() + " --dump-state",
                                    "ROTORCITY_ASSETS=" + assets.path().string());
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return nlohmann::json::parse(last_line(run.out));
  };
  const nlohmann::json first = final_state();
  EXPECT_EQ(first["scene"], "Menu");
  // Counted between the two runs; after the second, the total could not show which of them had
  // asked twice.
  EXPECT_EQ(server.requests("/ad/1.json"), 1) << "once per run, whatever the sets and scenes";
  const nlohmann::json* banner = object_at(first, "UI/MainMenu_Panel/MenuPromoBanner");
  ASSERT_NE(banner, nullptr);
  // A banner without a picture would compare equal in both runs, so there has to be one before the
  // comparison means anything.
  ASSERT_TRUE(banner->contains("texture")) << banner->dump();
  const nlohmann::json second = final_state();
  EXPECT_EQ(server.requests("/ad/1.json"), 2);
  EXPECT_EQ(second.value("hash", std::string()), first.value("hash", std::string()));
  // Its picture comes from each run's own cache folder.
  const auto picture = [](const nlohmann::json& state) {
    // Every step has a fallback, so a missing banner or picture gives an empty path and a failed
    // comparison rather than an exception.
    const nlohmann::json* slot = object_at(state, "UI/MainMenu_Panel/MenuPromoBanner");
    return slot != nullptr ? fs::path(slot->value("texture", nlohmann::json::object()).value("name", "")).filename() : fs::path();
  };
  EXPECT_EQ(picture(second), picture(first));
  EXPECT_EQ(second["store"], first["store"]);
}

TEST(CliTest, TheAdTestSceneDrivesEveryKindOfAdFromAScript) {
  const support::TempDir data{"rotorcity-cli"};
  const RunResult run = rotorcity("--headless --scene AdTest --seconds 6 --script " +
                                  (support::scripts_dir() / "ad_test_scene.txt").string() + " --data-dir " +
                                  data.path().string() + " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const char* in_order[] = {
      "[info] HandleInterstitialLoaded event received",
      "[info] HandleFailedToReceiveAd event received with message: Network error",
      "[info] HandleInterstitialOpened event received",
      "[info] HandleInterstitialClosed event received",
      "[info] HandleAdLoaded event received",
      "[info] HandleRewardBasedVideoOpened event received",
      "[info] HandleRewardBasedVideoStarted event received",
      "[info] HandleRewardBasedVideoClosed event received",
  };
  std::size_t at = 0;
  for (const char* line : in_order) {
    // The search goes on from the last hit, so the lines must come in this order, with others
    // allowed between them. The position is not moved past the hit, which does no harm because no
    // two neighbours in the list are the same.
    at = run.out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << run.out;
  }
  // The run was started in AdTest, so ending in Menu shows that the script also left the scene.
  EXPECT_EQ(nlohmann::json::parse(last_line(run.out))["scene"], "Menu");
}

TEST(CliTest, ABadAdCommandIsRefusedWithItsLine) {
  const support::TempDir data{"rotorcity-cli"};
  const fs::path script = data.path() / "bad.txt";
  // The fault is on the second line, after a valid one, so the message has to give the number of
  // the line and not just the first.
  std::ofstream(script) << "wait 1\nad fill boat\n";
  const RunResult run = rotorcity("--headless --script " + script.string() + " --data-dir " + data.path().string());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.out.find("line 2: \"ad\": fill needs banner, interstitial, video or all"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// The test pilot flies mission 1 from the menu on; a second run keeps the first one's progress
// and flies it again from the next mission's marker.
TEST(CliTest, MissionOneFlownByScriptPaysAndTheProgressStays) {
  const support::TempDir data{"rotorcity-cli"};
  // One argument string for both runs, and with it one data folder, which is how the second run
  // finds the money of the first.
  const std::string args = "--headless --seconds 150 --script " + (support::scripts_dir() / "mission_1.txt").string() +
                           " --data-dir " + data.path().string() + " --dump-state";
  const auto run_once = [&] {
    const RunResult run = rotorcity(args);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    // The pilot logs this line when the command ends, whether it arrived or timed out. It shows
    // that the script got as far as the fourth checkpoint; whether the mission was won is checked
    // on the dump.
    EXPECT_NE(run.out.find("Pilot: fly_to M1-Checkpoint-4: "), std::string::npos) << run.out;
    return nlohmann::json::parse(last_line(run.out));
  };
  const auto shown = [](const nlohmann::json& state, const std::string& name) {
    for (const auto& t : state["texts"]) {
      if (t["name"] == name) return t["text"].get<std::string>();
    }
    return std::string("<not shown>");
  };

  const nlohmann::json first = run_once();
  EXPECT_EQ(shown(first, "CompleteTitle"), "MISSION COMPLETE");
  EXPECT_EQ(shown(first, "CompleteReward"), "You won 600");
  // The reward is 600, so the store held 100 before it was paid. The second run adds another 600
  // to reach 1300.
  EXPECT_EQ(first["store"]["Cash"], 700);
  EXPECT_EQ(first["store"]["LastMissionplayed"], 1);
  EXPECT_EQ(first["game"]["mission_continue"], false);
  // The helicopter's engine must be off once the mission is complete; a force above 0 would mean
  // it is still being flown.
  EXPECT_EQ(first["game"]["helicopter"]["EngineForce"], 0.0);

  const nlohmann::json second = run_once();
  EXPECT_EQ(shown(second, "CompleteReward"), "You won 600");
  EXPECT_EQ(second["store"]["Cash"], 1300);
  EXPECT_EQ(second["store"]["LastMissionplayed"], 1);
}

TEST(CliTest, TheTestPilotFliesMissionOneOnThePlayersBindings) {
  const support::TempDir data{"rotorcity-cli"};
  {
    // Forward on I, and the two turns and the two banks swapped.
    engine::Log log;
    auto store = engine::Store::open(data / "progress.sqlite", log);
    const std::pair<const char*, engine::Key> bound[] = {{"Settings.Key.Forward", engine::Key::i},
                                                         {"Settings.Key.Back", engine::Key::k},
                                                         {"Settings.Key.TurnLeft", engine::Key::e},
                                                         {"Settings.Key.TurnRight", engine::Key::q},
                                                         {"Settings.Key.Left", engine::Key::d},
                                                         {"Settings.Key.Right", engine::Key::a}};
    // Bindings are stored as the number of the key. They are written before the run starts, and
    // the block closes the store so that the game opens a finished file.
    for (const auto& [key, value] : bound) store->set_int(key, static_cast<int>(value));
  }
  const RunResult run = rotorcity("--headless --seconds 150 --script " + (support::scripts_dir() / "mission_1.txt").string() +
                                  " --data-dir " + data.path().string() + " --dump-state");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  // The same amount as after a first run on the default keys. The script is unchanged, so it is
  // reached only if the pilot holds the keys that are bound now.
  EXPECT_EQ(nlohmann::json::parse(last_line(run.out))["store"]["Cash"], 700) << "mission 1 not completed";
}

// Runs `script_text` headless for `seconds` from `scene` and returns the dump.
nlohmann::json run_script(const std::string& script_text, float seconds, const std::string& scene = "") {
  const support::TempDir data{"rotorcity-cli"};
  const fs::path script = data.path() / "script.txt";
  std::ofstream(script) << script_text;
  // Without a scene the run starts in the menu. The single quotes keep a name with a space, such
  // as TheCity 2, together in the shell.
  const std::string from = scene.empty() ? "" : " --scene '" + scene + "'";
  const RunResult run = rotorcity("--headless" + from + " --seconds " + std::to_string(seconds) + " --script " +
                                  script.string() + " --data-dir " + data.path().string() + " --dump-state");
  // A failed run is only noted here; if its last line is not JSON, the parse below throws, which
  // the test framework reports as a failure as well.
  EXPECT_EQ(run.exit_code, 0) << run.out;
  return nlohmann::json::parse(last_line(run.out));
}

TEST(CliTest, WatchVideosCountsAVideoWatchedToTheEndOnly) {
  // The shared part opens the video and waits 2 seconds. Together with the ending of each run the
  // script takes 4.5 s, within the 6 s given.
  const std::string to_the_video =
      "wait 1\nclick GarageButton\nwait 0.5\nclick NextButton\nclick VideoAdButton\nclick WatchVideoButton\n"
      "wait 2\n";
  const nlohmann::json watched = run_script(to_the_video + "ad watch\nwait 1\n", 6.0F, "TheCity 2");
  EXPECT_EQ(watched["store"]["AdForCar"], 1);
  EXPECT_EQ(watched["store"]["VideosWatched"], 1);
  const nlohmann::json closed = run_script(to_the_video + "ad close\nwait 1\n", 6.0F, "TheCity 2");
  // AdForCar is 1 in both runs, so it does not tell whether the video was watched to the end; only
  // VideosWatched does.
  EXPECT_EQ(closed["store"]["AdForCar"], 1);
  // The key must be absent altogether, because a video closed early is never counted, not even as
  // 0.
  EXPECT_FALSE(closed["store"].contains("VideosWatched")) << closed["store"].dump();
}

TEST(CliTest, TheBannerShowsWithTheMissionOfferAndHidesOnGo) {
  std::ifstream in(support::scripts_dir() / "city_shot_offer_banner.txt");
  // The extra brackets around the first iterator are needed: without them the line would declare a
  // function instead of a string.
  const std::string to_the_offer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 28 seconds cover the flight up to the offer. The run below takes the same steps plus a click
  // and half a second, hence its 29.
  const nlohmann::json offered = run_script(to_the_offer, 28.0F);
  const nlohmann::json* banner = object_at(offered, "AdSdk/AdBanners/AdBanner");
  ASSERT_NE(banner, nullptr) << offered.dump();
  EXPECT_TRUE((*banner)["active"]);
  EXPECT_TRUE((*object_at(offered, "UI/MissionOffer/MissionGoButton"))["active"]);
  const nlohmann::json gone = run_script(to_the_offer + "click MissionGoButton\nwait 0.5\n", 29.0F);
  // From here on the pointer leads into the second dump, so the checks below say nothing about the
  // first.
  banner = object_at(gone, "AdSdk/AdBanners/AdBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE((*banner)["active"]);
}

}  // namespace
