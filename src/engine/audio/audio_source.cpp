/*
 * Keeps playback as clock arithmetic: a position, the time it was taken, and the pitch since then,
 * so nothing advances per frame. Starting, stopping and one-shots are passed on to the backend,
 * while is_playing() and playback_time() are worked out on demand. Waking registers the source
 * with the audio system, and destruction takes it out.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::set_clip(AudioClipRef clip) {
  // Stopped first, because a playing source reads its clip's duration and the new clip may be
  // null.
  stop();
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float v) { volume_ = std::isnan(v) ? 0.0F : std::clamp(v, 0.0F, 1.0F); }

void AudioSource::set_pitch(float p) {
  if (!std::isfinite(p)) return;
  // Banks the progress made at the old pitch. After 2 seconds at pitch 1, a change to 2 continues
  // from 2; without this it would jump to 4.
  if (playing_) fold_position(position_at(now()));
  pitch_ = p;
}

void AudioSource::set_loop(bool on) {
  // A clip that ran out stays over; it does not come back by looping.
  if (!is_playing()) playing_ = false;
  // A looping position grows past the duration. Folding it into the current pass lets a 1 second
  // clip at 3.4 go on from 0.4 instead of ending at once.
  if (playing_ && loop_ && !on) fold_position(playback_time());
  loop_ = on;
}

void AudioSource::play() {
  if (!clip_ || !can_play("play")) return;
  playing_ = true;
  fold_position(0.0);
  world().audio().backend().play(*this);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  position_ = 0.0;
  world().audio().backend().stop(*this);
}

// The flag stays set after a clip runs out, so the end is found by comparing position with
// duration.
bool AudioSource::is_playing() const {
  if (!playing_) return false;
  return loop_ || position_at(now()) < clip_->duration;
}

double AudioSource::playback_time() const {
  if (!is_playing()) return 0.0;
  const double position = position_at(now());
  return loop_ && clip_->duration > 0.0F ? std::fmod(position, clip_->duration) : position;
}

void AudioSource::play_one_shot(const AudioClipRef& clip, float volume_scale) {
  if (!clip || !can_play("play_one_shot")) return;
  one_shots_.push_back({clip, volume_scale, now(), world().time().frame_count()});
  if (one_shots_.size() > kOneShotHistory) one_shots_.pop_front();
  world().audio().backend().play_one_shot(*this, *clip, volume_scale);
}

void AudioSource::awake() { world().audio().add(*this); }

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::on_disable() {
  stop();
  tracked_ = false;
  velocity_ = Vec3{0.0F};
}

Vec3 AudioSource::position() const { return transform().position(); }

void AudioSource::late_update() {
  if (!spatial) return;
  const Vec3 now_at = position();
  const float dt = world().time().delta_time();
  // Zero on the first update after enabling, so a move made while disabled does not count as
  // speed.
  velocity_ = tracked_ && dt > 0.0F ? (now_at - last_position_) / dt : Vec3{0.0F};
  last_position_ = now_at;
  tracked_ = true;
}

void AudioSource::on_destroy() {
  // The backend is told to stop, then to drop the source, before the system erases its raw
  // pointer, which would otherwise dangle.
  stop();
  world().audio().backend().remove(*this);
  world().audio().remove(*this);
}

double AudioSource::now() const { return world().time().unscaled_time(); }

// A negative pitch still moves forward, and a pitch of 0 holds the position, so the clip does not
// run out.
double AudioSource::position_at(double t) const { return position_ + (t - since_) * std::abs(pitch_); }

void AudioSource::fold_position(double position) {
  position_ = position;
  since_ = now();
}

bool AudioSource::can_play(const char* what) const {
  if (is_active_and_enabled()) return true;
  world().log().warn("AudioSource on " + quoted_for_log(game_object().name()) + ": " + what +
                     " refused, the source is disabled");
  return false;
}

}  // namespace engine
