#pragma once
// The gameplay controller of the city scene: one component that owns every screen of the scene,
// starts flights with the chosen helicopter, publishes the player's control collector, listens
// to the helicopter's events, keeps the flight display up to date, applies the sound setting,
// hands the Escape key to the screen on top and asks for adverts at fixed moments.
//
// The class is split by topic over several source files:
//   canvas_handler.cpp          life cycle, the Escape chain
//   canvas_handler_screens.cpp  main menu reset, pause, quit, home and the question before leaving a
//                               running mission, results, minimap, light
//   canvas_handler_flight.cpp   flight start, loading pause, fuel display, altitude
//   canvas_handler_sound.cpp    sound setting and the controller's sounds
//   canvas_handler_ads.cpp      advert requests, the advert routine, store links
//   canvas_handler_garage.cpp   the garage
//   canvas_handler_prompts.cpp  tutorial and its key hints, black cover, rate prompt
//   canvas_handler_missions.cpp the mission offer, start, set-up, endings and counters
//   canvas_handler_mission_list.cpp the mission list and the mission movers' calls
//   canvas_handler_health.cpp   enemy health and water tank
//   canvas_handler_weapons.cpp  missiles and the enemy's damage
//   canvas_handler_cargo.cpp    the rope, the hook's load and the drop control
//   canvas_handler_respawn.cpp  the water fade and the respawns at the nearest start marker
//   canvas_handler_controls.cpp the bound FIRE, WATER, DROP and PAUSE keys and pad buttons
//   canvas_handler_navigation.cpp which screens the keys and the pad navigate
//   canvas_handler_recorder.cpp the pause screen's SAVE FLIGHT: the run's input saved as a script

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/vehicle_reward.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/ui/ui_widgets.h"
#include "flight/control_input.h"
#include "flight/player_settings.h"
#include "flight/helicopter_events.h"

namespace engine {
class World;
}
class Attachment;
class HelicopterController;

class canvas_handler final : public engine::Component, public HelicopterEvents, public VehicleReward {
 public:
  using ObjectRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;
  using ImageRef = engine::Ref<engine::Image>;

  /// Start markers the scene may hold (the size of `Dist`).
  static constexpr int kMaxMissions = 15;
  /// Fires to put out in a fire-fighting mission.
  static constexpr int kFiresPerMission = 10;

