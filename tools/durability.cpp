// rotorcity_durability: kills headless runs of the game at random moments and checks what the
// progress store holds afterwards. Every run starts from a fresh data folder and plays the same
// script; after the kill the store must open cleanly (nothing damaged, nothing moved aside) and
// the watched keys must hold one of the allowed combinations: the state before some change or
// after it, never a mix (a mission's cash without its next marker).
//
//   rotorcity_durability --rotorcity build/default/app/rotorcity --script S --seconds 160
//       --watch Cash,LastMissionplayed --allow ,0 --allow 700,1 [--kills 1000] [--seed 1]
//
// An empty value means the key is absent; the all-absent combination (killed before the first
// frame ended) is always allowed. A first run without a kill measures how long a run takes and
// must end in the last allowed combination.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Combination = std::vector<std::optional<int>>;

struct Settings {
  std::string rotorcity;
  std::string script;
  std::string seconds = "160";
  std::vector<std::string> watch;
  std::vector<Combination> allowed;
  int kills = 1000;
  unsigned seed = 1;
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) parts.push_back(part);
  if (!text.empty() && text.back() == ',') parts.emplace_back();
  return parts;
}

std::optional<Settings> parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--rotorcity") {
      s.rotorcity = value;
    } else if (flag == "--script") {
      s.script = value;
    } else if (flag == "--seconds") {
      s.seconds = value;
    } else if (flag == "--watch") {
      s.watch = split(value);
    } else if (flag == "--allow") {
      Combination c;
      for (const std::string& v : split(value)) c.push_back(v.empty() ? std::nullopt : std::optional<int>(std::stoi(v)));
      s.allowed.push_back(c);
    } else if (flag == "--kills") {
      s.kills = std::stoi(value);
    } else if (flag == "--seed") {
      s.seed = static_cast<unsigned>(std::stoul(value));
    } else {
      return std::nullopt;
    }
  }
  if (s.rotorcity.empty() || s.script.empty() || s.watch.empty() || s.allowed.empty()) return std::nullopt;
  for (const Combination& c : s.allowed) {
    if (c.size() != s.watch.size()) return std::nullopt;
  }
  s.allowed.insert(s.allowed.begin(), Combination(s.watch.size()));
  return s;
}

std::string describe(const Combination& c) {
  std::string out = "[";
  for (std::size_t i = 0; i < c.size(); ++i) out += (i ? "," : "") + (c[i] ? std::to_string(*c[i]) : std::string("-"));
  return out + "]";
}

pid_t start(const Settings& s, const fs::path& data) {
  // What is buffered would be written again by the child.
  std::cout.flush();
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child != 0) return child;
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  ::execl(s.rotorcity.c_str(), s.rotorcity.c_str(), "--headless", "--seconds", s.seconds.c_str(), "--script",
          s.script.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
  std::_Exit(127);
}

struct Reading {
  std::optional<Combination> values;  // null when the store did not open cleanly
  std::string problem;
};

Reading read_store(const Settings& s, const fs::path& data) {
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
      return {std::nullopt, "a damaged store was moved aside: " + entry.path().string()};
    }
  }
  engine::Log log;
  const auto store = engine::Store::open(data / "progress.sqlite", log);
  if (!store->is_persistent() || !log.lines().empty()) {
    return {std::nullopt, log.lines().empty() ? "the store fell back to memory" : log.lines().front()};
  }
  Combination c;
  for (const std::string& key : s.watch) {
    c.push_back(store->has_key(key) ? std::optional<int>(store->get_int(key)) : std::nullopt);
  }
  return {c, {}};
}

std::optional<std::size_t> allowed_index(const Settings& s, const Combination& c) {
  for (std::size_t i = 0; i < s.allowed.size(); ++i) {
    if (s.allowed[i] == c) return i;
  }
  return std::nullopt;
}

fs::path fresh_dir() {
  std::string pattern = (fs::temp_directory_path() / "rotorcity-durability-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Settings> parsed = parse(argc, argv);
  if (!parsed) {
    std::cerr << "usage: rotorcity_durability --rotorcity EXE --script FILE [--seconds S] --watch K,K,...\n"
                 "       --allow V,V,... [--allow V,V,...] [--kills N] [--seed N]\n";
    return 2;
  }
  const Settings& s = *parsed;

  // A whole run first: how long it takes, and that it gets to the end.
  const fs::path calibration = fresh_dir();
  const auto begun = Clock::now();
  int status = 0;
  ::waitpid(start(s, calibration), &status, 0);
  const double run_seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  const Reading whole = read_store(s, calibration);
  fs::remove_all(calibration);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !whole.values || *whole.values != s.allowed.back()) {
    std::cerr << "the run without a kill did not end in " << describe(s.allowed.back()) << " (exit status " << status
              << (whole.values ? ", store " + describe(*whole.values) : ", " + whole.problem) << ")\n";
    return 1;
  }
  std::cout << "a whole run takes " << run_seconds << " s and ends in " << describe(*whole.values) << "\n";

  std::mt19937 random(s.seed);
  std::uniform_real_distribution<double> moment(0.0, run_seconds);
  std::map<std::size_t, int> landed;
  int mixed = 0;
  int damaged = 0;
  for (int kill = 1; kill <= s.kills; ++kill) {
    const fs::path data = fresh_dir();
    const pid_t child = start(s, data);
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    const Reading after = read_store(s, data);
    fs::remove_all(data);
    if (!after.values) {
      ++damaged;
      std::cout << "kill " << kill << ": " << after.problem << "\n";
      continue;
    }
    const std::optional<std::size_t> index = allowed_index(s, *after.values);
    if (!index) {
      ++mixed;
      std::cout << "kill " << kill << ": mixed state " << describe(*after.values) << "\n";
      continue;
    }
    ++landed[*index];
  }
  std::cout << s.kills << " kills: " << mixed << " mixed, " << damaged << " damaged stores\n";
  for (const auto& [index, count] : landed) std::cout << "  " << describe(s.allowed[index]) << ": " << count << "\n";
  return mixed == 0 && damaged == 0 ? 0 : 1;
}
