#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "support/test_world.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::GamepadButton;
using engine::HoldButton;
using engine::Key;
using engine::NavDirection;
using engine::Selectable;
using engine::Vec2;

constexpr float kFrame = 0.02F;

// A canvas at the reference size (one pixel per reference pixel) with buttons by name.
struct NavFixture {
  support::TestWorld t;
  engine::World& world = t.world;
  engine::InputFrame& input = t.input().state;
  engine::UiSystem& ui = world.ui();
  std::map<std::string, Selectable*> widgets;

  NavFixture() { ui.set_navigation(true); }

  GameObject& screen(const std::string& name, GameObject* parent = nullptr) {
    if (parent == nullptr) return world.create_object(name).add_component<Canvas>().game_object();
    return world.create_object(name, &parent->transform());
  }
  template <typename Widget = Button>
  Widget& widget(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size = {100, 60}) {
    GameObject& o = world.create_object(name, &parent.transform());
    o.add_component<engine::RectTransform>().place(Vec2{0.0F}, size, centre);
    o.add_component<engine::Image>();
    Widget& w = o.add_component<Widget>();
    widgets[name] = &w;
    return w;
  }
  [[nodiscard]] std::string focused() const {
    for (const auto& [name, w] : widgets) {
      if (ui.focused() == w) return name;
    }
    return "none";
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.step_frame(kFrame);
  }
  void tap(Key key) {
    input.set_key(key, true);
    frames();
    input.set_key(key, false);
    frames();
  }
  void tap(GamepadButton button) {
    input.set_pad_button(button, true);
    frames();
    input.set_pad_button(button, false);
    frames();
  }
};

// A grid with gaps:      A  B  C
//                        D  E  .      I
//                          G     H
TEST(UiNavigation, DirectionRulePicksTheNearestWidgetWithinSixtyDegrees) {
  NavFixture f;
  GameObject& s = f.screen("Grid");
  const std::map<std::string, Vec2> at{{"A", {200, 600}}, {"B", {500, 600}}, {"C", {800, 600}}, {"D", {200, 400}},
                                       {"E", {500, 400}}, {"G", {330, 200}}, {"H", {850, 200}}, {"I", {1100, 450}}};
  for (const auto& [name, centre] : at) f.widget(name, s, centre);
  f.frames();
  struct Case {
    std::string from;
    std::string up, down, left, right;
  };
  // Same name as `from`: nothing lies that way and the focus stays.
  const std::vector<Case> cases{
      {"A", "A", "D", "A", "B"},  {"B", "B", "E", "A", "C"},
      {"C", "C", "H", "B", "I"},  // down: H almost straight below beats the nearer E off to the side
      {"D", "A", "G", "D", "E"},  {"E", "B", "G", "D", "I"},
      {"G", "D", "G", "D", "H"},  // left: D lies 57 degrees off, still inside the cone
      {"H", "C", "H", "G", "I"},
      {"I", "I", "H", "C", "I"},  // up: C lies 63 degrees off, outside the cone
  };
  for (const Case& c : cases) {
    const std::map<NavDirection, std::string> expected{
        {NavDirection::up, c.up},
        {NavDirection::down, c.down},
        {NavDirection::left, c.left},
        {NavDirection::right, c.right}};
    for (const auto& [direction, to] : expected) {
      f.ui.focus(*f.widgets.at(c.from));
      f.ui.move_focus(direction);
      EXPECT_EQ(f.focused(), to) << "from " << c.from << " direction " << static_cast<int>(direction);
    }
  }
}

