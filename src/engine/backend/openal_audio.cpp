/*
 * Mirrors the engine's audio sources onto OpenAL voices and buffers. Playing a clip only uploads
 * its samples if needed, attaches the buffer and notes the request; the next `update` sets gain,
 * pitch and place and then starts the voice. The maps and voices hold raw `AudioSource` pointers,
 * so `remove` has to run before a source is destroyed. With no device `context_` stays null, and
 * the calls that would reach OpenAL return early.
 */
#include "engine/backend/openal_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/audio/synthesis.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::backend {
namespace {

// OpenAL Soft's device that plays to nowhere.
constexpr const char* kNullDevice = "No Output";

// Clamped before scaling, since a sample beyond full scale would not fit 16 bits: 0.5 becomes
// 16384, and both -1.0 and -2.0 become -32767.
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> out;
  out.reserve(samples.size());
  for (float s : samples) out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0F, 1.0F) * 32767.0F)));
  return out;
}

/// The clip itself when it carries samples, else the samples its recipe makes (or null).
AudioClipRef playable(const AudioClipRef& clip) {
  // Needs a non-null clip; `buffer_for` has checked that already.
  if (!clip->samples.empty()) return clip;
  if (!clip->recipe) return nullptr;
  return make_clip(clip->name, clip->sample_rate, clip->channels, clip_samples(*clip));
}

/// The shared handle of `clip` among what `source` holds: its main clip or a recent one-shot.
AudioClipRef find_ref(const AudioSource& source, const AudioClip& clip) {
  // Matched by address. The shared handle is needed because `buffers_` keeps the clip alive
  // through it; when none matches, the null result makes `buffer_for` return 0 and the shot is
  // dropped.
  if (source.clip().get() == &clip) return source.clip();
  const auto& shots = source.one_shots();
  for (auto it = shots.rbegin(); it != shots.rend(); ++it) {
    if (it->clip.get() == &clip) return it->clip;
  }
  return nullptr;
}

/// The engine's world as OpenAL sees it: z turned round.
void set3(ALuint id, ALenum what, const Vec3& v) { alSource3f(id, what, v.x, v.y, -v.z); }

}  // namespace

OpenAlAudio::OpenAlAudio(Log& log, const char* device) : log_(log) {
  // A failed `open_device` leaves both pointers null, so the second attempt starts afresh and a
  // second failure leaves the backend silent.
  if (open_device(device)) return;
  if (open_device(kNullDevice)) {
    log_.warn("Audio: no sound device; playing on the null device");
    return;
  }
  log_.warn("Audio: no sound device and no null device; running silent");
}

OpenAlAudio::~OpenAlAudio() {
  if (context_ == nullptr) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source. The context is then released before it is destroyed, and the device closes last.
  for (const auto& [source, main] : mains_) alDeleteSources(1, &main.id);
  for (const Voice& v : one_shots_) alDeleteSources(1, &v.id);
  for (const auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

bool OpenAlAudio::open_device(const char* name) {
  device_ = alcOpenDevice(name);
  if (device_ == nullptr) return false;
  context_ = alcCreateContext(device_, nullptr);
  // From here the device and context are either both set or both null, which lets the other
  // methods test `context_` alone.
  if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
    if (context_ != nullptr) alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1.0F);
  alSpeedOfSound(kSpeedOfSound);
  return true;
}

void OpenAlAudio::check(const char* what) {
  // Reading the error also clears it. The error may stem from any OpenAL call since the last
  // check, so `what` names the step that noticed it.
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return;
  ++errors_;
  log_.error(std::string("Audio: OpenAL error in ") + what + ": " + std::to_string(error));
}

ALuint OpenAlAudio::buffer_for(const AudioClipRef& clip) {
  if (!clip) return 0;
  if (const auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
  ALuint buffer = 0;
  // A clip with more than two channels gets buffer 0, like one without samples.
  if (const AudioClipRef data = playable(clip); data && data->channels <= 2) {
    const std::vector<std::int16_t> pcm = to_pcm16(data->samples);
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples here, so `pcm` may go out of scope afterwards.
    alBufferData(buffer, data->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), data->sample_rate);
    check("buffer upload");
  }
  // Remembered even when empty, so a clip with nothing to play is looked at once.
  buffers_[clip.get()] = {clip, buffer};
  return buffer;
}

OpenAlAudio::Main& OpenAlAudio::main_voice(const AudioSource& source) {
  // Map entries do not move, so the returned reference survives later insertions. Sources that
  // were never played have no entry, and `update` passes over them.
  if (const auto it = mains_.find(&source); it != mains_.end()) return it->second;
  Main& main = mains_[&source];
  alGenSources(1, &main.id);
  check("source creation");
  return main;
}

void OpenAlAudio::apply(const AudioSystem& system, const Voice& voice, const AudioSource& source) {
  const float now = system.gain(source) * voice.volume_scale;
  // Played at 0.8 and muted in the same frame, a shot stays at 0.8 until its hold runs out, then
  // drops to 0.
  alSourcef(voice.id, AL_GAIN, voice.hold > 0.0F ? std::max(now, voice.played_gain) : now);
  // OpenAL wants a positive pitch; the engine reads a negative one as its magnitude.
  alSourcef(voice.id, AL_PITCH, std::max(std::abs(source.pitch()), 1e-3F));
  alSourcei(voice.id, AL_LOOPING, AL_FALSE);
  place(voice.id, source);
}

void OpenAlAudio::place(ALuint id, const AudioSource& source) {
  // One-shot voices pass from source to source, so both branches rewrite the relative flag,
  // position, velocity and rolloff. Rolloff 0 switches distance attenuation off, so a leftover
  // reference or maximum distance has no effect.
  if (!source.spatial) {
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0F, 0.0F, 0.0F);
    alSource3f(id, AL_VELOCITY, 0.0F, 0.0F, 0.0F);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0F);
    return;
  }
  alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
  set3(id, AL_POSITION, source.position());
  set3(id, AL_VELOCITY, source.velocity());
  alSourcef(id, AL_REFERENCE_DISTANCE, source.distance.reference);
  // Keeps the clamping range from inverting: reference 5 with maximum 3 gives 5. With reference 2
  // and rolloff 1, a source 6 away plays at 2 / (2 + 4), a third of its gain.
  alSourcef(id, AL_MAX_DISTANCE, std::max(source.distance.reference, source.distance.max));
  alSourcef(id, AL_ROLLOFF_FACTOR, source.distance.rolloff);
}

