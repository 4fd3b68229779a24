// The headless input script: any text is parsed without a crash, and a script that parses
// replays frame by frame to its end.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/input.h"
#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ScriptParseResult parsed = engine::parse_input_script(text);
  for (const engine::ScriptError& error : parsed.errors) (void)error.to_string();
  if (!parsed.ok()) return 0;
  engine::ScriptInputBackend replay(std::move(parsed.script));
  // A bounded number of frames of a step each: enough for every command of a short script.
  constexpr int kFrames = 2000;
  for (int frame = 0; frame < kFrames && !replay.finished(); ++frame) {
    engine::InputFrame input;
    replay.poll(input, frame * 0.02);
  }
  return 0;
}
