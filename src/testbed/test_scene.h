#pragma once
// A small scene that exercises the engine end to end: a crate falls onto the ground, Space
// presses and clicks on "TestButton" are counted in the persistent store, a timer fires.

#include <string_view>

namespace engine {
class World;
}

namespace testbed {

inline constexpr std::string_view kTestSceneName = "Test";

void build_test_scene(engine::World& world);

}  // namespace testbed
