/*
 * Turns the names used in the city's screens file into wiring on the gameplay controller. Two
 * constant tables pair each name with a plain function: a field function stores the built element,
 * or one of its components, for the controller, and an action function subscribes an operation to
 * the element's button. The screen builder calls them once an element has its components and
 * children, passing the controller as a general component that is cast back here. The joystick and
 * the hold buttons other than the spray go through the controller's ControlInput, so that
 * reference must be set before the screens are built.
 */
#include "content/screens/screens_bindings.h"

#include <array>

#include "content/screens/handling_question.h"
#include "content/screens/settings_screen.h"
#include "engine/ui/ui_widgets.h"
#include "flight/control_input.h"
#include "gameplay/canvas_handler.h"
#include "platform/touch_joystick.h"

namespace content {
namespace {

using engine::GameObject;
using ObjectField = canvas_handler::ObjectRef canvas_handler::*;
using TextField = canvas_handler::TextRef canvas_handler::*;
using ImageField = canvas_handler::ImageRef canvas_handler::*;

// The cast is unchecked, so the component handed in must really be a canvas_handler. Passing these
// tables together with another controller type would be undefined behaviour, not a null result.
canvas_handler& gameplay(engine::Component& c) { return static_cast<canvas_handler&>(c); }

// The member is a template argument and not a captured value, so each instantiation is an ordinary
// function whose address fits FieldSlot::bind and can stand in a constexpr table.
template <ObjectField Member>
void bind_object(engine::Component& c, GameObject& o) {
  // Keeps a reference to the element itself, which is all that showing and hiding needs. A second
  // element bound to the same field would replace the first.
  gameplay(c).*Member = &o;
}
// For fields whose text the controller writes: they hold the element's Text component, not the
// element.
template <TextField Member>
void bind_text(engine::Component& c, GameObject& o) {
  // The lookup happens once, at binding, so the Text must already be on the element. The builder
  // adds components before it binds.
  gameplay(c).*Member = o.get_component<engine::Text>();
}
// As bind_text, for the Image component.
template <ImageField Member>
void bind_image(engine::Component& c, GameObject& o) {
  // Several element kinds carry an Image as their background; the slot's kind in the table, not
  // this function, says that a true image element is wanted.
  gameplay(c).*Member = o.get_component<engine::Image>();
}
// The one field here that lives outside the canvas_handler: the stick is handed to the
// ControlInput that the controller refers to.
void bind_joystick(engine::Component& controller, GameObject& o) {
  // Without a ControlInput the joystick is still built and drawn, but nothing is given its
  // TouchJoystick. Setting Controls afterwards does not make up for it, as binding runs once per
  // build.
  if (ControlInput* controls = gameplay(controller).Controls.get()) controls->STC = o.get_component<platform::TouchJoystick>();
}
// Appends where the other field functions assign, so several elements can name this field. The
// position in the list is the order of binding; an element nested in another entry is bound before
// its parent.
void bind_tutorial(engine::Component& c, GameObject& o) { gameplay(c).TutorialObjects.emplace_back(o); }

// Each row gives the name, the kind of element required and the function that stores it; the kind
// and the function must agree, since a text row looks up a Text component. The two animated_text
// rows differ on purpose: GarageText keeps the whole object, Mission_des_text only its Text. To
// add a field, add the member to canvas_handler and a row here, and let one screen element fill
// it.
constexpr auto kFieldSlots = std::to_array<FieldSlot>({
    {"MainMenuPanel", SlotKind::object, &bind_object<&canvas_handler::MainMenuPanel>},
    {"VehicleSelectionPanel", SlotKind::object, &bind_object<&canvas_handler::VehicleSelectionPanel>},
    {"GamePlay", SlotKind::object, &bind_object<&canvas_handler::GamePlay>},
    {"Pause_Panel", SlotKind::object, &bind_object<&canvas_handler::Pause_Panel>},
    {"blackScreen", SlotKind::object, &bind_object<&canvas_handler::blackScreen>},
    {"Quit_Panel", SlotKind::object, &bind_object<&canvas_handler::Quit_Panel>},
    {"LeaveMission_Panel", SlotKind::object, &bind_object<&canvas_handler::LeaveMission_Panel>},
    {"loading_advert_panel", SlotKind::object, &bind_object<&canvas_handler::loading_advert_panel>},
    {"LoadingPanel", SlotKind::object, &bind_object<&canvas_handler::LoadingPanel>},
    {"RespawnAfterCrash", SlotKind::object, &bind_object<&canvas_handler::RespawnAfterCrash>},
    {"Rate_us_popup_panel", SlotKind::object, &bind_object<&canvas_handler::Rate_us_popup_panel>},
    {"MissionsBtn", SlotKind::object, &bind_object<&canvas_handler::MissionsBtn>},
    {"VideoAdPanel", SlotKind::object, &bind_object<&canvas_handler::VideoAdPanel>},
    {"LightOn", SlotKind::object, &bind_object<&canvas_handler::LightOn>},
    {"SoundOn", SlotKind::object, &bind_object<&canvas_handler::SoundOn>},
    {"LockBtn", SlotKind::object, &bind_object<&canvas_handler::LockBtn>},
    {"Selectbtn", SlotKind::object, &bind_object<&canvas_handler::Selectbtn>},
    {"VideoAdBtn", SlotKind::object, &bind_object<&canvas_handler::VideoAdBtn>},
    {"FuelBar1", SlotKind::object, &bind_object<&canvas_handler::FuelBar1>},
    {"FuelBar2", SlotKind::object, &bind_object<&canvas_handler::FuelBar2>},
    {"MiniMap", SlotKind::minimap, &bind_object<&canvas_handler::MiniMap>},
    {"GarageText", SlotKind::animated_text, &bind_object<&canvas_handler::GarageText>},
    {"AltitudeText", SlotKind::text, &bind_text<&canvas_handler::AltitudeText>},
    {"LeaveMission_text", SlotKind::text, &bind_text<&canvas_handler::LeaveMission_text>},
    {"TotalCash", SlotKind::text, &bind_text<&canvas_handler::TotalCash>},
    {"TotalCashIncarSelection", SlotKind::text, &bind_text<&canvas_handler::TotalCashIncarSelection>},
    {"TotalCashInMenu", SlotKind::text, &bind_text<&canvas_handler::TotalCashInMenu>},
    {"HeliNameText", SlotKind::text, &bind_text<&canvas_handler::HeliNameText>},
    {"UnlockText", SlotKind::text, &bind_text<&canvas_handler::UnlockText>},
    {"VideosWatched", SlotKind::text, &bind_text<&canvas_handler::VideosWatched>},
    {"VideosToWatch", SlotKind::text, &bind_text<&canvas_handler::VideosToWatch>},
    {"fill_Image", SlotKind::image, &bind_image<&canvas_handler::fill_Image>},
    {"AltitudeFillImg", SlotKind::image, &bind_image<&canvas_handler::AltitudeFillImg>},
    {"VideosFillImg", SlotKind::image, &bind_image<&canvas_handler::VideosFillImg>},
    {"STC", SlotKind::joystick, &bind_joystick},
    {"TutorialObjects", SlotKind::list, &bind_tutorial},
    {"mission_Assign_panel", SlotKind::object, &bind_object<&canvas_handler::mission_Assign_panel>},
    {"M_failed_Panel", SlotKind::object, &bind_object<&canvas_handler::M_failed_Panel>},
    {"M_complete_Panel", SlotKind::object, &bind_object<&canvas_handler::M_complete_Panel>},
    {"Counter", SlotKind::object, &bind_object<&canvas_handler::Counter>},
    {"HealthCounter", SlotKind::object, &bind_object<&canvas_handler::HealthCounter>},
    {"FireBtn", SlotKind::object, &bind_object<&canvas_handler::FireBtn>},
    {"DropBtn", SlotKind::object, &bind_object<&canvas_handler::DropBtn>},
    {"WaterBtn", SlotKind::object, &bind_object<&canvas_handler::WaterBtn>},
    {"PauseBtn", SlotKind::object, &bind_object<&canvas_handler::PauseBtn>},
    {"ResumeBtn", SlotKind::object, &bind_object<&canvas_handler::ResumeBtn>},
    {"Missions_Panel", SlotKind::object, &bind_object<&canvas_handler::Missions_Panel>},
    {"mission_no_text", SlotKind::text, &bind_text<&canvas_handler::mission_no_text>},
    {"Mission_des_text", SlotKind::animated_text, &bind_text<&canvas_handler::Mission_des_text>},
    {"cash_on_MC", SlotKind::text, &bind_text<&canvas_handler::cash_on_MC>},
    {"HandlingQuestion", SlotKind::object, &bind_handling_question},
});

// Makes one function per parameterless operation, for the same reason as bind_object: the table
// needs plain function pointers, so the operation must be known at compile time.
template <void (canvas_handler::*Operation)()>
void bind_click(engine::Component& controller, GameObject& o) {
  // A lambda that captures this reference refers to the controller object, not to the local name,
  // so it stays valid after the function returns, for as long as the controller lives.
  canvas_handler& c = gameplay(controller);
  // The Button is used without a null check: a click action may only be bound to an element that
  // was built with one.
  o.get_component<engine::Button>()->on_click.add(c, [&c] { (c.*Operation)(); });
}
// For operations that take a flag. The flag is fixed at compile time, so VideoAdStatus has two
// rows, one that calls it with true and one with false.
template <void (canvas_handler::*Operation)(bool), bool Value>
void bind_click_with(engine::Component& controller, GameObject& o) {
  canvas_handler& c = gameplay(controller);
  o.get_component<engine::Button>()->on_click.add(c, [&c] { (c.*Operation)(Value); });
}
// The control that goes to a mission's marker is that mission's entry in the list.
template <int Mission>
void bind_go_to_mission(engine::Component& controller, GameObject& o) {
  // Mission is the zero-based index that GoToMission receives; the table instantiates it for 0 to
  // 14.
  canvas_handler& c = gameplay(controller);
  o.get_component<engine::Button>()->on_click.add(c, [&c] { c.GoToMission(Mission); });
  // This also fills a controller field, although it is an action: entry 3 of MissionListEntries
  // becomes the element whose click calls GoToMission(3). The container needs a place for each
  // index used in the table.
  c.MissionListEntries[Mission] = &o;
}
// Spraying has separate start and stop operations on the canvas_handler, so it cannot use
// bind_hold, which passes a flag to a single ControlInput operation.
void bind_spray(engine::Component& controller, GameObject& o) {
  canvas_handler& c = gameplay(controller);
  auto* hold = o.get_component<engine::HoldButton>();
  hold->on_pressed.add(c, [&c] { c.StartSprayWater(); });
  // Release must be connected as well as press; with only the first, nothing here would end the
  // spray when the button is let go.
  hold->on_released.add(c, [&c] { c.StopSprayWater(); });
}
// The hold buttons work the player's control collector.
template <void (ControlInput::*Operation)(bool)>
void bind_hold(engine::Component& controller, GameObject& o) {
  // The operations belong to ControlInput, so the subscriptions are made with that object and not
  // with the canvas_handler.
  ControlInput* controls = gameplay(controller).Controls.get();
  // With no ControlInput the button is left unconnected, as the joystick is in bind_joystick.
  if (controls == nullptr) return;
  auto* hold = o.get_component<engine::HoldButton>();
  // The pointer is captured by value, since the local variable is gone when the button is pressed.
  // Holding SpeedUpClick calls it with true here and with false on release below.
  hold->on_pressed.add(*controls, [controls] { (controls->*Operation)(true); });
  hold->on_released.add(*controls, [controls] { (controls->*Operation)(false); });
}

// The kind must match the function: click rows look up a Button, hold rows a HoldButton.
// Parentheses are part of the name and nothing here parses them, so the number in the text and the
// template argument must be kept equal by hand: "GoToMission(7)" works because its row says
// bind_go_to_mission<7>. A new mission entry needs its own row. The settings and handling rows use
// functions from their own screens' headers.
constexpr auto kActionSlots = std::to_array<ActionSlot>({
    {"Play", ActionKind::click, &bind_click<&canvas_handler::Play>},
    {"GoToGarage", ActionKind::click, &bind_click<&canvas_handler::GoToGarage>},
    {"ResetScene", ActionKind::click, &bind_click<&canvas_handler::ResetScene>},
    {"SoundSetting", ActionKind::click, &bind_click<&canvas_handler::SoundSetting>},
    {"MoreGames", ActionKind::click, &bind_click<&canvas_handler::MoreGames>},
    {"Quit", ActionKind::click, &bind_click<&canvas_handler::Quit>},
    {"Quit_Yes", ActionKind::click, &bind_click<&canvas_handler::Quit_Yes>},
    {"Home", ActionKind::click, &bind_click<&canvas_handler::Home>},
    {"LeaveMission_Yes", ActionKind::click, &bind_click<&canvas_handler::LeaveMission_Yes>},
    {"LeaveMission_No", ActionKind::click, &bind_click<&canvas_handler::LeaveMission_No>},
    {"Pause_Resume", ActionKind::click, &bind_click<&canvas_handler::Pause_Resume>},
    {"Blinker", ActionKind::click, &bind_click<&canvas_handler::Blinker>},
    {"SaveFlight", ActionKind::click, &bind_click<&canvas_handler::SaveFlight>},
    {"Next", ActionKind::click, &bind_click<&canvas_handler::Next>},
    {"Previous", ActionKind::click, &bind_click<&canvas_handler::Previous>},
    {"SelectPlane", ActionKind::click, &bind_click<&canvas_handler::SelectPlane>},
    {"UnlockNotEnoughCash", ActionKind::click, &bind_click<&canvas_handler::UnlockNotEnoughCash>},
    {"VideoAdStatus(true)", ActionKind::click, &bind_click_with<&canvas_handler::VideoAdStatus, true>},
    {"VideoAdStatus(false)", ActionKind::click, &bind_click_with<&canvas_handler::VideoAdStatus, false>},
    {"WatchVideoAdForFreeCar", ActionKind::click, &bind_click<&canvas_handler::WatchVideoAdForFreeCar>},
    {"RateUs", ActionKind::click, &bind_click<&canvas_handler::RateUs>},
    {"close_Rate_us_popup", ActionKind::click, &bind_click<&canvas_handler::close_Rate_us_popup>},
    {"SpeedUpClick", ActionKind::hold, &bind_hold<&ControlInput::SpeedUpClick>},
    {"SpeedDownClick", ActionKind::hold, &bind_hold<&ControlInput::SpeedDownClick>},
    {"LeftTurnClick", ActionKind::hold, &bind_hold<&ControlInput::LeftTurnClick>},
    {"RightTurnClick", ActionKind::hold, &bind_hold<&ControlInput::RightTurnClick>},
    {"Go", ActionKind::click, &bind_click<&canvas_handler::Go>},
    {"Abort", ActionKind::click, &bind_click<&canvas_handler::Abort>},
    {"Continue", ActionKind::click, &bind_click<&canvas_handler::Continue>},
    {"Restart_Mission", ActionKind::click, &bind_click<&canvas_handler::Restart_Mission>},
    {"OpenMissionsPanel", ActionKind::click, &bind_click<&canvas_handler::OpenMissionsPanel>},
    {"CloseMissionsPanel", ActionKind::click, &bind_click<&canvas_handler::CloseMissionsPanel>},
    {"resapwn", ActionKind::click, &bind_click<&canvas_handler::resapwn>},
    {"SprayWater", ActionKind::hold, &bind_spray},
    {"ShootMissile", ActionKind::click, &bind_click<&canvas_handler::ShootMissile>},
    {"DropObject", ActionKind::click, &bind_click<&canvas_handler::DropObject>},
    {"OpenSettings", ActionKind::click, &bind_open_settings},
    {"ChooseHandling(0)", ActionKind::click, &bind_choose_handling<HandlingStyle::classic>},
    {"ChooseHandling(1)", ActionKind::click, &bind_choose_handling<HandlingStyle::assisted>},
    {"GoToMission(0)", ActionKind::click, &bind_go_to_mission<0>},
    {"GoToMission(1)", ActionKind::click, &bind_go_to_mission<1>},
    {"GoToMission(2)", ActionKind::click, &bind_go_to_mission<2>},
    {"GoToMission(3)", ActionKind::click, &bind_go_to_mission<3>},
    {"GoToMission(4)", ActionKind::click, &bind_go_to_mission<4>},
    {"GoToMission(5)", ActionKind::click, &bind_go_to_mission<5>},
    {"GoToMission(6)", ActionKind::click, &bind_go_to_mission<6>},
    {"GoToMission(7)", ActionKind::click, &bind_go_to_mission<7>},
    {"GoToMission(8)", ActionKind::click, &bind_go_to_mission<8>},
    {"GoToMission(9)", ActionKind::click, &bind_go_to_mission<9>},
    {"GoToMission(10)", ActionKind::click, &bind_go_to_mission<10>},
    {"GoToMission(11)", ActionKind::click, &bind_go_to_mission<11>},
    {"GoToMission(12)", ActionKind::click, &bind_go_to_mission<12>},
    {"GoToMission(13)", ActionKind::click, &bind_go_to_mission<13>},
    {"GoToMission(14)", ActionKind::click, &bind_go_to_mission<14>},
});

}  // namespace

// Returns two spans, not copies. They stay valid after the call because both tables have static
// storage, and they let other files read tables that are private to this one.
ScreenBindings city_bindings() { return {kFieldSlots, kActionSlots}; }

}  // namespace content