TEST(UiNavigation, ArrowsDpadAndStickMoveWithARepeatInRealTimeOnlyWhileNavigationIsOn) {
  NavFixture f;
  GameObject& s = f.screen("Column");
  for (int i = 0; i < 8; ++i) f.widget("Row" + std::to_string(i), s, {640.0F, 680.0F - 80.0F * static_cast<float>(i)});
  f.world.time().set_time_scale(0.0F);  // a paused game's menu still navigates
  f.frames();
  EXPECT_EQ(f.focused(), "Row0");  // the first widget of the screen
  EXPECT_FALSE(f.ui.focus_shown());

  f.tap(Key::down);  // the first input only shows where the focus is
  EXPECT_EQ(f.focused(), "Row0");
  EXPECT_TRUE(f.ui.focus_shown());
  EXPECT_TRUE(f.widgets.at("Row0")->is_focused());
  f.tap(Key::down);
  EXPECT_EQ(f.focused(), "Row1");
  f.tap(GamepadButton::dpad_down);
  EXPECT_EQ(f.focused(), "Row2");
  f.tap(Key::up);
  EXPECT_EQ(f.focused(), "Row1");

  // Held: once at once, again after 0.4 s, then every 0.15 s.
  f.input.stick = Vec2{0.1F, -0.9F};
  f.frames();
  EXPECT_EQ(f.focused(), "Row2");
  f.frames(19);  // 0.38 s
  EXPECT_EQ(f.focused(), "Row2");
  f.frames(1);  // 0.40 s
  EXPECT_EQ(f.focused(), "Row3");
  f.frames(7);  // 0.54 s
  EXPECT_EQ(f.focused(), "Row3");
  f.frames(1);  // 0.56 s
  EXPECT_EQ(f.focused(), "Row4");
  f.input.stick = Vec2{0.0F};
  f.frames();

  // Off, the keys are the game's: nothing moves, nothing shows, and a direction held from then
  // on never repeats once navigation comes back.
  f.ui.set_navigation(false);
  f.tap(Key::up);
  f.input.set_pad_button(GamepadButton::dpad_up, true);
  f.frames();
  EXPECT_FALSE(f.ui.focus_shown());
  EXPECT_FALSE(f.widgets.at("Row4")->is_focused());
  f.ui.set_navigation(true);
  f.frames(30);
  EXPECT_EQ(f.focused(), "Row4");
  EXPECT_TRUE(f.ui.focus_shown());
}

TEST(UiNavigation, ConfirmClicksOnReleaseAndHoldsAHoldButtonWhileHeld) {
  NavFixture f;
  GameObject& s = f.screen("Row");
  int clicks = 0;
  f.widget("Play", s, {400, 360}).on_click.add([&] { ++clicks; });
  auto& hold = f.widget<HoldButton>("Climb", s, {800, 360});
  std::vector<std::string> calls;
  hold.on_pressed.add([&] { calls.emplace_back("pressed"); });
  hold.on_released.add([&] { calls.emplace_back("released"); });
  f.frames();

  f.tap(Key::return_key);  // shows the focus only
  EXPECT_EQ(clicks, 0);
  f.input.set_key(Key::return_key, true);
  f.frames();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(f.widgets.at("Play")->is_pressed());
  f.input.set_key(Key::return_key, false);
  f.frames();
  EXPECT_EQ(clicks, 1);
  f.tap(Key::space);
  f.tap(GamepadButton::a);
  EXPECT_EQ(clicks, 3);

  f.tap(Key::right);
  ASSERT_EQ(f.focused(), "Climb");
  f.input.set_pad_button(GamepadButton::a, true);
  f.frames(10);
  EXPECT_TRUE(hold.is_held());
  EXPECT_EQ(calls, std::vector<std::string>{"pressed"});
  f.input.set_pad_button(GamepadButton::a, false);
  f.frames();
  EXPECT_FALSE(hold.is_held());
  EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released"}));

  // A press that moved off its widget before the release does not click.
  f.tap(Key::left);
  f.input.set_key(Key::return_key, true);
  f.frames();
  f.tap(Key::right);
  f.input.set_key(Key::return_key, false);
  f.frames();
  EXPECT_EQ(clicks, 3);
}

