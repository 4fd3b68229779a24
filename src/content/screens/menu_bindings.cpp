// The menu controller's tables for its screens (assets/menu_screens.json).

#include <array>

#include "content/scenes/menu_scene.h"
#include "content/screens/settings_screen.h"
#include "engine/ui/ui_widgets.h"
#include "menu/main_menu_handler.h"

namespace content {
namespace {

using engine::GameObject;
using ObjectField = MainMenu_handler::ObjectRef MainMenu_handler::*;
using TextField = MainMenu_handler::TextRef MainMenu_handler::*;

// The cast is unchecked, so these bindings must be used with a MainMenu_handler as the controller.
MainMenu_handler& menu(engine::Component& c) { return static_cast<MainMenu_handler&>(c); }

// The member is a template argument, not a captured value, so each field gets a plain function
// whose address can stand in a constexpr table.
template <ObjectField Member>
void bind_object(engine::Component& c, GameObject& o) {
  menu(c).*Member = &o;
}
template <TextField Member>
void bind_text(engine::Component& c, GameObject& o) {
  // The text rows below use SlotKind::text, for which the screens reader accepts text elements
  // alone.
  menu(c).*Member = o.get_component<engine::Text>();
}

// The names are matched letter by letter with the "field" values of the screens file, so a changed
// spelling must change in both places. None of the rows is a list, so the reader asks for exactly
// one element per row.
constexpr auto kFieldSlots = std::to_array<FieldSlot>({
    {"startpanel", SlotKind::object, &bind_object<&MainMenu_handler::startpanel>},
    {"MainMenu_Panel", SlotKind::object, &bind_object<&MainMenu_handler::MainMenu_Panel>},
    {"Laoding_panel", SlotKind::object, &bind_object<&MainMenu_handler::Laoding_panel>},
    {"Quit_panel", SlotKind::object, &bind_object<&MainMenu_handler::Quit_panel>},
    {"buy_button", SlotKind::object, &bind_object<&MainMenu_handler::buy_button>},
    {"car_select_button", SlotKind::object, &bind_object<&MainMenu_handler::car_select_button>},
    {"not_enough_cash", SlotKind::object, &bind_object<&MainMenu_handler::not_enough_cash>},
    {"Selected_text", SlotKind::object, &bind_object<&MainMenu_handler::Selected_text>},
    {"rate_to_unlock", SlotKind::object, &bind_object<&MainMenu_handler::rate_to_unlock>},
    {"VideoAdAPanel", SlotKind::object, &bind_object<&MainMenu_handler::VideoAdAPanel>},
    {"loading_advert_panel", SlotKind::object, &bind_object<&MainMenu_handler::loading_advert_panel>},
    {"Cash_text", SlotKind::text, &bind_text<&MainMenu_handler::Cash_text>},
    {"Price_text", SlotKind::text, &bind_text<&MainMenu_handler::Price_text>},
});

template <void (MainMenu_handler::*Operation)()>
void bind_click(engine::Component& controller, GameObject& o) {
  MainMenu_handler& c = menu(controller);
  // The Button is used without a null check, so the element must carry one; the reader lets click
  // actions stand on button elements only.
  o.get_component<engine::Button>()->on_click.add(c, [&c] { (c.*Operation)(); });
}
// VideoAdStatus takes an argument, which bind_click cannot pass, so the value is fixed here at
// compile time.
template <bool Value>
void bind_video_panel(engine::Component& controller, GameObject& o) {
  MainMenu_handler& c = menu(controller);
  o.get_component<engine::Button>()->on_click.add(c, [&c] { c.VideoAdStatus(Value); });
}

// A name is compared as a whole, parentheses included: "VideoAdStatus(true)" is a key of its own,
// not a call that gets parsed. Unlike fields, actions are not counted, so several buttons may
// share one and a row may go without a button.
constexpr auto kActionSlots = std::to_array<ActionSlot>({
    {"OnClick_Play", ActionKind::click, &bind_click<&MainMenu_handler::OnClick_Play>},
    {"Quit", ActionKind::click, &bind_click<&MainMenu_handler::Quit>},
    {"Quit_Yes", ActionKind::click, &bind_click<&MainMenu_handler::Quit_Yes>},
    {"Rate_us", ActionKind::click, &bind_click<&MainMenu_handler::Rate_us>},
    {"Rate_game_to_unlock_bike", ActionKind::click, &bind_click<&MainMenu_handler::Rate_game_to_unlock_bike>},
    {"Next", ActionKind::click, &bind_click<&MainMenu_handler::Next>},
    {"Previous", ActionKind::click, &bind_click<&MainMenu_handler::Previous>},
    {"Purchase_vehical", ActionKind::click, &bind_click<&MainMenu_handler::Purchase_vehical>},
    {"Select_vehicle", ActionKind::click, &bind_click<&MainMenu_handler::Select_vehicle>},
    {"VideoAdStatus(true)", ActionKind::click, &bind_video_panel<true>},
    {"VideoAdStatus(false)", ActionKind::click, &bind_video_panel<false>},
    {"show_admob", ActionKind::click, &bind_click<&MainMenu_handler::show_admob>},
    {"OpenSettings", ActionKind::click, &bind_open_settings},
});

}  // namespace

// The tables are constants at namespace scope and live as long as the program, which matters
// because read elements keep pointers to the slots they matched.
ScreenBindings menu_bindings() { return {kFieldSlots, kActionSlots}; }

}  // namespace content