  // ---- Fields, in the scene's order ----
  /// The player's helicopter; absent before the first flight.
  ObjectRef Player;
  /// Flyable helicopter templates, indexed by "CurrentPlayerNo".
  std::vector<engine::Template> Player_to_creat;
  /// Garage display helicopters, same index.
  std::vector<ObjectRef> DummyPlayers;
  /// One environment template per mission.
  std::vector<engine::Template> mission_environment;
  /// One start marker per mission, at most kMaxMissions.
  std::vector<ObjectRef> M_Assign_obj;
  /// The tutorial's message box (child 0 carries its text) and its four control highlights.
  std::vector<ObjectRef> TutorialObjects;
  std::vector<std::string> Mission_description_string;
  /// Spawn marker, moved to the spawn point before each spawn.
  ObjectRef position_to_creat;
  ObjectRef Rate_us_popup_panel;
  /// Mission offer panel; its first three children are switched one by one.
  ObjectRef mission_Assign_panel;
  ObjectRef M_failed_Panel;
  ObjectRef M_complete_Panel;
  /// Mission counter: child 0 holds the title text, child 1 the value text.
  ObjectRef Counter;
  /// Crash cover with the respawn control.
  ObjectRef RespawnAfterCrash;
  engine::Template Missile;
  /// Enemy health bar; child 1 holds the fill image.
  ObjectRef HealthCounter;
  /// Child 0 carries the minimap widget, child 1 the canvas that draws it.
  ObjectRef MiniMap;
  /// The player's control collector (keys, joystick `STC`, the six hold-button flags); published
  /// at creation as the input every flight model reads.
  engine::Ref<ControlInput> Controls;
  /// Index of the mission on offer or running.
  int mission_no = 0;
  /// Fires still to put out.
  int FireCounter = 0;
  /// The flight display.
  ObjectRef GamePlay;
  ObjectRef MainMenuPanel;
  /// The garage screen.
  ObjectRef VehicleSelectionPanel;
  ObjectRef Pause_Panel;
  ObjectRef blackScreen;
  ObjectRef Quit_Panel;
  /// Cover shown around an interstitial.
  ObjectRef loading_advert_panel;
  ObjectRef LoadingPanel;
  ObjectRef FireBtn;
  ObjectRef DropBtn;
  ObjectRef WaterBtn;
  ObjectRef Missions_Panel;
  ObjectRef MissionsBtn;
  /// Reward-video panel of the garage.
  ObjectRef VideoAdPanel;
  /// Indicator of the helicopter's light.
  ObjectRef LightOn;
  engine::Template RopePrefab;
  /// Shown while sound is on.
  ObjectRef SoundOn;
  /// Garage scenery; carries a path follower and a mover flagged as the garage's.
  ObjectRef GarageObj;
  ObjectRef LockBtn;
  ObjectRef Selectbtn;
  /// Garage message line; carries a text animation.
  ObjectRef GarageText;
  ObjectRef FuelBar1;
  ObjectRef FuelBar2;
  ObjectRef VideoAdBtn;
  /// Common parent of the start markers' display.
  ObjectRef M_Assign_Parent;
  engine::AudioClipRef btn_click;
  engine::AudioClipRef Mcom;
  engine::AudioClipRef Mfail;
  engine::AudioClipRef Massign;
  engine::AudioClipRef SmallHit;
  engine::AudioClipRef HeliCrash;
  engine::AudioClipRef Beep;
  TextRef AltitudeText;
  TextRef mission_no_text;
  TextRef Mission_des_text;
  /// Reward line of the completed panel.
  TextRef cash_on_MC;
  /// Cash label of the flight display.
  TextRef TotalCash;
  TextRef TotalCashIncarSelection;
  /// Cash label of the in-game main menu.
  TextRef TotalCashInMenu;
  /// The garage's name of the helicopter on display, and what it takes to unlock it.
  TextRef HeliNameText;
  TextRef UnlockText;
  TextRef VideosWatched;
  TextRef VideosToWatch;
  /// Distances to the start markers during a respawn.
  std::array<float, kMaxMissions> Dist{};
  /// Main camera rig: carries the audio source and the follow camera; its first child is the
  /// flight view.
  ObjectRef MainCamera;
  /// Index of the display shown in the garage.
  int TempForHanger = 0;
  /// Fuel gauge.
  ImageRef fill_Image;
  ImageRef AltitudeFillImg;
  ImageRef VideosFillImg;
  /// Last altitude measured.
  float Altitude = 0.0F;
  /// The rope of a cargo mission.
  ObjectRef Rope;
  /// Plays every sound of the controller; taken from MainCamera at start.
  engine::Ref<engine::AudioSource> Source;
  /// Start marker position the new helicopter turns to.
  engine::Vec3 lookatastart{0.0F};
  /// The live mission environment.
  ObjectRef CurrentMission;
  /// True while a mission runs. One per controller, so worlds never share it.
  bool mission_continue = false;
  /// Flight model of `Player`.
  engine::Ref<HelicopterController> helicopterController;
  /// Start marker chosen by the last respawn.
  ObjectRef PostionToRespawn;
  int CheckPointCounter = 0;
  /// The running mission's enemy or lead helicopter.
  ObjectRef AIHeliCopter;
  float DistanceCounter = 0.0F;
  bool StartCalculateDistance = false;
  float MaxDistance = 200.0F;
  /// Scheme and host the store links open on.
  std::string StoreHost = "https://play.google.com";
  /// The flight display's pause control and the pause screen's resume control, which the bound
  /// PAUSE key and pad button stand in for.
  ObjectRef PauseBtn;
  ObjectRef ResumeBtn;
  /// The question before MAIN MENU or RESTART ends a running mission (YES / NO), and its line
  /// saying which of the two asked.
  ObjectRef LeaveMission_Panel;
  TextRef LeaveMission_text;
  /// The mission list's entry of each mission, by index (the control that goes to its marker);
  /// child 0 of an entry shows the mission's kind, child 1 whether it was completed.
  std::array<ObjectRef, kMaxMissions> MissionListEntries;

  /// The controller of this world's scene, or null when it has none.
  [[nodiscard]] static canvas_handler* instance(const engine::World& world);

  // ---- Life cycle ----
  void awake() override;
  void start() override;
  void update() override;
  /// After the timers and routines: the running tutorial steps aside for a screen that takes over,
  /// and the keys and the pad navigate the screens that show.
  void late_update() override;

  // ---- What the helicopter asks ----
  [[nodiscard]] bool mission_running() const override { return mission_continue; }
  [[nodiscard]] int current_mission() const override { return mission_no; }

