#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/runtime/state_dump.h"
#include "engine/input/input_recorder.h"
#include "engine/ui/ui.h"
#include "flight/helicopter_controller.h"
#include "support/real_city.h"

namespace {

constexpr engine::Vec2 kScreen{1024.0F, 768.0F};

// The middle of a UI object as it is laid out now, as the script's "X Y".
std::string centre_of(engine::World& world, std::string_view name, engine::Vec2 offset = engine::Vec2{0.0F}) {
  for (const engine::UiElement& e : world.ui().layout()) {
    if (e.object->name() != name) continue;
    const engine::Vec2 at = (e.rect.min + e.rect.max) * 0.5F + offset;
    return std::to_string(at.x) + " " + std::to_string(at.y);
  }
  ADD_FAILURE() << name << " is not on screen";
  return "0 0";
}

// A player with a mouse and a finger, on a 1024 x 768 window: the positions of the garage's
// PLAY, the flight's UP button and joystick are read from a city laid out for that size.
std::string played_by_positions() {
  support::RealCity probe;
  probe.load();
  probe.world.ui().set_screen_size(kScreen);
  probe.frame();
  const std::string garage = centre_of(probe.world, "GarageButton");
  probe.click("GarageButton");
  const std::string play = centre_of(probe.world, "PlayButton");
  probe.click("PlayButton");
  probe.seconds(3.5F);
  const std::string up = centre_of(probe.world, "ThrottleUp");
  const std::string stick = centre_of(probe.world, "Joystick");
  const std::string pushed = centre_of(probe.world, "Joystick", engine::Vec2{50.0F, 90.0F});
  return "screen 1024 768\nwait 0.5\nclick_at " + garage + "\nwait 1\n" +
         "pointer_down_at " + play + "\ntouch 0 " + play + "\nwait 0.1\npointer_up_at " + play + "\ntouch_up 0\n" +
         "wait 3.5\npointer_down_at " + up + "\ntouch 0 " + up + "\nwait 5\npointer_up_at " + up + "\ntouch_up 0\n" +
         "touch 1 " + stick + "\nwait 0.2\ntouch 1 " + pushed + "\nwait 3\ntouch_up 1\nwait 1\n";
}

// Presses at screen positions and touches, recorded, replay headless to the same state.
TEST(CityRecording, PressesAtPositionsAndTouchesReplayToTheSameState) {
  const std::string script = played_by_positions();
  std::ostringstream recording;
  engine::InputRecorder recorder(recording);
  support::RealCity flown;
  flown.load();
  flown.world.input().set_recorder(&recorder);
  flown.test.script(script);
  flown.seconds(15.0F);
  flown.world.input().set_recorder(nullptr);
  ASSERT_TRUE(recorder.finish());
  ASSERT_NE(flown.ui->helicopterController.get(), nullptr) << "the positional presses started a flight";
  const HelicopterController& heli = *flown.ui->helicopterController;
  EXPECT_FALSE(heli.IsOnGround) << "the UP button held by position";
  EXPECT_GT(std::abs(heli.hMove.x) + std::abs(heli.hMove.y), 0.0F) << "the stick moved by a finger";
  const std::string text = recording.str();
  for (const char* line : {"\nclick_at ", "\npointer_down_at ", "\ntouch 1 ", "\ntouch_up 1", "screen 1024 768"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }

  support::RealCity replayed;
  replayed.load();
  replayed.test.script(text);
  replayed.seconds(15.0F);
  EXPECT_EQ(engine::state_hash_text(replayed.world), engine::state_hash_text(flown.world)) << text;
}

}  // namespace
