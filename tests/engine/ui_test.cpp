/*
 * Drives the UI with pointer events fed in by hand and checks which widget they reach, what the
 * widget then reports and where the layout puts it. Most tests build a small screen through the
 * fixture, whose send queues one event and steps one 0.02 s frame, so the effects of the event can
 * be checked as soon as it returns. Others query the hit test, the layout or a widget directly,
 * with no pointer event. Callbacks write to counters, flags or lists local to the test, which then
 * show both the number and the order of calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::CanvasScale;
using engine::Component;
using engine::GameObject;
using engine::HoldButton;
using engine::Image;
using engine::PointerAction;
using engine::PointerEvent;
using engine::RectTransform;
using engine::Vec2;
using engine::World;

// A world with hand-fed input and helpers to build screens.
struct UiFixture {
  // Must stay the first member: world and input below are bound to parts of it, and members are
  // initialised in the order they are declared.
  support::TestWorld t;
  World& world = t.world;
  engine::ManualInputBackend* input = &t.input();

  Canvas& canvas(const std::string& name, int sort_order = 0) {
    Canvas& c = world.create_object(name).add_component<Canvas>();
    c.sort_order = sort_order;
    return c;
  }
  /// An image of `size` reference pixels centred at `centre` from the parent's lower-left corner.
  Image& panel(const std::string& name, Component& parent, Vec2 centre, Vec2 size) {
    // The parent is taken as any Component, so that a panel can hang from a canvas or from another
    // panel; only its transform is used.
    GameObject& o = world.create_object(name, &parent.transform());
    o.add_component<RectTransform>().place(Vec2{0.0F}, size, centre);
    return o.add_component<Image>();
  }
  // The button goes on the same object as the image. The image is the face that the hit test
  // finds, so a button without one cannot be reached by position.
  Button& button(const std::string& name, Component& parent, Vec2 centre = {640, 360}, Vec2 size = {200, 100}) {
    return panel(name, parent, centre, size).game_object().add_component<Button>();
  }
  // Sends an event by position, in screen pixels, with no target name. The pointer number tells
  // fingers apart: a press and its release must carry the same one. At the fixture's default
  // screen size one screen pixel is one reference pixel, so a widget's centre can be used as it
  // stands.
  void send(PointerAction action, Vec2 at, int pointer = 0) {
    input->state.pointer_events.push_back({action, pointer, at, {}});
    world.step_frame(0.02F);
  }
  // Sends an event by object name or path. It goes out as pointer 0 and leaves the position at
  // zero, as the target is found by its name.
  void send(PointerAction action, const std::string& target) {
    input->state.pointer_events.push_back({action, 0, Vec2{0.0F}, target});
    world.step_frame(0.02F);
  }
};

TEST(Ui, NamedClickReachesButtonAndScriptedHoldReachesHoldButton) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  int clicks = 0;
  f.button("Play", screen).on_click.add([&] { ++clicks; });
  f.send(PointerAction::click, "Play");
  f.send(PointerAction::click, "Screen/Play");  // a path works too
  EXPECT_EQ(clicks, 2);

  HoldButton& throttle = f.panel("Throttle", screen, {100, 100}, {80, 80}).game_object().add_component<HoldButton>();
  std::vector<std::string> calls;
  throttle.on_pressed.add([&] { calls.push_back("pressed"); });
  throttle.on_released.add([&] { calls.push_back("released"); });
  f.t.script("pointer_down Throttle\nwait 0.1\npointer_up Throttle\n");
  // The press lands in the first step. With steps of 0.02 s the wait of 0.1 s lasts five of them,
  // so the button is still held after 1 + 4 steps and is let go in the sixth.
  f.world.run_physics_steps(1);
  EXPECT_TRUE(throttle.is_held());
  EXPECT_EQ(calls, std::vector<std::string>{"pressed"});
  f.world.run_physics_steps(4);
  EXPECT_TRUE(throttle.is_held());
  f.world.run_physics_steps(1);
  EXPECT_FALSE(throttle.is_held());
  EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released"}));
}

TEST(Ui, NamedPressesThatCannotLandAreLoggedAndIgnored) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  Canvas& hidden_canvas = f.canvas("Minimap");
  // The canvas is switched off but its object stays active, so a press on its button is refused
  // for a different reason than one on an inactive object.
  hidden_canvas.set_enabled(false);
  int clicks = 0;
  // Hooks the shared counter to a button and hands the same button back, so that the line which
  // creates it can go on to hide or lock it.
  auto count = [&](Button& b) -> Button& {
    b.on_click.add([&] { ++clicks; });
    return b;
  };
  count(f.button("Hidden", screen)).game_object().set_active(false);
  count(f.button("OnHiddenCanvas", hidden_canvas));
  count(f.button("Locked", screen)).interactable = false;
  f.panel("Label", screen, {10, 10}, {10, 10});

  struct Case {
    PointerAction action;
    std::string name;
    std::string line;
  };
  // Names go into the log with control characters written out as text: the escape byte becomes
  // \x1b and the newline \x0a. A name can therefore neither break the line in two nor send
  // commands to a terminal.
  const std::vector<Case> cases{
      {PointerAction::click, "Hidden", "UI: click on \"Hidden\" ignored: the object is inactive"},
      {PointerAction::click, "Nowhere", "UI: click on \"Nowhere\" ignored: no such object"},
      {PointerAction::click, "No\x1b[2Jwhere\n", "UI: click on \"No\\x1b[2Jwhere\\x0a\" ignored: no such object"},
      {PointerAction::down, "OnHiddenCanvas",
       "UI: pointer_down on \"OnHiddenCanvas\" ignored: it is not on an enabled canvas"},
      {PointerAction::click, "Locked", "UI: click on \"Locked\" ignored: it is not interactable"},
      {PointerAction::click, "Label", "UI: click on \"Label\" ignored: it has no button"},
      {PointerAction::up, "Label", "UI: pointer_up on \"Label\" ignored: it is not pressed"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, because the check below compares the whole log: one line too many
    // fails just as a wrong one does.
    f.world.log().clear();
    f.send(c.action, c.name);
    EXPECT_EQ(f.world.log().lines(), std::vector<std::string>{c.line});
  }
  EXPECT_EQ(clicks, 0);
}

TEST(Ui, HitTestTakesTheTopmostCanvasAndPanelsShieldWhatIsBelow) {
  UiFixture f;
  Canvas& low = f.canvas("Low", 0);
  Canvas& high = f.canvas("High", 5);
  std::vector<std::string> clicked;
  // The name is captured by value, since the callback outlives this call and a reference to the
  // parameter would dangle. The list is captured by reference and must outlive the clicks.
  auto record = [&](Button& b, std::string name) { b.on_click.add([&clicked, name] { clicked.push_back(name); }); };
  record(f.button("A", low), "A");
  record(f.button("B", high), "B");
  const Vec2 centre{640, 360};
  f.send(PointerAction::click, centre);
  EXPECT_EQ(clicked, std::vector<std::string>{"B"});

  // Both buttons sit at the same spot, so the sort order alone decides. At -1 the second canvas
  // falls below the first, which has 0, and the same click now reaches the other button.
  high.sort_order = -1;
  f.send(PointerAction::click, centre);
  EXPECT_EQ(clicked.back(), "A");

  // A later sibling draws over an earlier one; a plain image swallows the press...
  Image& cover = f.panel("Cover", low, centre, {400, 400});
  f.send(PointerAction::click, centre);
  EXPECT_EQ(clicked.size(), 2U);
  // ...unless it is no raycast target.
  cover.raycast_target = false;
  f.send(PointerAction::click, centre);
  EXPECT_EQ(clicked.back(), "A");
  // A point that no image covers gives null, although it lies on both canvases: a canvas without
  // an image is not a hit by itself.
  EXPECT_EQ(f.world.ui().raycast(Vec2{5, 5}), nullptr);
}

TEST(Ui, LayoutScalesWithTheScreenAndAnchorsToCorners) {
  UiFixture f;
  f.world.ui().set_screen_size(Vec2{2560, 1440});
  Canvas& screen = f.canvas("Screen");
  GameObject& corner = f.world.create_object("Corner", &screen.transform());
  // Anchored to the lower right corner, with the centre 60 to the left and 35 up: (1220, 35) on
  // the 1280 x 720 reference. The size of 100 x 50 gives (1170, 10) to (1270, 60), and the scale
  // of 2 turns that into (2340, 20) to (2540, 120).
  corner.add_component<RectTransform>().place(Vec2{1.0F, 0.0F}, Vec2{100, 50}, Vec2{-60, 35});
  corner.add_component<Image>();
  int clicks = 0;
  corner.add_component<Button>().on_click.add([&] { ++clicks; });

  const auto elements = f.world.ui().layout();
  // The canvas has an element of its own, listed ahead of its child, so the widget is at index 1.
  // The size must be asserted first because the lines below index into the list.
  ASSERT_EQ(elements.size(), 2U);
  EXPECT_EQ(elements[1].object, &corner);
  EXPECT_FLOAT_EQ(elements[1].scale, 2.0F);
  EXPECT_EQ(elements[1].rect.min, Vec2(2340, 20));
  EXPECT_EQ(elements[1].rect.max, Vec2(2540, 120));

  f.send(PointerAction::click, Vec2{2300, 50});
  EXPECT_EQ(clicks, 0);
  f.send(PointerAction::click, Vec2{2400, 50});
  EXPECT_EQ(clicks, 1);
}

// One widget's own rectangle, worked out from its parents alone, is what the whole layout gives
// it; what the layout leaves out has none.
TEST(Ui, AnObjectsOwnElementIsItsPlaceInTheWholeLayout) {
  UiFixture f;
  f.world.ui().set_screen_size(Vec2{1920, 1080});
  Canvas& screen = f.canvas("Screen");
  Image& box = f.panel("Box", screen, {300, 200}, {400, 300});
  Image& inner = f.panel("Inner", box, {100, 100}, {50, 60});
  GameObject& plain = f.world.create_object("Plain", &inner.transform());  // no rect of its own
  Canvas& nested = f.world.create_object("Nested", &box.transform()).add_component<Canvas>();
  Image& in_nested = f.panel("InNested", nested, {20, 30}, {10, 10});
  Canvas& off = f.world.create_object("Off", &box.transform()).add_component<Canvas>();
  Image& under_off = f.panel("UnderOff", off, {20, 30}, {10, 10});
  off.set_enabled(false);
  Image& hidden = f.panel("Hidden", box, {50, 50}, {10, 10});
  hidden.game_object().set_active(false);
  GameObject& loose = f.world.create_object("Loose");
  loose.add_component<RectTransform>();
  f.world.step_frame(0.02F);

  const std::vector<engine::UiElement> all = f.world.ui().layout();
  // These have a place in the layout: widgets at two depths, an object without a rectangle of its
  // own, a nested canvas and a widget on it.
  for (const GameObject* o : {&screen.game_object(), &box.game_object(), &inner.game_object(), &plain,
                              &nested.game_object(), &in_nested.game_object()}) {
    SCOPED_TRACE(o->name());
    const auto it = std::ranges::find(all, o, &engine::UiElement::object);
    ASSERT_NE(it, all.end());
    const std::optional<engine::UiElement> own = f.world.ui().element_of(*o);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->canvas, it->canvas);
    EXPECT_EQ(own->rect.min, it->rect.min);
    EXPECT_EQ(own->rect.max, it->rect.max);
    EXPECT_FLOAT_EQ(own->scale, it->scale);
  }
  EXPECT_EQ(f.world.ui().element_of(in_nested.game_object())->canvas, &screen) << "drawn on the top canvas";
  // Four ways to have no element: a canvas that is switched off, a widget below such a canvas, an
  // inactive object, and a rectangle with no canvas above it. The list and the single query must
  // agree on all of them.
  for (const GameObject* o : {&off.game_object(), &under_off.game_object(), &hidden.game_object(), &loose}) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(std::ranges::find(all, o, &engine::UiElement::object), all.end());
    EXPECT_FALSE(f.world.ui().element_of(*o).has_value());
  }
}

// The layout is kept between queries; whatever changes the screens shows in the very next hit
// test and rectangle, with no frame between. Each case asks once before its change (the old
// answer, and a warm layout), changes one thing, and asks again.
TEST(Ui, TheKeptLayoutFollowsEveryChangeAtOnce) {
  // Members are built from top to bottom and each uses earlier ones, so their order matters. It
  // also sets what is drawn over what.
  struct Scene {
    UiFixture f;
    Canvas& screen = f.canvas("Screen");
    Image& panel = f.panel("Panel", screen, {400, 300}, {400, 300});
    Button& button = f.button("Button", panel, {100, 100}, {100, 100});
    Canvas& top = f.canvas("Top", 1);
    Image& other = f.panel("Other", top, {450, 420}, {100, 60});
  };
  struct Case {
    std::string change;
    std::function<void(Scene&)> apply;
    // Chosen so that the answer differs before and after the change. Two probes sit exactly on a
    // corner of the button's new rectangle, which counts as inside: with the panel centred at
    // (700, 300) its lower left corner is (500, 150), so the button covers (550 ... 650, 200 ...
    // 300) and the probe is (650, 300).
    Vec2 probe;
    std::string before, after;
    // Whether the lower left corner of the button's rectangle changes. It is not looked at when
    // the button has left the layout.
    bool moves = false;
  };
  // The panel covers (200 ... 600, 150 ... 450) of the screen, the button (250 ... 350, 200 ... 300)
  // of it, the top canvas's box (400 ... 500, 390 ... 450); the probes are screen pixels.
  const std::vector<Case> cases{
      {"the button moved", [](Scene& s) { s.button.game_object().get_component<RectTransform>()->place(Vec2{0.0F}, {100, 100}, {300, 250}); },
       {520, 420}, "Panel", "Button", true},
      {"its panel moved", [](Scene& s) { s.panel.game_object().get_component<RectTransform>()->place(Vec2{0.0F}, {400, 300}, {700, 300}); },
       {650, 300}, "none", "Button", true},
      {"the button hidden", [](Scene& s) { s.button.game_object().set_active(false); }, {300, 250}, "Button", "Panel"},
      {"the panel hidden", [](Scene& s) { s.panel.game_object().set_active(false); }, {300, 250}, "Button", "none"},
      {"the screen halved", [](Scene& s) { s.f.world.ui().set_screen_size({640, 360}); }, {150, 125}, "none", "Button", true},
      {"a cover added over it", [](Scene& s) { s.f.panel("Cover", s.screen, {300, 250}, {50, 50}); }, {300, 250}, "Button", "Cover"},
      {"its face destroyed", [](Scene& s) { s.f.world.destroy(*s.button.game_object().get_component<Image>()); },
       {300, 250}, "Button", "Panel"},
      {"its face no longer a target", [](Scene& s) { s.button.game_object().get_component<Image>()->raycast_target = false; },
       {300, 250}, "Button", "Panel"},
      {"moved to the top canvas", [](Scene& s) { s.button.game_object().transform().set_parent(&s.top.transform(), false); },
       {150, 150}, "none", "Button", true},
      {"the top canvas sorted below", [](Scene& s) { s.top.sort_order = -1; }, {450, 420}, "Other", "Panel"},
      {"the top canvas switched off", [](Scene& s) { s.top.set_enabled(false); }, {450, 420}, "Other", "Panel"},
  };
  const auto hit_name = [](Scene& s, Vec2 at) {
    const GameObject* hit = s.f.world.ui().raycast(at);
    return hit != nullptr ? hit->name() : std::string("none");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // A new scene for each case, so that changes do not add up.
    Scene s;
    s.f.world.step_frame(0.02F);
    // Held by value from before the change, to compare with the rectangle afterwards.
    const std::optional<engine::UiElement> was = s.f.world.ui().element_of(s.button.game_object());
    EXPECT_EQ(hit_name(s, c.probe), c.before);
    c.apply(s);
    // No frame is stepped between the change and this query; a step here would hide a layout that
    // is only refreshed once per frame.
    EXPECT_EQ(hit_name(s, c.probe), c.after);
    // The button's own rectangle and the whole list agree with the hit test.
    const std::optional<engine::UiElement> now = s.f.world.ui().element_of(s.button.game_object());
    const auto& all = s.f.world.ui().layout();
    const auto listed = std::ranges::find(all, &s.button.game_object(), &engine::UiElement::object);
    // Either both know the button or neither does. This also guards the reads through both below.
    ASSERT_EQ(now.has_value(), listed != all.end());
    // With the button or its panel hidden there is no rectangle left to compare.
    if (!now) continue;
    EXPECT_EQ(now->rect.min, listed->rect.min);
    // Checks both directions: a change that should move the button must do so, and the others must
    // leave it in place. Halving the screen, for one, takes the corner from (250, 200) to (125,
    // 100).
    EXPECT_EQ(now->rect.min != was->rect.min, c.moves);
  }
}

// Both modes start from the two ratios of screen to reference. Blending takes their geometric
// mean, expanding the smaller one. For 800 x 600 the ratios are 0.625 and 0.8333, which gives
// 0.72169 blended and 0.625 expanded.
TEST(Ui, CanvasScaleBlendsOrExpandsSoTheReferenceFits) {
  struct Case {
    Vec2 screen;
    float blended;
    float expanded;
  };
  // Reference 1280 x 720, blended half and half.
  const std::vector<Case> cases = {
      {{1280, 720}, 1.0F, 1.0F},   {{2560, 1440}, 2.0F, 2.0F},     {{640, 360}, 0.5F, 0.5F},
      {{2560, 360}, 1.0F, 0.5F},   {{800, 600}, 0.72169F, 0.625F}, {{600, 700}, 0.67508F, 0.46875F},
      {{2560, 1080}, 1.73205F, 1.5F},
  };
  UiFixture f;
  Canvas& c = f.canvas("Screen");
  for (const Case& k : cases) {
    c.scale_mode = CanvasScale::match;
    EXPECT_NEAR(c.scale_factor(k.screen), k.blended, 1e-4F) << k.screen.x << "x" << k.screen.y;
    c.scale_mode = CanvasScale::expand;
    EXPECT_NEAR(c.scale_factor(k.screen), k.expanded, 1e-4F) << k.screen.x << "x" << k.screen.y;
    // Worked out while the canvas is in expand mode, the one that promises a fit: 800 x 600 at
    // 0.625 leaves 1280 x 960 reference pixels. Blended, the same screen would leave a width of
    // about 1108, less than the layout needs.
    const Vec2 reference = k.screen / c.scale_factor(k.screen);
    EXPECT_TRUE(reference.x >= 1280.0F - 0.01F && reference.y >= 720.0F - 0.01F) << "the whole layout fits";
  }
}

TEST(Ui, PointerReleaseDecidesClicksAndAlwaysReleasesHolds) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  int clicks = 0;
  Button& play = f.button("Play", screen);
  play.on_click.add([&] { ++clicks; });
  f.send(PointerAction::down, Vec2{640, 360});
  EXPECT_EQ(play.state(), engine::SelectableState::pressed);
  f.send(PointerAction::up, Vec2{10, 10});  // dragged off: no click
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(play.is_pressed());

  GameObject& pad = f.panel("Turn", screen, {100, 100}, {80, 80}).game_object();
  HoldButton& turn = pad.add_component<HoldButton>();
  bool flag = false;
  turn.on_pressed.add([&] { flag = true; });
  turn.on_released.add([&] { flag = false; });
  // Pointers 3 and 4 are down at the same time on different widgets. Each release must end the
  // press of its own pointer and leave the other alone.
  f.send(PointerAction::down, Vec2{100, 100}, 3);
  f.send(PointerAction::down, Vec2{640, 360}, 4);  // a second finger on another widget
  EXPECT_TRUE(flag);
  pad.set_active(false);  // the screen changes under the finger
  // The widget is inactive by now and can no longer be hit, yet the hold has to end, or the flag
  // would stay set with no finger down.
  f.send(PointerAction::up, Vec2{100, 100}, 3);
  EXPECT_FALSE(flag);
  f.send(PointerAction::up, Vec2{640, 360}, 4);
  EXPECT_EQ(clicks, 1);
}

TEST(Ui, FillAmountIsClamped) {
  World world;
  Image& image = world.create_object("Gauge").add_component<Image>();
  // Values outside 0 to 1 go to the nearer end, so 900 / 700, about 1.29, gives 1. NaN compares
  // false with both ends and needs a result of its own, which is 0. Exact comparison works because
  // 0.5, 0 and 1 are exact floats.
  const std::vector<std::pair<float, float>> cases{
      {0.5F, 0.5F}, {-1.0F, 0.0F}, {350.0F / 700.0F, 0.5F}, {900.0F / 700.0F, 1.0F},
      {std::numeric_limits<float>::quiet_NaN(), 0.0F}, {std::numeric_limits<float>::infinity(), 1.0F}};
  for (const auto& [in, out] : cases) {
    image.set_fill_amount(in);
    EXPECT_EQ(image.fill_amount(), out) << in;
  }
}

TEST(Ui, TwoFingersOnOneHoldButtonPressAndReleaseItOnce) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  HoldButton& up = f.panel("Up", screen, {640, 360}, {200, 100}).game_object().add_component<HoldButton>();
  std::vector<std::string> calls;
  up.on_pressed.add([&] { calls.push_back("pressed"); });
  up.on_released.add([&] { calls.push_back("released"); });
  f.send(PointerAction::down, {600, 360}, 1);
  f.send(PointerAction::down, {680, 360}, 2);
  // The other finger is still down, so the button stays held: the first press and the last release
  // are what call the callbacks.
  f.send(PointerAction::up, {600, 360}, 1);
  EXPECT_TRUE(up.is_held());
  f.send(PointerAction::up, {680, 360}, 2);
  EXPECT_FALSE(up.is_held());
  EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released"}));
}

TEST(Ui, ASecondPressOfTheSamePointerReleasesItsStalePress) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  HoldButton& left = f.panel("Left", screen, {200, 360}, {200, 100}).game_object().add_component<HoldButton>();
  HoldButton& right = f.panel("Right", screen, {1000, 360}, {200, 100}).game_object().add_component<HoldButton>();
  // The release of the first press never came (the window lost it).
  f.send(PointerAction::down, {200, 360}, 0);
  // Same pointer number with no release in between. A pointer holds one press at a time, so the
  // new one must end the old, or the left button would stay held for good.
  f.send(PointerAction::down, {1000, 360}, 0);
  EXPECT_FALSE(left.is_held());
  EXPECT_TRUE(right.is_held());
}

TEST(Ui, ADisabledImageDoesNotShieldWhatLiesBelow) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  int clicks = 0;
  f.button("Play", screen).on_click.add([&] { ++clicks; });
  Canvas& cover = f.canvas("Cover", 1);
  Image& veil = f.panel("Veil", cover, {640, 360}, {1280, 720});
  f.send(PointerAction::click, Vec2{640, 360});
  EXPECT_EQ(clicks, 0);
  // Until now the veil, on the higher canvas and as large as the screen, took the click. Switching
  // off the image alone is enough to let clicks through, with its object and canvas still active.
  veil.set_enabled(false);
  f.send(PointerAction::click, Vec2{640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST(Ui, AReleaseOnAButtonLockedSinceItsPressIsNoClick) {
  UiFixture f;
  Canvas& screen = f.canvas("Screen");
  Button& play = f.button("Play", screen);
  int clicks = 0;
  play.on_click.add([&] { ++clicks; });
  f.send(PointerAction::down, Vec2{640, 360});
  play.interactable = false;
  f.send(PointerAction::up, Vec2{640, 360});
  // Unlocked again after the release. The click lost while locked is not made up for later: the
  // next full click brings the count to exactly 1, which also shows that the button still works.
  play.interactable = true;
  EXPECT_EQ(clicks, 0);
  f.send(PointerAction::click, Vec2{640, 360});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
