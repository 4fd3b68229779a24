#pragma once
// A component that plays clips: one main clip (play / stop, optionally looping) and any number of
// overlapping one-shots. Its state runs headless; the backend turns it into sound.
//
// Position and end of a non-looping clip follow the unscaled clock and the pitch: at pitch 2 a
// 1-second clip ends after 0.5 s; at pitch 0 it stands still. The source is stopped when it is
// disabled or its object deactivated; with play_on_awake set it starts again each time it is
// enabled. Playing on a source that is not active and enabled is refused with a log line.
//
// A spatial source is heard from its object's position, with the velocity its object moved at
// over the last frame (for the Doppler shift) and the distance law of `distance`.

#include <cstdint>
#include <deque>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace engine {

/// A one-shot as the game asked for it.
struct OneShot {
  AudioClipRef clip;
  float volume_scale = 1.0F;
  /// Unscaled seconds since the world started, and the frame number.
  double time = 0.0;
  std::uint64_t frame = 0;
};

class AudioSource final : public Component {
 public:
  /// The most recent one-shots kept for reading back; older ones are dropped.
  static constexpr std::size_t kOneShotHistory = 256;

  AudioSource() = default;
  explicit AudioSource(AudioClipRef clip) : clip_(std::move(clip)) {}

  [[nodiscard]] const AudioClipRef& clip() const { return clip_; }
  /// Changing the clip stops the one that plays.
  void set_clip(AudioClipRef clip);
  /// 0 ... 1 (clamped; not-a-number reads 0).
  [[nodiscard]] float volume() const { return volume_; }
  void set_volume(float v);
  /// Playback speed and pitch; 1 is as recorded. Negative values count as their magnitude; a
  /// value that is not finite is ignored.
  [[nodiscard]] float pitch() const { return pitch_; }
  void set_pitch(float p);
  [[nodiscard]] bool loop() const { return loop_; }
  /// Turning looping off while the clip plays lets the current round finish.
  void set_loop(bool on);
  bool play_on_awake = false;
  /// Silences the source without stopping it.
  bool mute = false;
  /// Whose volume applies on top of its own (AudioSystem::group_volume).
  AudioGroup group = AudioGroup::effects;
  /// Heard from where it stands (true) or flat, inside the listener's head (false).
  bool spatial = false;
  AudioDistance distance;

  /// Its object's world position.
  [[nodiscard]] Vec3 position() const;
  /// World units per second its object moved over the last frame (0 on its first frame, while the
  /// game is paused and for a flat source).
  [[nodiscard]] Vec3 velocity() const { return velocity_; }

  /// Starts the clip from its beginning (again, if it plays). Nothing without a clip.
  void play();
  void stop();
  /// True while the clip plays: always when looping, until its end otherwise.
  [[nodiscard]] bool is_playing() const;
  /// Seconds into the clip (wrapped for a looping clip); 0 when stopped.
  [[nodiscard]] double playback_time() const;

  /// Plays `clip` once over whatever plays, at volume × `volume_scale`.
  void play_one_shot(const AudioClipRef& clip, float volume_scale = 1.0F);
  [[nodiscard]] const std::deque<OneShot>& one_shots() const { return one_shots_; }
  void clear_one_shots() { one_shots_.clear(); }

  /// The source's own volume after muting, before the global and group volumes.
  [[nodiscard]] float effective_volume() const { return mute ? 0.0F : volume_; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void late_update() override;

 private:
  [[nodiscard]] double now() const;
  /// Clip seconds played by unscaled time `t`, not wrapped.
  [[nodiscard]] double position_at(double t) const;
  /// Moves the playback mark to now, so the pitch or looping can change from here on.
  void fold_position(double position);
  [[nodiscard]] bool can_play(const char* what) const;

  AudioClipRef clip_;
  float volume_ = 1.0F;
  float pitch_ = 1.0F;
  bool loop_ = false;
  bool playing_ = false;
  double position_ = 0.0;
  double since_ = 0.0;
  std::deque<OneShot> one_shots_;
  Vec3 velocity_{0.0F};
  Vec3 last_position_{0.0F};
  bool tracked_ = false;
};

}  // namespace engine