void OpenAlAudio::hear_from(const AudioListenerState& listener) {
  alListener3f(AL_POSITION, listener.position.x, listener.position.y, -listener.position.z);
  alListener3f(AL_VELOCITY, listener.velocity.x, listener.velocity.y, -listener.velocity.z);
  // OpenAL takes the forward vector first, then up.
  const std::array<ALfloat, 6> orientation{listener.forward.x, listener.forward.y, -listener.forward.z,
                                           listener.up.x,      listener.up.y,      -listener.up.z};
  alListenerfv(AL_ORIENTATION, orientation.data());
}

void OpenAlAudio::play(const AudioSource& source) {
  if (context_ == nullptr) return;
  const ALuint buffer = buffer_for(source.clip());
  Main& main = main_voice(source);
  // Rewound, not just stopped: `update` starts a source waiting in the initial state.
  alSourceRewind(main.id);
  // OpenAL rejects a new buffer on a playing or paused source, so the rewind must come first. A
  // source without a clip gets buffer 0, which detaches the old one.
  alSourcei(main.id, AL_BUFFER, static_cast<ALint>(buffer));
  main.fade = 0.0F;
  // Started by `update`, once the frame's volumes are known.
  check("play");
}

void OpenAlAudio::stop(const AudioSource& source) {
  if (context_ == nullptr) return;
  // A loop fades out in `update`.
  if (source.loop()) return;
  // A stopped voice is not restarted by `update`, which starts only initial or paused ones; `play`
  // rewinds it first.
  if (const auto it = mains_.find(&source); it != mains_.end()) alSourceStop(it->second.id);
  check("stop");
}

OpenAlAudio::Voice& OpenAlAudio::free_one_shot_voice() {
  for (Voice& v : one_shots_) {
    // A waiting voice is not playing yet and would look free, so two shots in one frame would land
    // on the same voice.
    if (v.waiting) continue;
    ALint state = 0;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return v;
  }
  if (one_shots_.size() < kOneShotVoices) {
    // Growing the vector may move the voices, so a reference from an earlier call must not be
    // kept.
    Voice& v = one_shots_.emplace_back();
    alGenSources(1, &v.id);
    return v;
  }
  // With the pool full, voices are taken in turn, 0 to 23 and then 0 again. Stopping the voice
  // lets the caller change its buffer.
  Voice& oldest = one_shots_[next_one_shot_];
  next_one_shot_ = (next_one_shot_ + 1) % one_shots_.size();
  alSourceStop(oldest.id);
  oldest.waiting = false;
  return oldest;
}

