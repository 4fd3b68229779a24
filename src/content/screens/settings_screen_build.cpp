// Building the settings screen: a shade over the whole screen and a box of two columns, the
// settings on the left, the bindings on the right, RESET and BACK below. Made in code from the
// settings tables (one row per setting and per bound action), in the look of the screens files,
// inside the 1280 x 720 reference on an expanding canvas, so it fits whole at every size and
// aspect.

#include <string>
#include <utility>

#include "content/screens/screens.h"
#include "content/screens/settings_screen.h"
#include "engine/core/world.h"

namespace content {
namespace {

using engine::GameObject;
using engine::TextAlignment;
using engine::Vec2;
using engine::Vec4;

// Splits 0xRRGGBB into channels from 0 to 1: 0x3a4654 gives 58/255, 70/255 and 84/255, about 0.23,
// 0.27 and 0.33. Alpha is passed separately.
Vec4 rgb(unsigned hex, float alpha = 1.0F) {
  const auto channel = [hex](int shift) { return static_cast<float>((hex >> shift) & 0xFFU) / 255.0F; };
  return {channel(16), channel(8), channel(0), alpha};
}

// The screens files' styles: backdrop, box, quiet, go, label, small, heading and the gold of values.
const Vec4 kShade = rgb(0x08121c, 0.8F);
const Vec4 kBox = rgb(0x15212e, 0.97F);
const Vec4 kQuiet = rgb(0x3a4654, 0.95F);
const Vec4 kGo = rgb(0x2e9e4f, 0.95F);
const Vec4 kField = rgb(0x0b1622, 0.7F);
const Vec4 kLabel = rgb(0xe8eef5);
const Vec4 kSmall = rgb(0xc9d4df);
const Vec4 kGold = rgb(0xffd23f);
const Vec4 kWhite{1.0F};

// Centred in the 1280 x 720 reference, this leaves 110 at each side and 15 above and below.
constexpr Vec2 kBoxSize{1060.0F, 690.0F};
// Headers run from 66 to 94 below the box's top, which leaves 6 before the first rows at 100.
constexpr float kColumnTop = 100.0F;
constexpr float kHeaderTop = 66.0F;
constexpr float kHeaderHeight = 28.0F;
// Settings column: label, "<", value, ">".
constexpr float kSettingsLeft = 30.0F;
// Limits how many settings fit above the hint at 576: a twelfth row starts at 100 + 11 * 39 = 529
// and ends at 565, while a thirteenth would end at 604 and run into the hint.
constexpr float kSettingStep = 39.0F;
constexpr float kSettingHeight = 36.0F;
constexpr float kLabelWidth = 210.0F;
constexpr float kArrowWidth = 48.0F;
constexpr float kValueWidth = 146.0F;
constexpr float kGap = 4.0F;
// Bindings column: label, key cell, pad cell.
constexpr float kBindingsLeft = 550.0F;
// Seventeen rows fit: the last starts at 100 + 16 * 28 = 548 and ends at 574, just above the hint
// at 576. An eighteenth would start on the hint itself.
constexpr float kBindingStep = 28.0F;
constexpr float kBindingHeight = 26.0F;
constexpr float kActionWidth = 180.0F;
constexpr float kCellWidth = 144.0F;
constexpr float kCellGap = 6.0F;
// With the margin of 14, the buttons' top edge is at 690 - 14 - 60 = 616 from the box's top, clear
// of the hint, which ends at 602.
constexpr Vec2 kFooterButton{220.0F, 60.0F};
constexpr float kFooterMargin = 14.0F;
constexpr float kHintTop = 576.0F;

/// A box of `size` whose `pivot` sits at `position` from the point `anchor` of its parent.
ElementRect place(const Vec2& anchor, const Vec2& size, const Vec2& position, const Vec2& pivot) {
  ElementRect r;
  r.anchor_min = anchor;
  r.anchor_max = anchor;
  // Both anchors are the same point, so the size comes from the offsets alone. BACK, 220 x 60 with
  // pivot (0.5, 0) at (130, 14), gets offsets (20, 14) to (240, 74) from the bottom middle of the
  // box.
  r.offset_min = position - size * pivot;
  r.offset_max = r.offset_min + size;
  return r;
}

/// A box placed from the parent's top-left corner, `left` across and `top` down.
ElementRect from_top_left(float left, float top, const Vec2& size) {
  // Up is positive, so `top` is negated. The first setting row, at left 30 and top 100 with size
  // 464 x 36, gets offsets (30, -136) to (494, -100).
  return place({0.0F, 1.0F}, size, {left, -top}, {0.0F, 1.0F});
}

/// A box in a row, `left` from the row's left edge, as tall as the row.
ElementRect in_row(float left, const Vec2& size) { return place({0.0F, 0.5F}, size, {left, 0.0F}, {0.0F, 0.5F}); }

Element text(std::string name, ElementRect rect, std::string words, int font_size, const Vec4& color,
             TextAlignment align = TextAlignment::middle_center) {
  Element e;
  e.name = std::move(name);
  e.kind = ElementKind::text;
  e.rect = rect;
  e.text = std::move(words);
  e.font_size = font_size;
  e.text_color = color;
  e.align = align;
  return e;
}

Element button(std::string name, ElementRect rect, std::string label, int font_size, const Vec4& color) {
  // White is the label's colour; the `color` argument tints the button behind it.
  Element e = text(std::move(name), rect, std::move(label), font_size, kWhite);
  e.kind = ElementKind::button;
  e.color = color;
  return e;
}

Element panel(std::string name, ElementRect rect, const Vec4& color) {
  Element e;
  e.name = std::move(name);
  e.rect = rect;
  e.color = color;
  return e;
}

// The parts sit side by side with kGap between them: the label at 0, "<" at 210 + 4 = 214, the
// value at 266, ">" at 416, and the row ends at 464. In the box that is 30 to 494, short of the
// bindings at 550. The child names are the paths wire_settings looks up, so change both together.
Element setting_row(Setting setting, std::size_t index) {
  const float previous_left = kLabelWidth + kGap;
  const float value_left = previous_left + kArrowWidth + kGap;
  const float next_left = value_left + kValueWidth + kGap;
  const Vec2 arrow{kArrowWidth, kSettingHeight};
  Element row;
  row.name = setting_row_name(setting);
  const float top = kColumnTop + static_cast<float>(index) * kSettingStep;
  row.rect = from_top_left(kSettingsLeft, top, {next_left + kArrowWidth, kSettingHeight});
  const std::string label(setting_info(setting).label);
  row.children.push_back(
      text("Label", in_row(0.0F, {kLabelWidth, kSettingHeight}), label, 22, kLabel, TextAlignment::middle_left));
  row.children.push_back(button("Previous", in_row(previous_left, arrow), "<", 28, kQuiet));
  // Starts empty; the screen's refresh writes the words. The field colour gives the text a dark
  // background.
  Element value = text("Value", in_row(value_left, {kValueWidth, kSettingHeight}), "", 22, kGold);
  value.color = kField;
  row.children.push_back(std::move(value));
  row.children.push_back(button("Next", in_row(next_left, arrow), ">", 28, kQuiet));
  return row;
}

// The key cell starts at 180 + 6 = 186 and the pad cell at 336, so the row is 480 wide and ends at
// 550 + 480 = 1030, leaving the same 30 at the right as the settings have at the left.
Element binding_row(BoundAction action, std::size_t index) {
  const float key_left = kActionWidth + kCellGap;
  const float pad_left = key_left + kCellWidth + kCellGap;
  const Vec2 cell{kCellWidth, kBindingHeight};
  Element row;
  row.name = std::string(binding_info(action).name);
  const float top = kColumnTop + static_cast<float>(index) * kBindingStep;
  row.rect = from_top_left(kBindingsLeft, top, {pad_left + kCellWidth, kBindingHeight});
  const std::string label(binding_info(action).label);
  row.children.push_back(
      text("Label", in_row(0.0F, {kActionWidth, kBindingHeight}), label, 20, kLabel, TextAlignment::middle_left));
  // Both cells start without words and get the bound names from refresh. wire_bindings finds them
  // by these names.
  row.children.push_back(button("Key", in_row(key_left, cell), "", 18, kQuiet));
  row.children.push_back(button("Pad", in_row(pad_left, cell), "", 18, kQuiet));
  return row;
}

Element header(std::string name, float left, float width, std::string words, TextAlignment align) {
  return text(std::move(name), from_top_left(left, kHeaderTop, {width, kHeaderHeight}), std::move(words), 20, kSmall,
              align);
}

Element headers() {
  // Repeats the offsets of binding_row, measured from the box instead of the row: 736 for KEY and
  // 886 for GAMEPAD. Change the two together or the headers drift off their cells.
  const float key_left = kBindingsLeft + kActionWidth + kCellGap;
  const float pad_left = key_left + kCellWidth + kCellGap;
  Element group;
  group.name = "Headers";
  group.children.push_back(header("GameHeader", kSettingsLeft, kLabelWidth, "GAME", TextAlignment::middle_left));
  group.children.push_back(header("ControlHeader", kBindingsLeft, kActionWidth, "CONTROL", TextAlignment::middle_left));
  group.children.push_back(header("KeyHeader", key_left, kCellWidth, "KEY", TextAlignment::middle_center));
  group.children.push_back(header("PadHeader", pad_left, kCellWidth, "GAMEPAD", TextAlignment::middle_center));
  return group;
}

/// A box along the middle of the box's top (`down` from it) or bottom (`up` from it).
ElementRect top_middle(const Vec2& size, float down) { return place({0.5F, 1.0F}, size, {0.0F, -down}, {0.5F, 1.0F}); }
// `across` counts from the middle, so the footer buttons at -130 and 130 cover -240 to -20 and 20
// to 240, with 40 between them.
ElementRect bottom(const Vec2& size, float across, float up) {
  return place({0.5F, 0.0F}, size, {across, up}, {0.5F, 0.0F});
}

Element settings_box() {
  Element box = panel("Settings", place({0.5F, 0.5F}, kBoxSize, {0.0F, 0.0F}, {0.5F, 0.5F}), kBox);
  box.children.push_back(text("Title", top_middle({600.0F, 50.0F}, 12.0F), "SETTINGS", 40, kWhite));
  box.children.push_back(headers());
  // The index gives both the setting and its place in the column, so rows appear in the enum's
  // order.
  for (std::size_t i = 0; i < kSettingCount; ++i) box.children.push_back(setting_row(static_cast<Setting>(i), i));
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    box.children.push_back(binding_row(static_cast<BoundAction>(i), i));
  }
  box.children.push_back(text("Hint", top_middle({1000.0F, 26.0F}, kHintTop),
                              "Choose a key or gamepad cell, then press the new key or button. Esc cancels.", 18, kSmall));
  box.children.push_back(button("ResetButton", bottom(kFooterButton, -130.0F, kFooterMargin), "RESET", 28, kQuiet));
  box.children.push_back(button("BackButton", bottom(kFooterButton, 130.0F, kFooterMargin), "BACK", 30, kGo));
  return box;
}

// The path must lead to an object with a Button: both lookups are dereferenced unchecked, so a
// name changed in the row builders has to change in the wiring too.
engine::Button& button_of(const GameObject& box, std::string_view path) {
  return *box.transform().find(path)->game_object().get_component<engine::Button>();
}

void wire_settings(SettingsScreen& screen, const GameObject& box) {
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<Setting>(i);
    const std::string row = setting_row_name(setting);
    // The setting is captured by value because the loop variable is gone by the time of a press;
    // the screen is captured by reference.
    button_of(box, row + "/Previous").on_click.add(screen, [&screen, setting] { screen.step(setting, -1); });
    button_of(box, row + "/Next").on_click.add(screen, [&screen, setting] { screen.step(setting, 1); });
    screen.values[i] = box.transform().find(row + "/Value")->game_object().get_component<engine::Text>();
  }
}

