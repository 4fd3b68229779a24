// Every screen of the city and of the menu, built from the real content and laid out at screen
// sizes from small landscape through 4:3 to tall: what can be pressed or read stays on the
// screen and clear of everything else that shows with it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "platform/minimap.h"
#include "platform/touch_joystick.h"
#include "support/real_city.h"
#include "support/ui_layout.h"

namespace {

using engine::GameObject;
using engine::UiElement;
using engine::Vec2;
using support::RealCity;


/// Pairs that share a place by design: one shows only while the other is hidden.
const std::set<std::pair<std::string, std::string>> kAlternatives = {
    {"MissionGoButton", "MissionStarting"},
    {"MissionAbortButton", "MissionStarting"},
};

/// A moment of play: the top-level screens shown (all others hidden), then elements inside them
/// switched from their authored state.
struct View {
  std::string name;
  std::vector<std::string> screens;
  std::vector<std::string> show;
  std::vector<std::string> hide;
};

/// What a player presses or reads.
bool checked(const GameObject& o) {
  return o.get_component<engine::Text>() != nullptr || o.get_component<engine::Selectable>() != nullptr ||
         o.get_component<platform::TouchJoystick>() != nullptr || o.get_component<platform::Minimap>() != nullptr;
}

/// The map widget stands for its whole minimap: what the map draws on itself lies on it.
const engine::Transform& whole(const GameObject& o) {
  const engine::Transform* parent = o.transform().parent();
  return o.get_component<platform::Minimap>() != nullptr && parent != nullptr ? *parent : o.transform();
}

bool related(const GameObject& a, const GameObject& b) {
  return a.transform().is_child_of(whole(b)) || b.transform().is_child_of(whole(a));
}

/// Drawn over whole by something later that takes presses, as a dialog's backdrop covers the
/// screen beneath it.
bool covered(const std::vector<UiElement>& elements, std::size_t i) {
  const UiElement& e = elements[i];
  for (std::size_t j = i + 1; j < elements.size(); ++j) {
    const UiElement& over = elements[j];
    if (over.object->transform().is_child_of(e.object->transform())) continue;
    const auto* image = over.object->get_component<engine::Image>();
    if (image == nullptr || !image->enabled() || !image->raycast_target) continue;
    const bool whole = over.rect.min.x <= e.rect.min.x && over.rect.min.y <= e.rect.min.y &&
                       over.rect.max.x >= e.rect.max.x && over.rect.max.y >= e.rect.max.y;
    if (whole) return true;
  }
  return false;
}

std::string size_name(const Vec2& s) {
  return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

/// Lays the shown screens out at every size and reports what leaves the screen or overlaps.
void expect_fit(engine::World& world, const std::string& view) {
  for (const Vec2& size : support::kScreenSizes) {
    world.ui().set_screen_size(size);
    const std::vector<UiElement> all = world.ui().layout();
    std::vector<const UiElement*> visible;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (checked(*all[i].object) && !covered(all, i)) visible.push_back(&all[i]);
    }
    const std::string where = view + " at " + size_name(size) + ": ";
    for (std::size_t i = 0; i < visible.size(); ++i) {
      const UiElement& a = *visible[i];
      EXPECT_TRUE(support::inside(a.rect, size)) << where << a.object->name() << " leaves the screen";
      for (std::size_t j = i + 1; j < visible.size(); ++j) {
        const UiElement& b = *visible[j];
        if (related(*a.object, *b.object) || !support::overlap(a.rect, b.rect)) continue;
        const auto pair = std::minmax(a.object->name(), b.object->name());
        if (kAlternatives.contains({pair.first, pair.second})) continue;
        ADD_FAILURE() << where << a.object->name() << " overlaps " << b.object->name();
      }
    }
  }
}

/// Every top-level screen alone in its authored state, then the views of the table.
void expect_every_screen_fits(RealCity& game, const std::vector<View>& views) {
  GameObject& root = game.named("UI");
  auto show_only = [&](const std::vector<std::string>& screens) {
    for (engine::Transform* t : root.transform().children()) {
      GameObject& screen = t->game_object();
      screen.set_active(std::ranges::find(screens, screen.name()) != screens.end());
    }
  };
  std::vector<std::string> tops;
  for (const engine::Transform* t : root.transform().children()) tops.push_back(t->game_object().name());
  for (const std::string& top : tops) {
    show_only({top});
    expect_fit(game.world, top);
  }
  for (const View& v : views) {
    show_only(v.screens);
    for (const std::string& name : v.show) game.named(name).set_active(true);
    for (const std::string& name : v.hide) game.named(name).set_active(false);
    expect_fit(game.world, v.name);
  }
}

TEST(ScreenFit, EveryCityScreenFitsAndNothingOnItOverlaps) {
  RealCity city;
  city.load();
  city.frame();
  city.ui->ShowMiniMap();
  const std::vector<View> views = {
      {"flight with the tutorial and a mission running",
       {"GamePlay", "MiniMap", "Tutorial"},
       {"TutorialBox", "MissionsButton", "LightOn", "Counter", "HealthCounter", "FireButton"},
       {}},
      {"garage, a locked helicopter",
       {"VehicleSelectionPanel"},
       {"LockButton", "VideoAdButton", "GarageText"},
       {"SelectButton"}},
      {"garage, an unlocked helicopter",
       {"VehicleSelectionPanel"},
       {"SelectButton", "GarageText"},
       {"LockButton", "VideoAdButton"}},
      {"reward videos over the garage", {"VehicleSelectionPanel"}, {"VideoAdPanel"}, {}},
      {"quit over the main menu", {"MainMenuPanel", "Quit_Panel"}, {}, {}},
  };
  expect_every_screen_fits(city, views);
}

TEST(ScreenFit, EveryMenuScreenFitsAndNothingOnItOverlaps) {
  RealCity game;
  game.load_game();
  game.frame();
  const std::vector<View> views = {
      {"shop, a vehicle for sale with the rate offer",
       {"MainMenu_Panel"},
       {"BuyButton", "rate_to_unlock", "not_enough_cash"},
       {"SelectButton"}},
      {"shop, a vehicle just selected",
       {"MainMenu_Panel"},
       {"SelectButton", "Selected_text"},
       {"BuyButton", "rate_to_unlock", "not_enough_cash"}},
  };
  expect_every_screen_fits(game, views);
}

}  // namespace
