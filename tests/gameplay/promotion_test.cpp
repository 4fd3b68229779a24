// The gameplay controller's moments that refill the promotion banners.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "promo/tuvik_manager.h"
#include "support/city.h"
#include "support/http_server.h"
#include "support/png.h"

namespace {

// Steps the game frame by frame until the condition holds or ten seconds of real time pass. The
// limit uses the steady clock, not game time, and the short sleep lets work outside the frame loop
// advance. The condition is evaluated once more at the end, so a result that arrives with the last
// frame still counts.
bool until(support::City& city, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    city.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(Promotion, EnteringTheGarageRefillsTheMainBanners) {
  support::HttpServer server;
  server.serve("/b.png", support::solid_png(2, 2, {1, 2, 3, 255}));
  server.serve("/ad/1.json",
               std::string(R"({"slots": [{"slotid": "11", "adurl": "x?id=com.tolvane.b", "imgurl": ")") + server.url("/b.png") + "\"}]}");
  support::City city;
  auto& promo = city.world.create_object("Promo").add_component<Tuvik_Manager>();
  promo.PackageQuery = [](std::string_view) { return std::string(); };
  promo.Tuvik_AdURL = server.url("/ad/1.json");
  ASSERT_TRUE(until(city, [&] { return promo.Main_TuvikReady(); }));
  EXPECT_EQ(promo.MainRefills(), 1);
  city.ui->GoToGarage();
  // The banners must stop being ready at once, or the wait below would pass on the first set.
  EXPECT_FALSE(promo.Main_TuvikReady());
  ASSERT_TRUE(until(city, [&] { return promo.Main_TuvikReady(); }));
  EXPECT_EQ(promo.MainRefills(), 2);
  EXPECT_EQ(server.requests("/ad/1.json"), 1);  // one answer for both sets; the refill asks nothing
}

}  // namespace