TEST(UiNavigation, AScreenOpensOnItsFirstWidgetAGoneOnePassesToTheNearestADialogGivesItBack) {
  NavFixture f;
  GameObject& root = f.screen("Screens");
  GameObject& menu = f.screen("Menu", &root);
  f.widget("Play", menu, {640, 500});
  f.widget("Quit", menu, {640, 300});
  GameObject& list = f.screen("List", &root);
  list.set_active(false);
  f.widget("Far", list, {100, 650});
  f.widget("Near", list, {700, 200});
  f.widget("Low", list, {150, 120});
  // A dialog with a shade over the whole screen, so what lies below cannot be reached.
  GameObject& dialog = f.screen("Dialog", &root);
  dialog.add_component<engine::Image>();
  f.widget("Yes", dialog, {500, 460});
  f.widget("No", dialog, {800, 460});
  dialog.set_active(false);
  f.frames();
  f.tap(Key::down);
  f.tap(Key::down);
  ASSERT_EQ(f.focused(), "Quit");

  dialog.set_active(true);  // opened over the menu: its first widget
  f.frames();
  EXPECT_EQ(f.focused(), "Yes");
  f.tap(Key::right);
  dialog.set_active(false);  // closed: back where the player was
  f.frames();
  EXPECT_EQ(f.focused(), "Quit");

  list.set_active(true);
  menu.set_active(false);  // a new screen instead: its first widget in reading order, not the nearest
  f.frames();
  EXPECT_EQ(f.focused(), "Far");
  f.widgets.at("Far")->game_object().set_active(false);  // gone: the nearest, not the first
  f.frames();
  EXPECT_EQ(f.focused(), "Low");

  // A screen that came up while the keys were the game's starts on its first widget.
  f.ui.set_navigation(false);
  f.frames();
  list.set_active(false);
  menu.set_active(true);
  dialog.set_active(true);
  f.ui.set_navigation(true);
  f.frames();
  EXPECT_EQ(f.focused(), "Yes");
}

TEST(UiNavigation, AMouseMoveOrATouchHidesTheFocusUntilTheNextNavigationInput) {
  NavFixture f;
  GameObject& s = f.screen("Row");
  f.widget("Left", s, {400, 360});
  f.widget("Right", s, {800, 360});
  f.frames();
  f.tap(Key::right);
  f.tap(Key::right);
  ASSERT_EQ(f.focused(), "Right");
  ASSERT_TRUE(f.ui.focus_shown());

  f.input.set_axis(engine::Axis::mouse_x, 4.0F);
  f.frames();
  f.input.set_axis(engine::Axis::mouse_x, 0.0F);
  f.frames();
  EXPECT_FALSE(f.ui.focus_shown());
  EXPECT_EQ(f.widgets.at("Right")->state(), engine::SelectableState::normal);
  f.tap(Key::left);  // shows it again, where it was
  EXPECT_EQ(f.focused(), "Right");
  EXPECT_EQ(f.widgets.at("Right")->state(), engine::SelectableState::highlighted);

  f.input.touches.push_back({1, Vec2{50.0F, 50.0F}});
  f.frames();
  f.input.touches.clear();
  f.frames();
  EXPECT_FALSE(f.ui.focus_shown());
}

// What a screen may open on: an advert, an empty slot or an unseen control above or before the
// first button never takes the focus by itself; the arrows still reach the advert only.
TEST(UiNavigation, AScreenOpensOnItsFirstRealButtonNeverAnAdvertOrAnUnseenWidget) {
  NavFixture f;
  GameObject& root = f.screen("Screens");
  GameObject& box = f.screen("Box", &root);
  box.set_active(false);
  f.widget("Go", box, {500, 200});
  f.widget("Later", box, {800, 200});
  f.widget("Advert", box, {640, 650}).auto_focus = false;
  f.widget("EmptySlot", box, {200, 420}).game_object().get_component<engine::Image>()->color.w = 0.0F;
  f.widget("Unseen", box, {1000, 420}).game_object().get_component<engine::Image>()->drawn = false;
  // A banner on a canvas of its own drawn over every screen.
  GameObject& banners = f.screen("Banners");
  banners.get_component<Canvas>()->sort_order = 10;
  f.widget("Banner", banners, {640, 40}).auto_focus = false;
  f.frames();
  EXPECT_EQ(f.focused(), "none") << "only a banner to press: nothing has the focus";

  box.set_active(true);
  f.frames();
  EXPECT_EQ(f.focused(), "Go");
  f.tap(Key::up);  // shows the focus
  f.tap(Key::up);
  EXPECT_EQ(f.focused(), "Advert") << "the arrows reach it, past the empty slot and the unseen control";
  f.tap(Key::left);
  f.tap(Key::right);
  EXPECT_EQ(f.focused(), "Advert");
}