void OpenAlAudio::play_one_shot(const AudioSource& source, const AudioClip& clip, float volume_scale) {
  if (context_ == nullptr) return;
  const ALuint buffer = buffer_for(find_ref(source, clip));
  // Checked before a voice is picked, so a clip with nothing to play cuts off no other shot.
  if (buffer == 0) return;
  Voice& v = free_one_shot_voice();
  v.owner = &source;
  v.volume_scale = std::max(0.0F, volume_scale);
  v.played_gain = source.world().audio().gain(source) * v.volume_scale;
  v.hold = kPlayedHold;
  alSourcei(v.id, AL_BUFFER, static_cast<ALint>(buffer));
  // Started by `update`: the game may change the volume later in this frame (resuming from the
  // pause screen plays its click, then turns the sound back on), and a voice started now would
  // have its first stretch mixed at the volume of the frame before.
  v.waiting = true;
  check("one-shot");
}

void OpenAlAudio::remove(const AudioSource& source) {
  if (context_ == nullptr) return;
  if (const auto it = mains_.find(&source); it != mains_.end()) {
    alSourceStop(it->second.id);
    alDeleteSources(1, &it->second.id);
    mains_.erase(it);
  }
  // Pool voices are kept for reuse; clearing the owner makes `update` skip them instead of
  // following a dangling pointer.
  for (Voice& v : one_shots_) {
    if (v.owner != &source) continue;
    alSourceStop(v.id);
    v.owner = nullptr;
    v.waiting = false;
  }
  check("remove");
}

void OpenAlAudio::update(const AudioSystem& system, float dt) {
  if (context_ == nullptr) return;
  hear_from(system.listener());
  for (const AudioSource* source : system.sources()) {
    if (const auto it = mains_.find(source); it != mains_.end()) update_main(system, *source, it->second, dt);
  }
  for (Voice& v : one_shots_) {
    if (v.owner == nullptr) continue;
    // The hold starts counting in the update after the voice starts. At 0.016 s a frame, 0.05
    // falls to 0.034, 0.018, 0.002 and then below 0, where the current gain takes over.
    if (!v.waiting) v.hold = dt > 0.0F ? v.hold - dt : 0.0F;
    apply(system, v, *v.owner);
    if (v.waiting) alSourcePlay(v.id);
    v.waiting = false;
  }
  check("update");
}

// A loop's fade moves towards 1 while it should play and towards 0 otherwise, and the voice
// pauses only once the fade is out; any other clip is at full fade at once.
void OpenAlAudio::update_main(const AudioSystem& system, const AudioSource& source, Main& main, float dt) {
  const bool should_play = source.is_playing() && source.pitch() != 0.0F;
  const float target = should_play ? 1.0F : 0.0F;
  // At `dt` 0.03 a loop moves 0.25 per update, so a full fade takes four. A step of 1 covers the
  // whole range at once.
  const float step = source.loop() && dt > 0.0F ? dt / kLoopFade : 1.0F;
  // Clamping the target to one step around the present fade moves it without overshoot: from 0.5
  // with step 0.25 towards 0 gives 0.25.
  main.fade = std::clamp(target, main.fade - step, main.fade + step);
  if (source.pitch() != 0.0F) main.pitch = std::abs(source.pitch());
  alSourcef(main.id, AL_GAIN, system.gain(source) * main.fade);
  alSourcef(main.id, AL_PITCH, std::max(main.pitch, 1e-3F));
  alSourcei(main.id, AL_LOOPING, source.loop() ? AL_TRUE : AL_FALSE);
  place(main.id, source);
  ALint state = 0;
  alGetSourcei(main.id, AL_SOURCE_STATE, &state);
  if (main.fade <= 0.0F && state == AL_PLAYING) alSourcePause(main.id);
  // A paused voice resumes where it left off. A stopped one is left alone, so a clip that has run
  // out does not start again by itself.
  if (should_play && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(main.id);
}

std::vector<float> OpenAlAudio::one_shot_gains() const {
  std::vector<float> gains;
  if (context_ == nullptr) return gains;
  for (const Voice& v : one_shots_) {
    ALint state = 0;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) continue;
    float gain = 0.0F;
    alGetSourcef(v.id, AL_GAIN, &gain);
    gains.push_back(gain);
  }
  return gains;
}

float OpenAlAudio::main_gain(const AudioSource& source) const {
  const auto it = mains_.find(&source);
  if (context_ == nullptr || it == mains_.end()) return 0.0F;
  float gain = 0.0F;
  alGetSourcef(it->second.id, AL_GAIN, &gain);
  return gain;
}

int OpenAlAudio::playing_voices() const {
  if (context_ == nullptr) return 0;
  int n = 0;
  auto count = [&n](ALuint id) {
    ALint state = 0;
    // Voices still waiting for `update` and paused ones are not counted.
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) ++n;
  };
  for (const auto& [source, main] : mains_) count(main.id);
  for (const Voice& v : one_shots_) count(v.id);
  return n;
}

}  // namespace engine::backend
