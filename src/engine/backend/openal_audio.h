#pragma once
// Sound through OpenAL Soft. Each AudioSource gets one OpenAL source for its main clip; one-shots
// share a small pool of voices, so many overlapping shots cost a fixed number of sources. Clip
// samples go to OpenAL buffers once and are kept while this backend lives.
//
// Spatial sources play at their positions and velocities around the listener with OpenAL's clamped
// inverse-distance model and its Doppler shift; the engine's world (x right, y up, z forward) is
// handed over with z turned round, as OpenAL looks down -z. Flat sources stay at the listener.
//
// A one-shot is heard at the louder of its gain when it was played and its gain now over its first
// kPlayedHold seconds, so the click of a button that turns the sound off is heard before the
// silence, and the click of one that turns it back on is heard at once.
//
// A looping clip fades in when it starts and out when it stops or pauses (kLoopFade), so an engine
// never starts with a pop or stops dead; other clips start and stop at once.
//
// Without a sound card the backend opens OpenAL Soft's null output (no sound, same timing); when
// even that is missing it stays silent. Either way it logs one line and never fails.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio.h"

namespace engine {
class AudioSource;
class Log;
}  // namespace engine

namespace engine::backend {

class OpenAlAudio final : public AudioBackend {
 public:
  /// Voices that one-shots share; the oldest gives way when all are busy.
  static constexpr std::size_t kOneShotVoices = 24;
  /// Seconds a looping clip takes to fade in or out.
  static constexpr float kLoopFade = 0.12F;
  /// Seconds a one-shot keeps the gain it was played at, if that is the louder.
  static constexpr float kPlayedHold = 0.05F;

  /// Opens `device` (null: the system's default) or else the null device. `log` must outlive this.
  explicit OpenAlAudio(Log& log, const char* device = nullptr);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  void play(const AudioSource& source) override;
  void stop(const AudioSource& source) override;
  void play_one_shot(const AudioSource& source, const AudioClip& clip, float volume_scale) override;
  void remove(const AudioSource& source) override;

  /// Once per frame, at its end: the listener; each source's gain (global, group and own volume),
  /// pitch, mute, looping and place; then starts what the frame played, so every sound starts at
  /// the volumes the frame ended with. `dt` (real seconds since the last update) moves the loops'
  /// fades and the one-shots' hold; 0 puts every fade and hold at its end at once.
  void update(const AudioSystem& system, float dt = 0.0F);

  /// True when an output device (possibly the null one) is open.
  [[nodiscard]] bool has_device() const { return context_ != nullptr; }
  /// Voices playing now: main clips and one-shots.
  [[nodiscard]] int playing_voices() const;
  /// The gain (global and group volumes included) of each one-shot voice playing now.
  [[nodiscard]] std::vector<float> one_shot_gains() const;
  /// The gain OpenAL plays `source`'s main clip at now (fade included); 0 if it has none.
  [[nodiscard]] float main_gain(const AudioSource& source) const;
  /// OpenAL errors seen so far (each is logged once as it happens).
  [[nodiscard]] int error_count() const { return errors_; }

 private:
  struct Voice {
    ALuint id = 0;
    const AudioSource* owner = nullptr;
    float volume_scale = 1.0F;
    /// Its gain when it was played and the seconds it keeps it (kPlayedHold).
    float played_gain = 0.0F;
    float hold = 0.0F;
    /// Played this frame; starts in `update`.
    bool waiting = false;
  };

  /// A source's main clip on OpenAL: its voice, where its fade stands (0 ... 1) and the last pitch
  /// it played at (kept while it fades out at pitch 0).
  struct Main {
    ALuint id = 0;
    float fade = 0.0F;
    float pitch = 1.0F;
  };

  bool open_device(const char* name);
  void update_main(const AudioSystem& system, const AudioSource& source, Main& main, float dt);
  static void place(ALuint id, const AudioSource& source);
  static void hear_from(const AudioListenerState& listener);
  /// The OpenAL buffer for a clip (its own samples, or those its recipe makes); 0 if
  /// the clip has nothing to play.
  ALuint buffer_for(const AudioClipRef& clip);
  Main& main_voice(const AudioSource& source);
  Voice& free_one_shot_voice();
  /// A one-shot voice's gain, pitch and place from its source.
  static void apply(const AudioSystem& system, const Voice& voice, const AudioSource& source);
  void check(const char* what);

  Log& log_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  // Clips stay referenced here so a buffer's clip address cannot be reused by another clip.
  std::map<const AudioClip*, std::pair<AudioClipRef, ALuint>> buffers_;
  std::map<const AudioSource*, Main> mains_;
  std::vector<Voice> one_shots_;
  std::size_t next_one_shot_ = 0;
  int errors_ = 0;
};

}  // namespace engine::backend