SettingsScreen::Cell cell_of(const GameObject& box, const std::string& path) {
  const GameObject& o = box.transform().find(path)->game_object();
  // kQuiet must match the colour binding_row gives the cells, since refresh paints a cell with
  // this stored colour whenever it is not waiting.
  SettingsScreen::Cell cell{o.get_component<engine::Image>(), o.get_component<engine::Text>(), kQuiet};
  return cell;
}

void wire_bindings(SettingsScreen& screen, const GameObject& box) {
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    const auto action = static_cast<BoundAction>(i);
    const std::string row(binding_info(action).name);
    button_of(box, row + "/Key").on_click.add(screen, [&screen, action] { screen.start_capture(action, false); });
    button_of(box, row + "/Pad").on_click.add(screen, [&screen, action] { screen.start_capture(action, true); });
    screen.keys[i] = cell_of(box, row + "/Key");
    screen.pads[i] = cell_of(box, row + "/Pad");
  }
}

}  // namespace

SettingsScreen& build_settings_screen(engine::World& world) {
  const engine::World::BuildScope scope(world);
  GameObject& root = world.create_object("SettingsScreen");
  auto& canvas = root.add_component<engine::Canvas>();
  canvas.sort_order = SettingsScreen::kSortOrder;
  canvas.scale_mode = engine::CanvasScale::expand;
  Element shade = panel("SettingsShade", ElementRect{}, kShade);
  // The screen starts closed; open switches this object on through `panel`.
  shade.hidden = true;
  shade.children.push_back(settings_box());
  GameObject& shown = build_element(world, root, shade);
  const GameObject& box = shown.transform().find("Settings")->game_object();

  // Sits on the root, not on the shade: open and close switch only the shade, so the root stays
  // active. The wiring below needs the finished tree, because it finds each button and text by
  // path.
  auto& screen = root.add_component<SettingsScreen>();
  screen.panel = shown;
  wire_settings(screen, box);
  wire_bindings(screen, box);
  button_of(box, "ResetButton").on_click.add(screen, [&screen] { screen.reset(); });
  button_of(box, "BackButton").on_click.add(screen, [&screen] { screen.close(); });
  return screen;
}

}  // namespace content
