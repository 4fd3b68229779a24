#pragma once
// An audio backend that plays nothing and writes down every sound the game starts: the clip, the
// object its source sits on, whether it is heard from a place (and where), the pitch and the
// unscaled time. Install it with `record_sounds`; the record outlives the backend.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace support {

struct PlayedSound {
  std::string clip;
  std::string object;
  bool one_shot = false;
  bool spatial = false;
  engine::Vec3 position{0.0F};
  float pitch = 1.0F;
  float volume = 1.0F;
  double time = 0.0;
};

class RecordedSounds {
 public:
  std::vector<PlayedSound> played;

  /// The sounds of clip `clip`, in the order they started.
  [[nodiscard]] std::vector<PlayedSound> of(std::string_view clip) const {
    std::vector<PlayedSound> out;
    std::ranges::copy_if(played, std::back_inserter(out), [clip](const PlayedSound& p) { return p.clip == clip; });
    return out;
  }
  [[nodiscard]] std::size_t count(std::string_view clip) const { return of(clip).size(); }
  void clear() { played.clear(); }
};

class RecordingAudioBackend final : public engine::AudioBackend {
 public:
  explicit RecordingAudioBackend(std::shared_ptr<RecordedSounds> record) : record_(std::move(record)) {}

  void play(const engine::AudioSource& source) override {
    if (source.clip()) add(source, source.clip()->name, false, 1.0F);
  }
  void stop(const engine::AudioSource& /*source*/) override {}
  void play_one_shot(const engine::AudioSource& source, const engine::AudioClip& clip, float volume_scale) override {
    add(source, clip.name, true, volume_scale);
  }
  void remove(const engine::AudioSource& /*source*/) override {}

 private:
  void add(const engine::AudioSource& source, const std::string& clip, bool one_shot, float volume) {
    record_->played.push_back({clip, source.game_object().name(), one_shot, source.spatial, source.position(),
                               source.pitch(), volume, source.world().time().unscaled_time()});
  }

  std::shared_ptr<RecordedSounds> record_;
};

/// Puts a recording backend under `world`'s audio; what it records is read through the result.
inline std::shared_ptr<RecordedSounds> record_sounds(engine::World& world) {
  auto record = std::make_shared<RecordedSounds>();
  world.audio().set_backend(std::make_unique<RecordingAudioBackend>(record));
  return record;
}

}  // namespace support
