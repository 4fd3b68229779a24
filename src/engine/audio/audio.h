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

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

  /// Every source that has woken (its object was active once) and is not destroyed, in the order
  /// they woke; active or not.
  [[nodiscard]] const std::vector<AudioSource*>& sources() const { return sources_; }

  /// Replaces the backend; null restores the null backend.
  void set_backend(std::unique_ptr<AudioBackend> backend);
  [[nodiscard]] AudioBackend& backend() const { return *backend_; }

 private:
  friend class AudioSource;
  void add(AudioSource& source) { sources_.push_back(&source); }
  void remove(AudioSource& source);

  float volume_ = 1.0F;
  std::array<float, kAudioGroupCount> groups_{1.0F, 1.0F};
  std::vector<AudioSource*> sources_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
