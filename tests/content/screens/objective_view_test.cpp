// The objective stays in sight of the flight display at every tested screen size: the helicopter
// to follow at the usual following distance, and in fire fighting the fire below the helicopter,
// show inside the screen with the pointer's "V" on them and no HUD panel or the minimap over them.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/objective.h"
#include "support/hud_pilot.h"
#include "support/real_city.h"
#include "support/ui_layout.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Metres across from a fire that count as over it.
constexpr float kOverFire = 3.0F;

/// Where the camera shows `point` on a screen of `size`, or none behind it.
std::optional<Vec2> on_screen(const engine::Camera& camera, const Vec3& point, const Vec2& size) {
  const engine::Vec4 clip = camera.projection_matrix() * camera.world_to_camera_matrix() * engine::Vec4(point, 1.0F);
  if (clip.w <= 0.0F) return std::nullopt;
  return (Vec2{clip.x, clip.y} / clip.w * 0.5F + Vec2{0.5F}) * size;
}

bool part_of_pointer(const engine::GameObject& o, const engine::GameObject& pointer) {
  return &o == &pointer || o.transform().is_child_of(pointer.transform());
}

/// The drawn HUD element over `point`, other than the pointer's own, or null.
const engine::GameObject* covering(const engine::World& world, const Vec2& point, const engine::GameObject& pointer) {
  for (const engine::UiElement& e : world.ui().layout()) {
    const auto* graphic = e.object->get_component<engine::Graphic>();
    if (graphic == nullptr || !graphic->drawn || graphic->color.w <= 0.0F || part_of_pointer(*e.object, pointer)) continue;
    const bool over = point.x >= e.rect.min.x && point.x <= e.rect.max.x && point.y >= e.rect.min.y && point.y <= e.rect.max.y;
    if (over) return e.object;
  }
  return nullptr;
}

class ObjectiveViewTest : public ::testing::Test {
 protected:
  /// At every size: the objective shows on screen, the pointer's arrow is the "V" over it, and
  /// nothing of the HUD covers it.
  void expect_objective_in_sight(const std::string& what) {
    const canvas_handler& game = *canvas_handler::instance(city.world);
    engine::Camera& camera = *city.world.render().main_camera();
    const Objective goal = current_objective(game);
    ASSERT_NE(goal.kind, ObjectiveKind::none) << what;
    const engine::GameObject& pointer = city.named("ObjectivePointer");
    for (const Vec2& size : support::kScreenSizes) {
      const std::string where = what + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                                std::to_string(static_cast<int>(size.y));
      city.world.ui().set_screen_size(size);
      camera.set_aspect(size.x / size.y);
      city.frame();
      // The object itself: the helicopter, the flames at the fire's foot.
      const std::optional<Vec2> at = on_screen(camera, current_objective(game).target->transform().position(), size);
      ASSERT_TRUE(at.has_value()) << where << ": the objective is behind the camera";
      EXPECT_TRUE(at->x > 0.0F && at->x < size.x && at->y > 0.0F && at->y < size.y)
          << where << ": the objective shows at " << at->x << ", " << at->y << ", off the screen";
      const engine::GameObject* over = covering(city.world, *at, pointer);
      EXPECT_EQ(over, nullptr) << where << ": " << (over != nullptr ? over->name() : "") << " covers the objective";
      const std::optional<support::HudReading> reading = support::read_pointer(city.world);
      ASSERT_TRUE(reading.has_value()) << where;
      EXPECT_EQ(reading->arrow, 'V') << where << ": the pointer should stand over the objective";
    }
    camera.reset_aspect();
  }

  support::RealCity city;
};

TEST_F(ObjectiveViewTest, TheHelicopterToFollowStaysInSightOfTheDisplay) {
  support::HudMission mission(city, 2);
  ASSERT_FALSE(mission.fly(25.0F, [&] { return mission.seconds() >= 25.0F; }).has_value());
  ASSERT_EQ(current_objective(*city.ui).kind, ObjectiveKind::follow);
  expect_objective_in_sight("following in mission 2");
}

TEST_F(ObjectiveViewTest, TheFireBelowTheHelicopterStaysInSight) {
  support::HudMission mission(city, 11);
  const auto near_fire = [&] {
    const Objective goal = current_objective(*city.ui);
    const Vec3 to = goal.position - city.ui->Player->transform().position();
    return goal.kind == ObjectiveKind::fire && glm::length(Vec2{to.x, to.z}) < kOverFire;
  };
  const std::optional<support::Ending> ending = mission.fly(120.0F, near_fire);
  ASSERT_FALSE(ending.has_value()) << "the HUD pilot never came over a fire: " << support::name_of(*ending);
  expect_objective_in_sight("over a fire in mission 11");
}

}  // namespace
