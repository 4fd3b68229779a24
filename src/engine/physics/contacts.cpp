// Contacts of the Bullet scene: after each step the touching pairs are collected from Bullet's
// manifolds, compared with the last step's, and delivered as enter / stay / exit to the
// components of both colliders' objects and of their bodies' objects, in the order of the pairs'
// creation ids.

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/physics/internal/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/transform.h"

namespace engine {

// ---- Contacts ----

bool BulletScene::is_awake(const Collider& c) {
  return c.body_ != nullptr && c.body_->in_world_ && c.body_->body_->isActive();
}

bool BulletScene::is_awake(const btCollisionObject& o, const Collider& c) {
  // A body's own object tells at once, without a look at the body.
  if (o.getUserIndex() == kBodyTag) return o.isActive();
  return is_awake(c);
}

bool BulletScene::sleeps(const Contact& contact) {
  // Without any body (a collider whose body went away) the pair cannot touch any more.
  const bool has_body = contact.a->body_ != nullptr || contact.b->body_ != nullptr;
  return has_body && !is_awake(*contact.a) && !is_awake(*contact.b);
}

void BulletScene::report_contacts() {
  // With every body asleep Bullet touched no pair, so no contact began, lasted or ended.
  if (awake_bodies_ == 0) return;
  ++epoch_;
  events_.clear();
  points_.clear();
  const int count = dispatcher_.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
    if (m.getNumContacts() == 0) continue;
    const btManifoldPoint& first = m.getContactPoint(0);
    Collider* c0 = collider_of(*m.getBody0(), first.m_index0);
    Collider* c1 = collider_of(*m.getBody1(), first.m_index1);
    if (c0 == nullptr || c1 == nullptr) continue;
    // Bullet leaves pairs of sleeping bodies alone, so nothing about them changed.
    if (!is_awake(*m.getBody0(), *c0) && !is_awake(*m.getBody1(), *c1)) continue;
    const bool body0_is_a = c0->creation_id() < c1->creation_id();
    Collider* a = body0_is_a ? c0 : c1;
    Collider* b = body0_is_a ? c1 : c0;
    auto [contact, inserted] = find_or_add(*a, *b, static_cast<std::size_t>(i));
    if (!inserted && contact.epoch == epoch_) {
      // Another manifold of a pair already seen in this step.
      if (!contact.trigger) add_points(events_[contact.event], m, body0_is_a);
      continue;
    }
    contact.epoch = epoch_;
    contact.event = events_.size();
    events_.push_back(make_event(inserted ? EventKind::enter : EventKind::stay, contact));
    events_.back().from_step = true;
    if (!contact.trigger) add_points(events_.back(), m, body0_is_a);
  }
  // Bullet's manifold order follows its own bookkeeping; deliver by pair instead. The pairs are
  // kept in that order already, so one walk over them orders this step's contacts (and finds the
  // exits, delivered after them) without sorting the events.
  const std::size_t touching = events_.size();
  by_pair_.clear();
  for (std::size_t i = 0; i < contacts_.size(); ++i) {
    Contact& contact = contacts_[i];
    if (contact.epoch == epoch_) {
      events_[contact.event].contact = i;
      by_pair_.push_back(contact.event);
    } else if (!sleeps(contact)) {
      events_.push_back(make_event(EventKind::exit, contact));
      events_.back().contact = i;
      events_.back().from_step = true;
      end(contact);
    }
  }
  step_leaves_ = leaves_;
  ++delivering_;
  for (const std::size_t i : by_pair_) deliver(events_[i]);
  for (std::size_t i = touching; i < events_.size(); ++i) deliver(events_[i]);
  done_delivering();
}

std::pair<BulletScene::Contact&, bool> BulletScene::find_or_add(Collider& a, Collider& b, std::size_t manifold) {
  const PairKey key{a.creation_id(), b.creation_id()};
  if (manifold >= hints_.size()) hints_.resize(manifold + 1, 0);
  std::size_t& hint = hints_[manifold];
  hint = position_of(key, hint);
  const auto at = contacts_.begin() + static_cast<std::ptrdiff_t>(hint);
  if (at != contacts_.end() && at->key == key) return {*at, false};
  const auto added = contacts_.insert(at, Contact{.key = key, .a = &a, .b = &b, .ref_a = a, .ref_b = b,
                                                  .trigger = a.is_trigger_ || b.is_trigger_});
  return {*added, true};
}