  // ---- Screens ----
  /// Back to the in-game main menu.
  void ResetScene();
  void Pause_Resume();
  void Quit();
  void Quit_Yes();
  /// To the scene at build index 0; while a mission runs, only after a YES.
  void Home();
  /// The question's answers: YES does what asked, NO goes back to the screen that asked.
  void LeaveMission_Yes();
  void LeaveMission_No();
  /// Leaves a mission result panel for free flight.
  void Continue();
  void ResetCar();
  void ShowMiniMap();
  void HideMiniMap();
  /// Toggles the helicopter's light and its indicator.
  void Blinker();
  /// Writes the run's input so far as a script under the data folder's "flights" (the pause
  /// screen's SAVE FLIGHT); says on screen whether it worked.
  void SaveFlight();

  // ---- Flight ----
  /// Starts a flight with the chosen helicopter behind the start marker of the last mission.
  void Play();
  /// Ends the loading pause of a flight.
  void LoadingOff();
  void StartTimer();
  void Timer_Start();
  void CalculateAltitude();

  // ---- Sound ----
  /// Applies "AudioVolume" to the global volume and the indicator.
  void Sound();
  void SoundSetting();
  void Beep_sound();
  void Mission_complete_sound() override;
  void Mission_Failed_sound() override;
  void Mission_Assign_sound() override;
  void SmallHit_sound() override;
  void HeliCrash_sound() override;

  // ---- Adverts and store links ----
  /// Requests a new interstitial and a new hidden banner.
  void LoadInterstitial();
  void show_admob();
  /// The advert cover with an interstitial on top of it.
  engine::Routine wait_advert();
  /// While an interstitial or reward video covers the screen the game stands still and muted, as
  /// under the pause screen, and Escape or Back closes the ad; when it has gone, time and sound
  /// are as they were before it. Returns whether an ad covers the screen this frame.
  bool ad_cover_step();
  void MoreGames();

  // ---- Garage ----
  void GoToGarage();
  void Next();
  void Previous();
  void SelectPlane();
  void UnlockNotEnoughCash();
  void VideoAdStatus(bool Status);
  void CashAfterVideoAd();
  void WatchVideoAdForFreeCar();
  /// A reward video earned the helicopter reward.
  void RewardForCar() override;
  /// Shows `Message` in the garage message line for 3 seconds.
  void ShowMessageInGarage(const std::string& Message);
  void Offtext();

  // ---- Tutorial, black cover, rate prompt ----
  void TutorialPlay();
  /// Four instructions, 3 seconds of game time each.
  engine::Routine TutorialSteps();
  void Black_screen_off();
  /// Counts a mission completion towards the rate prompt, or shows the prompt.
  void Rate_us_popup();
  void close_Rate_us_popup();
  void RateUs();

  // ---- Missions ----
  /// Offers mission `i` (zero-based): its description, then its start control after 6 seconds.
  void Mission_Assign_panel(int i) override;
  void Mission_description(int i);
  void Go_btn_on();
  /// Starts the offered mission after a second.
  void Go();
  void GO_later();
  /// Declines the offer.
  void Abort();
  /// Creates the mission's environment and switches on what its kind needs.
  void Mission_Environment_Active();
  void ActiveInMissionCounter(const std::string& title);
  void InMissionCheckPointCounter() override;
  void InMissionDistanceCounter();
  void DeActiveInMissionCounter();
  /// Ends the running mission in success; later endings of the same mission are ignored.
  void Mission_Completed_Fn() override;
  /// Ends the running mission in failure; later endings of the same mission are ignored.
  void Mission_Failed_Fn() override;
  /// Leaves a result panel as Continue does; while a mission runs, only after a YES.
  void Restart_Mission();
  /// Shows the mission list, each entry with its kind and whether it was completed.
  void OpenMissionsPanel();
  void CloseMissionsPanel();
  /// Moves the helicopter behind start marker `no` under the loading cover.
  void GoToMission(int no);
  void DummyLoadingOff();
  /// The running mission's mover starts along its path.
  void StartAIMoving() override;
  /// The enemy's weapon (its child 2) shows.
  void StartAIFire();
  /// Shows the drop zone and end point of a cargo mission (children 0 and 1).
  void EndPointActiveFoM6M7();
  /// Missions the scene offers: one start marker and one environment each.
  [[nodiscard]] int mission_count() const override;
  void ShowDropBtn() override;
  void ShowRespawnAfterCrash() override;

  // ---- Weapons and enemy health ----
  /// Launches a missile from the flying helicopter's missile spot.
  void ShootMissile();
  /// A missile struck the enemy: its health bar goes down, it opens fire below 0.4 and falls
  /// once the bar is spent.
  void HealthDamageProcess(float Damage) override;

