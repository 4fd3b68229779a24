/*
 * Scales the source's volume and pitch each frame by `spool_`, which falls while the body is not
 * kinematic and never rises again.
 */
#include "flight/ai_engine_sound.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

void AiEngineSound::awake() {
  if (const auto* source = game_object().get_component<engine::AudioSource>()) Volume = source->volume();
}

void AiEngineSound::update() {
  auto* source = game_object().get_component<engine::AudioSource>();
  const auto* body = game_object().get_component<engine::RigidBody>();
  if (source == nullptr || body == nullptr) return;
  if (!body->is_kinematic()) spool_ = std::max(0.0F, spool_ - world().time().delta_time() / kWindDown);
  const float speed = std::min(glm::length(source->velocity()) / kFullSpeed, 1.0F);
  const float flying = kIdlePitch + kSpeedLift * speed;
  source->set_volume(Volume * spool_);
  // At a spool of 0.5 the factor is 0.3 + 0.7 × 0.5 = 0.65, so the pitch is still above its floor
  // while the volume is halved.
  source->set_pitch(flying * (kDeadPitch + (1.0F - kDeadPitch) * spool_));
  if (spool_ <= 0.0F) source->stop();
}
