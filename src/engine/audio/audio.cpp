/*
 * Builds clips, keeps the volumes within range, and works out how loud and at what pitch shift a
 * source reaches the listener. The gains multiply up in stages: gain() joins the three volumes,
 * and heard_gain() adds distance for spatial sources.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClipRef make_clip(std::string name, float duration) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // With 0 as the first argument, a duration that is not a number also becomes 0, as a negative
  // one does.
  clip->duration = std::max(0.0F, duration);
  return clip;
}

AudioClipRef make_clip(std::string name, int sample_rate, int channels, std::vector<float> samples) {
  if (sample_rate < 1 || channels < 1) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sample_rate = sample_rate;
  clip->channels = channels;
  // Counted before the samples are moved away; an incomplete last frame is dropped. 88200 samples
  // in 2 channels at 44100 give 44100 frames, so 1 second.
  const auto frames = samples.size() / static_cast<std::size_t>(channels);
  clip->duration = static_cast<float>(static_cast<double>(frames) / sample_rate);
  clip->samples = std::move(samples);
  return clip;
}

void AudioSystem::set_volume(float v) {
  // A clamp lets such a value through, and it would then spoil every gain.
  if (std::isnan(v)) return;
  volume_ = std::clamp(v, 0.0F, 1.0F);
}

void AudioSystem::set_group_volume(AudioGroup group, float v) {
  if (std::isnan(v)) return;
  groups_[static_cast<std::size_t>(group)] = std::clamp(v, 0.0F, 1.0F);
}

float AudioSystem::gain(const AudioSource& source) const {
  return volume_ * group_volume(source.group) * source.effective_volume();
}

float AudioDistance::attenuation(float distance) const {
  if (reference <= 0.0F) return 1.0F;
  // The inner max keeps the clamp's bounds in order when max is below reference. With the
  // defaults, distance 30 gives 15 / 30 = 0.5, and from 600 on it stays at 0.025.
  const float d = std::clamp(distance, reference, std::max(reference, max));
  return reference / (reference + rolloff * (d - reference));
}

float AudioSystem::heard_gain(const AudioSource& source) const {
  if (!source.spatial) return gain(source);
  return gain(source) * source.distance.attenuation(glm::distance(source.position(), listener_.position));
}

// OpenAL's law: the speeds of listener and source along the line from source to listener, each
// held below the speed of sound.
float AudioSystem::doppler_factor(const AudioSource& source) const {
  if (!source.spatial) return 1.0F;
  const Vec3 line = listener_.position - source.position();
  const float length = glm::length(line);
  if (length <= 0.0F) return 1.0F;
  const Vec3 to_listener = line / length;
  const float limit = kSpeedOfSound * 0.999F;
  const float listener_speed = std::min(glm::dot(listener_.velocity, to_listener), limit);
  const float source_speed = std::min(glm::dot(source.velocity(), to_listener), limit);
  // Speeds count as positive along the line towards the listener. A source approaching a still
  // listener at 34.33 gives 343.3 / 308.97, about 1.11; the limit keeps the divisor above zero.
  return (kSpeedOfSound - listener_speed) / (kSpeedOfSound - source_speed);
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  for (const AudioSource* source : sources_) {
    if (source->is_playing()) backend_->play(*source);
  }
}

void AudioSystem::remove(AudioSource& source) { std::erase(sources_, &source); }

}  // namespace engine
