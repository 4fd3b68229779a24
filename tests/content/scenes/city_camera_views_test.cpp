// The camera views in the real city: the camera key steps them in flight, the game's own uses of
// the rig (garage, the next flight) keep working in any of them.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "flight/camera_views.h"
#include "flight/player_settings.h"
#include "support/compare.h"
#include "support/real_city.h"

namespace {

using engine::GameObject;
using engine::Vec3;

TEST(CityCameraViews, TheCameraKeyStepsTheViewsOfTheFlightRig) {
  support::RealCity city;
  city.load();
  GameObject& rig = *city.ui->MainCamera;
  ASSERT_NE(rig.get_component<CameraViews>(), nullptr);
  GameObject& view = rig.transform().child(0).game_object();
  const auto* camera = view.get_component<engine::Camera>();
  const Vec3 follow = view.transform().local_position();

  city.ui->Play();
  city.seconds(3.1F);
  GameObject& heli = *city.ui->Player;

  city.test.tap(engine::Key::v);
  EXPECT_EQ(PlayerSettings::of(city.world).camera_view(), CameraView::far_chase);
  EXPECT_GT(view.transform().local_position().y, follow.y);
  EXPECT_LT(view.transform().local_position().z, follow.z);

  city.test.tap(engine::Key::v);
  EXPECT_EQ(PlayerSettings::of(city.world).camera_view(), CameraView::cockpit);
  const Vec3 ahead = heli.transform().inverse_transform_point(view.transform().position());
  EXPECT_GT(ahead.z, 2.0F) << "ahead of the airframe's centre";
  EXPECT_GT(glm::dot(view.transform().forward(), heli.transform().forward()), 0.999F);
  EXPECT_LE(camera->near_clip(), 0.1F);
  EXPECT_EQ(city.world.render().main_camera(), camera) << "the same camera draws every view";

  // The garage takes over the screen and gives it back to the flight in the view the player chose.
  city.ui->GoToGarage();
  city.frame();
  EXPECT_FALSE(view.active_self());
  city.ui->Play();
  city.seconds(3.1F);
  EXPECT_TRUE(view.active_self());
  const Vec3 again = city.ui->Player->transform().inverse_transform_point(view.transform().position());
  EXPECT_GT(again.z, 2.0F);

  city.test.tap(engine::Key::v);
  EXPECT_EQ(view.transform().local_position(), follow) << "and back to the follow view as designed";
}

}  // namespace