std::size_t BulletScene::position_of(const PairKey& key, std::size_t hint) const {
  // Widen a window from the hint, doubling its size, until it holds the place; then search it.
  const auto below = [&](std::size_t i) { return contacts_[i].key < key; };
  const std::size_t n = contacts_.size();
  std::size_t low = 0;
  std::size_t high = n;
  std::size_t step = 1;
  if (hint < n && below(hint)) {
    low = hint + 1;
    for (; low + step - 1 < n && below(low + step - 1); step *= 2) low += step;
    high = std::min(n, low + step - 1);
  } else {
    high = std::min(hint, n);
    for (; high >= step && !below(high - step); step *= 2) high -= step;
    low = high >= step ? high - step + 1 : 0;
  }
  const auto at = std::lower_bound(contacts_.begin() + static_cast<std::ptrdiff_t>(low),
                                   contacts_.begin() + static_cast<std::ptrdiff_t>(high), key,
                                   [](const Contact& c, const PairKey& k) { return c.key < k; });
  return static_cast<std::size_t>(at - contacts_.begin());
}

void BulletScene::end(Contact& contact) {
  contact.ended = true;
  any_ended_ = true;
}

void BulletScene::done_delivering() {
  if (--delivering_ > 0 || !any_ended_) return;
  any_ended_ = false;
  std::erase_if(contacts_, [](const Contact& c) { return c.ended; });
}

void BulletScene::add_points(Event& e, const btPersistentManifold& m, bool body0_is_a) {
  if (e.first_point + e.point_count != points_.size()) {
    // Points of other events came in between: move this event's points to the end first.
    const std::size_t start = points_.size();
    for (std::size_t i = 0; i < e.point_count; ++i) {
      const RawPoint p = points_[e.first_point + i];
      points_.push_back(p);
    }
    e.first_point = start;
  }
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    // Bullet's normal points from body 1 towards body 0.
    const Vec3 normal = to_vec3(p.m_normalWorldOnB);
    points_.push_back({to_vec3((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5F), body0_is_a ? normal : -normal,
                       p.getDistance()});
    ++e.point_count;
  }
}

BulletScene::Event BulletScene::make_event(EventKind kind, const Contact& c) const {
  const Collider& a = *c.a;
  const Collider& b = *c.b;
  auto velocity = [](const Collider& x) { return x.body_ != nullptr ? x.body_->velocity_before_step_ : Vec3{0.0F}; };
  return Event{.kind = kind,
               .generation_a = a.generation_,
               .generation_b = b.generation_,
               .body_a = a.body_,
               .body_b = b.body_,
               .velocity_a = velocity(a),
               .velocity_b = velocity(b),
               .first_point = points_.size()};
}

void BulletScene::wake_partners(const Collider& c) {
  for (const Contact& contact : contacts_) {
    if (contact.ended || (contact.a != &c && contact.b != &c)) continue;
    const Collider& other = contact.a == &c ? *contact.b : *contact.a;
    if (other.body_ != nullptr) other.body_->body_->activate(true);
  }
}

void BulletScene::end_contacts(Collider& c, RigidBody* body, bool hears) {
  wake_partners(c);
  std::vector<Event> exits;
  for (std::size_t i = 0; i < contacts_.size(); ++i) {
    Contact& contact = contacts_[i];
    if (contact.ended || (contact.a != &c && contact.b != &c)) continue;
    Event e = make_event(EventKind::exit, contact);
    e.contact = i;
    const bool c_is_a = contact.a == &c;
    (c_is_a ? e.a_hears : e.b_hears) = hears;
    (c_is_a ? e.body_a : e.body_b) = body;
    exits.push_back(e);
    end(contact);
  }
  ++delivering_;
  for (const Event& e : exits) deliver(e);
  done_delivering();
}

// A trigger hears of a contact before what entered it. Both sides hear of a contact that was
// live when its delivery began, even when the first side's handler switches a collider off
// (that collider's exits went out at once, so the second side hears the exit first).
std::pair<Collider*, Collider*> BulletScene::sides_of(const Event& e) const {
  const Contact& c = contacts_[e.contact];
  // A collider of the step's events can be freed only after it has left the simulation.
  if (e.from_step && leaves_ == step_leaves_) return {c.a, c.b};
  return {c.ref_a.get(), c.ref_b.get()};
}

