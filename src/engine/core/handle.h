#pragma once
// Safe references. Every engine object carries a lifetime token; a `Ref` watches it and reads as
// empty once its target has been destroyed, so a timer, routine or subscriber that outlives its
// target sees nothing instead of a dangling pointer.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/assert.h"

namespace engine {

/// Base of scene objects and components: a lifetime that `Ref` can watch.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] std::weak_ptr<const void> lifetime() const { return life_; }

 private:
  friend class World;
  /// Ends the lifetime early: every `Ref` to this object reads empty from now on.
  void end_lifetime() { life_.reset(); }

  std::shared_ptr<const void> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) { reset(target); }  // NOLINT(google-explicit-constructor)
  Ref(T& target) { reset(&target); }  // NOLINT(google-explicit-constructor)
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
    reset(other.get());
  }

  /// The target, or null once it has been destroyed.
  [[nodiscard]] T* get() const { return (ptr_ != nullptr && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    ENGINE_ASSERT(p != nullptr);
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset(T* target = nullptr) {
    ptr_ = target;
    life_ = target != nullptr ? static_cast<const Object*>(target)->lifetime() : std::weak_ptr<const void>{};
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
