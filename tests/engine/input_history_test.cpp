#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_history.h"
#include "engine/input/input_script.h"

namespace {

using engine::InputFrame;
using engine::Key;

constexpr double kStep = 0.02;

// Space goes down and up every other frame; W is held from frame 3.
std::vector<InputFrame> frames(int n) {
  std::vector<InputFrame> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    out[static_cast<std::size_t>(i)].set_key(Key::space, i % 2 == 1);
    out[static_cast<std::size_t>(i)].set_key(Key::w, i >= 3);
  }
  return out;
}

// The keys a script replays, frame by frame, for `n` frames.
std::vector<std::string> replayed(const std::string& script, int n) {
  engine::ScriptParseResult parsed = engine::parse_input_script(script);
  EXPECT_TRUE(parsed.ok()) << script;
  engine::ScriptInputBackend replay(std::move(parsed.script));
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) {
    InputFrame f;
    replay.poll(f, kStep * i);
    keys.push_back(f.keys.to_string());
  }
  return keys;
}

std::vector<std::string> keys_of(const std::vector<InputFrame>& f, std::size_t n) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n; ++i) keys.push_back(f[i].keys.to_string());
  return keys;
}

// A script taken in the middle of the run replays the run so far, and recording goes on.
TEST(InputHistory, TheRunSoFarReplaysAtAnyMomentAndRecordingGoesOn) {
  const std::vector<InputFrame> run = frames(12);
  engine::InputHistory history;
  for (int i = 0; i < 6; ++i) history.record(run[static_cast<std::size_t>(i)], 5.0 + kStep * i);
  const std::string early = history.script();
  for (int i = 6; i < 12; ++i) history.record(run[static_cast<std::size_t>(i)], 5.0 + kStep * i);
  const std::string whole = history.script();
  EXPECT_TRUE(history.complete());
  EXPECT_EQ(replayed(early, 6), keys_of(run, 6));
  EXPECT_EQ(replayed(whole, 12), keys_of(run, 12));
  EXPECT_TRUE(whole.starts_with(early));
}

// Past its limit it keeps the start, says so once, and its script ends where it stopped.
TEST(InputHistory, PastItsLimitItKeepsTheStartAndSaysSoOnce) {
  const std::vector<InputFrame> run = frames(60);
  engine::Log log;
  engine::InputHistory history(&log, 120);
  for (int i = 0; i < 60; ++i) history.record(run[static_cast<std::size_t>(i)], kStep * i);
  EXPECT_FALSE(history.complete());
  EXPECT_EQ(std::ranges::count_if(log.lines(), [](const std::string& l) { return l.starts_with("Flight recorder:"); }), 1);
  const std::string script = history.script();
  const engine::ScriptParseResult parsed = engine::parse_input_script(script);
  ASSERT_TRUE(parsed.ok());
  const auto kept = static_cast<int>(std::lround(parsed.script.length / kStep)) + 1;
  EXPECT_GT(kept, 2);
  EXPECT_LT(kept, 60);
  EXPECT_EQ(replayed(script, kept), keys_of(run, static_cast<std::size_t>(kept)));
}

}  // namespace
