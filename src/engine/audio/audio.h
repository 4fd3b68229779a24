#pragma once
// Audio state of one world: clips, the global volume, the live audio sources and the backend
// that plays them. Headless runs use the null backend: nothing is heard, but every source keeps
// its state (playing, position, one-shots) exactly as in a window.
//
// Playback runs on the unscaled clock, as sound does: pausing the game (time scale 0) does not
// stop a sound; the game mutes through the global volume instead.
//
// Every source belongs to a group (effects or engine) with a volume of its own, so the player can
// turn the engine down without losing the cues. A source is heard at
// global volume x its group's volume x its own volume (x a one-shot's scale).
//
// A spatial source sounds from where its object stands, to the listener (an AudioListener on the
// camera): quieter with distance by the inverse-distance model, shifted in pitch by the Doppler
// effect of both velocities, and panned between the ears. A source that is not spatial (menus,
// cues) plays flat, as if inside the listener's head.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class AudioSource;
class Signal;

/// Sources mixed together under one volume.
enum class AudioGroup : std::uint8_t { effects, engine, count };
inline constexpr std::size_t kAudioGroupCount = static_cast<std::size_t>(AudioGroup::count);

/// A sound. Sample data is optional: a clip with only a name and a duration plays silently
/// headless and is enough for the state to run.
struct AudioClip {
  std::string name;
  /// Seconds at pitch 1.
  float duration = 0.0F;
  int sample_rate = 0;
  int channels = 1;
  /// Interleaved samples in -1 ... 1.
  std::vector<float> samples;
  /// Makes the samples of a clip that carries none, when a backend first plays it
  /// (`make_synthesized_clip`, `clip_samples`).
  std::function<void(Signal&)> recipe;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

/// A clip of `duration` seconds without samples.
[[nodiscard]] AudioClipRef make_clip(std::string name, float duration);
/// A clip over samples; its duration follows from their count. Null for a rate or channel count
/// below 1.
[[nodiscard]] AudioClipRef make_clip(std::string name, int sample_rate, int channels, std::vector<float> samples);

/// What plays the sound. Calls come as the game makes them; per-frame values (volume, pitch, mute)
/// the backend reads from `AudioSystem::sources()` when it updates.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const AudioSource& source) = 0;
  virtual void stop(const AudioSource& source) = 0;
  /// Called once the one-shot is recorded in `source.one_shots()` (where its shared handle is).
  virtual void play_one_shot(const AudioSource& source, const AudioClip& clip, float volume_scale) = 0;
  /// The source is going away; drop whatever belongs to it.
  virtual void remove(const AudioSource& source) = 0;
};

/// Where the world is heard from: a pose and a velocity, in world space.
struct AudioListenerState {
  Vec3 position{0.0F};
  Vec3 velocity{0.0F};
  Vec3 forward{0.0F, 0.0F, 1.0F};
  Vec3 up{0.0F, 1.0F, 0.0F};
};

/// How far a spatial source carries: full volume up to `reference` units, then
/// reference / (reference + rolloff x (distance - reference)), distance held at `max` beyond it.
/// The same law OpenAL plays by as its clamped inverse-distance model.
struct AudioDistance {
  float reference = 15.0F;
  float max = 600.0F;
  float rolloff = 1.0F;
  [[nodiscard]] float attenuation(float distance) const;
};

/// Metres per second sound travels at, for the Doppler shift.
inline constexpr float kSpeedOfSound = 343.3F;

/// Plays nothing.
class NullAudioBackend final : public AudioBackend {
 public:
  void play(const AudioSource& /*source*/) override {}
  void stop(const AudioSource& /*source*/) override {}
  void play_one_shot(const AudioSource& /*source*/, const AudioClip& /*clip*/, float /*volume_scale*/) override {}
  void remove(const AudioSource& /*source*/) override {}
};

class AudioSystem {
 public:
  AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

  /// The global volume, 0 ... 1, applied on top of every source.
  [[nodiscard]] float volume() const { return volume_; }
  /// Clamped to 0 ... 1; a value that is not a number is ignored.
  void set_volume(float v);

  /// A group's volume, 0 ... 1 (1 until set).
  [[nodiscard]] float group_volume(AudioGroup group) const { return groups_[static_cast<std::size_t>(group)]; }
  /// Clamped to 0 ... 1; a value that is not a number is ignored.
  void set_group_volume(AudioGroup group, float v);
  /// What `source` is heard at before any one-shot scale: global x group x its own volume.
  [[nodiscard]] float gain(const AudioSource& source) const;
  /// `gain` after the distance to the listener, for a spatial source; `gain` for a flat one.
  [[nodiscard]] float heard_gain(const AudioSource& source) const;
  /// The pitch factor the Doppler effect gives `source` at the listener (1 for a flat source or
  /// when nothing moves along the line between them).
  [[nodiscard]] float doppler_factor(const AudioSource& source) const;

  [[nodiscard]] const AudioListenerState& listener() const { return listener_; }
  void set_listener(const AudioListenerState& state) { listener_ = state; }

  /// Every source that has woken (its object was active once) and is not destroyed, in the order
  /// they woke; active or not.
  [[nodiscard]] const std::vector<AudioSource*>& sources() const { return sources_; }

  /// Replaces the backend; null restores the null backend. The new backend hears every main clip
  /// playing now, so a scene's sounds started while it loaded, before a window opened, are heard.
  void set_backend(std::unique_ptr<AudioBackend> backend);
  [[nodiscard]] AudioBackend& backend() const { return *backend_; }

 private:
  friend class AudioSource;
  void add(AudioSource& source) { sources_.push_back(&source); }
  void remove(AudioSource& source);

  float volume_ = 1.0F;
  std::array<float, kAudioGroupCount> groups_{1.0F, 1.0F};
  std::vector<AudioSource*> sources_;
  AudioListenerState listener_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
