#pragma once
// The fullscreen setting is the window mode, the one road to it: the window's fullscreen key
// flips the setting, and every change of the setting (the key, the settings screen, a reset) is
// asked of the application, so the settings screen shows the mode the window is in and the next
// run opens in it.

namespace engine {
class World;
}
class PlayerSettings;

/// Ties `settings` to the window mode of `world`'s application for as long as the world lives.
void follow_window_mode(engine::World& world, PlayerSettings& settings);