void BulletScene::deliver(const Event& e) {
  const Contact& contact = contacts_[e.contact];
  const auto [a, b] = sides_of(e);
  if (a == nullptr || b == nullptr) return;
  // A handler may have switched a collider off meanwhile; it has had its exit then.
  const bool live =
      a->registered_ && a->generation_ == e.generation_a && b->registered_ && b->generation_ == e.generation_b;
  if (e.kind != EventKind::exit && !live) return;
  const bool b_first = contact.trigger && b->is_trigger_ && !a->is_trigger_;
  deliver_side(e, b_first);
  deliver_side(e, !b_first);
}

void BulletScene::deliver_side(const Event& e, bool side_b) {
  const Contact& contact = contacts_[e.contact];
  const auto [a, b] = sides_of(e);
  Collider* self = side_b ? b : a;
  Collider* other = side_b ? a : b;
  if (self == nullptr || other == nullptr || !(side_b ? e.b_hears : e.a_hears)) return;
  RigidBody* own_body = side_b ? e.body_b : e.body_a;
  const bool trigger = contact.trigger;
  const HookMask hook = hook_of(e.kind, trigger);
  // The collision is filled in for the first object that hears it, and only then.
  const std::size_t slot = depth_;
  const Collision* collision = nullptr;
  const auto deliver_to_object = [&](GameObject& object) {
    if (!hears(object, hook)) return;
    if (!trigger && collision == nullptr) collision = &fill_collision(e, side_b, *self, *other, slot);
    deliver_to(object, e.kind, hook, *other, collision);
  };
  ++depth_;
  deliver_to_object(self->game_object());
  if (own_body != nullptr && &own_body->game_object() != &self->game_object()) {
    deliver_to_object(own_body->game_object());
  }
  --depth_;
}

HookMask BulletScene::hook_of(EventKind kind, bool trigger) {
  // Enter, stay and exit come in this order among the solid hooks and again among the trigger ones.
  const auto first = trigger ? ContactHook::trigger_enter : ContactHook::collision_enter;
  return contact_hook_bit(static_cast<ContactHook>(static_cast<unsigned>(first) + static_cast<unsigned>(kind)));
}

Collision& BulletScene::fill_collision(const Event& e, bool side_b, Collider& self, Collider& other,
                                       std::size_t slot) {
  while (scratch_.size() <= slot) scratch_.emplace_back();
  RigidBody* other_body = side_b ? e.body_a : e.body_b;
  Collision& col = scratch_[slot];
  col.collider = &other;
  col.rigidbody = other_body;
  col.game_object = other_body != nullptr ? &other_body->game_object() : &other.game_object();
  col.relative_velocity = side_b ? e.velocity_a - e.velocity_b : e.velocity_b - e.velocity_a;
  col.contacts.clear();
  for (std::size_t i = 0; i < e.point_count; ++i) {
    const RawPoint& p = points_[e.first_point + i];
    col.contacts.push_back({p.point, side_b ? -p.normal : p.normal, p.separation, &self, &other});
  }
  return col;
}

bool BulletScene::hears(const GameObject& object, HookMask hook) {
  if ((object.component_hooks() & hook) == 0) return false;
  const auto& components = object.components();
  return std::any_of(components.begin(), components.end(), [&](const auto& c) { return (c->hooks() & hook) != 0; });
}

void BulletScene::deliver_to(GameObject& object, EventKind kind, HookMask hook, Collider& other,
                             const Collision* collision) {
  if (!object.active_in_hierarchy() || leaving(object)) return;
  const auto& components = object.components();
  // Indexed: handlers may add components.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if ((c.hooks() & hook) == 0 || !c.is_active_and_enabled()) continue;
    if (collision == nullptr) {
      if (kind == EventKind::enter) c.on_trigger_enter(other);
      if (kind == EventKind::stay) c.on_trigger_stay(other);
      if (kind == EventKind::exit) c.on_trigger_exit(other);
      continue;
    }
    if (kind == EventKind::enter) c.on_collision_enter(*collision);
    if (kind == EventKind::stay) c.on_collision_stay(*collision);
    if (kind == EventKind::exit) c.on_collision_exit(*collision);
  }
}

}  // namespace engine