  // ---- Cargo ----
  /// The rope hangs straight.
  void ResetRopeRotation();
  /// The drop control: lets the load on the hook go.
  void DropObject();
  /// Removes the rope and hides the drop control.
  void resetRope();
  /// The hook of the rope, or null without one.
  [[nodiscard]] Attachment* hook() const;

  // ---- Health and water ----
  void ResetHealth();
  void ResetWater();
  void StartSprayWater();
  void StopSprayWater();

  // ---- Water and respawn ----
  /// The helicopter touched water: engine off, the fade, the respawn.
  void DroppedIntoWater() override;
  /// One second of black, the respawn, 1.5 more seconds of black.
  engine::Routine Fade_In_Out();
  /// Moves the helicopter 25 units behind the nearest start marker, facing it.
  void ReSpawnAfterWater();
  /// The respawn control of the crash cover.
  void resapwn();

 private:
  /// What waits for the question's YES.
  enum class LeaveChoice : std::uint8_t { home, restart };
  /// While a mission runs, shows the question for `choice` and returns true.
  bool ask_before_leaving(LeaveChoice choice);
  void go_home();
  void escape_chain();
  /// FIRE, DROP and PAUSE on their press, WATER while held, each only while its control could be
  /// pressed.
  void bound_controls();
  void bound_water();
  [[nodiscard]] bool bound_press(BoundAction action) const;
  [[nodiscard]] bool can_press(const ObjectRef& control) const;
  /// Hangs a new rope from the helicopter's anchor, raised until it straightens 15 s later.
  void attach_rope();
  /// Destroys the player's helicopter and its wreck.
  void remove_player();
  /// Puts the spawn marker behind the start marker of the last mission played.
  void place_spawn_marker();
  /// Creates the chosen helicopter at the spawn marker.
  void spawn_player();
  void click_sound();
  void play_sound(const engine::AudioClipRef& clip, float volume);
  /// The store page at `path` with the query id=`id` on StoreHost.
  void open_store_page(std::string_view path, std::string_view id);
  /// The display of helicopter `index`, or null when there is none.
  [[nodiscard]] engine::GameObject* display(int index) const;
  void show_display(int index);
  /// The start marker at `index`; a stored index without one falls back to marker 0.
  [[nodiscard]] engine::GameObject* start_marker(int index) const;
  /// The flyable template at `index`; a stored index without one falls back to template 0.
  [[nodiscard]] const engine::Template* helicopter_template(int index) const;
  void show_start_markers(bool shown);
  void set_garage_flag(bool garage);
  /// Moves the helicopter behind `marker`, facing it.
  void place_behind(engine::GameObject& marker);
  /// The reset both endings share: counters off, markers back, controls released.
  void end_mission();
  /// Hides what the ended mission's kind showed.
  void reset_mission_kind();
  /// After an ending, the advert routine when an interstitial is ready.
  void advert_after_ending();
  void set_follow_camera(bool on);
  /// Fills the mission list's entries: kind, and done or not.
  void show_mission_list_entries();

  /// The running tutorial hides while a screen covers it.
  void tutorial_step_aside();
  /// Keeps `pad_in_use_` on the device used last.
  void note_input_device();
  /// Beneath the step's text while its on-screen control is unseen: the keys, or the pad buttons
  /// once a pad is in use, that do what it asks, from the player's bindings.
  void show_tutorial_hint();
  /// Focus navigation on while a screen other than the flight view shows.
  void update_navigation();
  [[nodiscard]] bool menu_screen_shown() const;

  /// A screen that takes over the view (pause, quit, a dialog) is showing.
  [[nodiscard]] bool tutorial_covered() const;

  /// The player's body drag as the template authored it; the respawn restores it.
  float player_drag_ = 0.0F;
  /// Time scale and global volume from before the full-screen ad on screen; empty without one.
  struct BeforeAdCover {
    float time_scale = 1.0F;
    float volume = 1.0F;
  };
  std::optional<BeforeAdCover> before_ad_cover_;
  /// The spray runs on the bound WATER key or button, until it is let go.
  bool bound_spray_ = false;
  /// Between TutorialPlay and the routine's last step.
  bool tutorial_running_ = false;
  /// The tutorial step on screen, 1 ... 4; 0 outside the tutorial.
  std::size_t tutorial_step_ = 0;
  /// The pad was used after the keys (a pad button, or a stick pushed half-way).
  bool pad_in_use_ = false;
  LeaveChoice leave_choice_ = LeaveChoice::home;
};