// A box closed and opened again while the keys were the game's (a pause box between flights)
// opens on its first button, not on the one pressed last time; one that stayed open keeps it.
TEST(UiNavigation, ABoxOpenedAgainStartsOnItsFirstButtonOneThatStayedOpenKeepsTheFocus) {
  NavFixture f;
  GameObject& root = f.screen("Screens");
  GameObject& pause = f.screen("Pause", &root);
  f.widget("Resume", pause, {640, 500});
  f.widget("Home", pause, {640, 300});
  f.frames();
  f.tap(Key::down);
  f.tap(Key::down);
  ASSERT_EQ(f.focused(), "Home");

  f.ui.set_navigation(false);
  f.frames();
  f.ui.set_navigation(true);
  f.frames();
  EXPECT_EQ(f.focused(), "Home") << "the box stayed open";

  f.ui.set_navigation(false);
  pause.set_active(false);
  f.frames();
  pause.set_active(true);
  f.ui.set_navigation(true);
  f.frames();
  EXPECT_EQ(f.focused(), "Resume");
}

// Where the arrows go from every widget of a few screens with covers, dialogs, hidden and
// transparent widgets, a child face, a widget half off the screen and a small screen: each row
// reads "from: up down left right" (a covered or unseen widget first passes the focus on).
TEST(UiNavigation, NeighboursOnATableOfLayouts) {
  using Build = std::function<void(NavFixture&)>;
  struct Layout {
    std::string name;
    Build build;
    std::vector<std::string> rows;
  };
  const auto row_of = [](NavFixture& f, const std::string& from) {
    std::string out = from + ":";
    for (const NavDirection d : {NavDirection::up, NavDirection::down, NavDirection::left, NavDirection::right}) {
      f.ui.focus(*f.widgets.at(from));
      f.ui.move_focus(d);
      out += " " + f.focused();
    }
    return out;
  };
  const auto cover = [](NavFixture& f, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                        bool blocks) {
    GameObject& o = f.world.create_object(name, &parent.transform());
    o.add_component<engine::RectTransform>().place(Vec2{0.0F}, size, centre);
    o.add_component<engine::Image>().raycast_target = blocks;
  };
  const std::vector<Layout> layouts{
      {"a row under a cover and a see-through veil",
       [&](NavFixture& f) {
         GameObject& s = f.screen("Row");
         for (int i = 0; i < 5; ++i) f.widget(std::string(1, static_cast<char>('A' + i)), s, {150.0F + 240.0F * static_cast<float>(i), 500});
         f.widget("F", s, {400, 200});
         f.widget("G", s, {880, 200});
         cover(f, s, "Cover", {630, 500}, {120, 120}, true);
         cover(f, s, "Veil", {870, 500}, {300, 300}, false);
       },
       {"A: A F A B",
        "B: B F A D",
        "C: A F A B",
        "D: D G B E",
        "E: E G D E",
        "F: B F A G",
        "G: D G F E"}},
      {"a dialog over a screen",
       [&](NavFixture& f) {
         GameObject& root = f.screen("Screens");
         GameObject& menu = f.screen("Menu", &root);
         f.widget("Play", menu, {640, 600});
         f.widget("Garage", menu, {300, 360});
         f.widget("Shop", menu, {640, 360});
         f.widget("Quit", menu, {980, 360});
         f.widget("Rate", menu, {640, 100});
         GameObject& dialog = f.screen("Dialog", &root);
         cover(f, dialog, "Box", {640, 330}, {500, 260}, true);
         f.widget("Yes", dialog, {520, 300});
         f.widget("No", dialog, {760, 300});
       },
       {"Garage: Play Rate Garage Yes",
        "No: Play Rate Yes Quit",
        "Play: Play Rate Garage Quit",
        "Quit: Play Rate No Quit",
        "Rate: Yes Rate Yes No",
        "Shop: Play Rate Garage No",
        "Yes: Play Rate Garage No"}},
      {"canvases by sort order, unseen and disabled widgets",
       [&](NavFixture& f) {
         GameObject& low = f.screen("Low");
         f.widget("L1", low, {200, 600});
         f.widget("L2", low, {640, 600});
         f.widget("L3", low, {1080, 600});
         f.widget("Faded", low, {200, 300}).game_object().get_component<engine::Image>()->color.w = 0.0F;
         f.widget("Hidden", low, {640, 300}).game_object().get_component<engine::Image>()->drawn = false;
         f.widget("Off", low, {1080, 300}).interactable = false;
         f.widget("L4", low, {640, 100});
         GameObject& high = f.screen("High");
         high.get_component<Canvas>()->sort_order = 5;
         cover(f, high, "Banner", {640, 640}, {200, 200}, true);
         f.widget("H1", high, {1080, 150}, {300, 200});
         GameObject& under = f.screen("Under");
         under.get_component<Canvas>()->sort_order = -5;
         f.widget("U1", under, {1080, 150});
       },
       {"Faded: L3 H1 L4 H1",
        "H1: L3 H1 L4 H1",
        "Hidden: L3 H1 L4 H1",
        "L1: L1 L4 L1 L3",
        "L2: L3 H1 L4 H1",
        "L3: L3 H1 L1 L3",
        "L4: L1 L4 L1 H1",
        "Off: L3 H1 L4 H1",
        "U1: L3 H1 L4 H1"}},
      {"a button with a face of its own, a half-hidden one and one off the screen",
       [&](NavFixture& f) {
         GameObject& s = f.screen("Screen");
         Button& faced = f.widget("Faced", s, {300, 400});
         cover(f, faced.game_object(), "Face", {50, 30}, {90, 50}, true);
         f.widget("Edge", s, {1270, 400});
         f.widget("Outside", s, {1400, 400});
         f.widget("Low", s, {640, -20});
         f.widget("Mid", s, {640, 400});
         f.widget("Top", s, {640, 700});
       },
       {"Edge: Edge Low Mid Outside",
        "Faced: Top Low Faced Mid",
        "Low: Mid Low Faced Edge",
        "Mid: Top Low Faced Edge",
        "Outside: Outside Outside Edge Outside",
        "Top: Top Mid Faced Edge"}},
      {"a small screen",
       [&](NavFixture& f) {
         f.ui.set_screen_size({640, 360});
         GameObject& s = f.screen("Small");
         GameObject& wide = f.world.create_object("Wide", &s.transform());
         wide.add_component<engine::RectTransform>(Vec2{0.0F}, Vec2{1.0F, 0.5F}, Vec2{0.0F}, Vec2{0.0F});
         f.widget("W1", wide, {200, 100});
         f.widget("W2", wide, {600, 150});
         f.widget("W3", wide, {1000, 100});
         f.widget("T1", s, {300, 600});
         f.widget("T2", s, {900, 550});
       },
       {"T1: T1 W1 T1 T2",
        "T2: T2 W3 T1 T2",
        "W1: T1 W1 W1 W2",
        "W2: T2 W2 W1 W3",
        "W3: T2 W3 W2 W3"}},
  };
  for (const Layout& l : layouts) {
    NavFixture f;
    l.build(f);
    f.frames();
    std::vector<std::string> rows;
    for (const auto& [name, w] : f.widgets) rows.push_back(row_of(f, name));
    EXPECT_EQ(rows, l.rows) << l.name;
  }
}

// The arrows take a widget where it is now, moved or hidden since the last frame.
TEST(UiNavigation, TheArrowsSeeAWidgetMovedOrHiddenInTheSameFrame) {
  NavFixture f;
  GameObject& s = f.screen("Row");
  f.widget("A", s, {200, 360});
  f.widget("B", s, {640, 360});
  GameObject& c = f.widget("C", s, {1080, 360}).game_object();
  f.frames();
  const auto left_of_b = [&] {
    f.ui.focus(*f.widgets.at("B"));
    f.ui.move_focus(NavDirection::left);
    return f.focused();
  };
  EXPECT_EQ(left_of_b(), "A");
  c.get_component<engine::RectTransform>()->place(Vec2{0.0F}, {100, 60}, {420, 360});
  EXPECT_EQ(left_of_b(), "C");
  c.set_active(false);
  EXPECT_EQ(left_of_b(), "A");
}

}  // namespace
