#pragma once
// Base of everything a Ref can point at (objects, components, assets with a lifetime), and Ref
// itself: a handle that turns false the moment its target is destroyed.
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

// Shared between an object and every Ref to it; outlives the object while Refs remain.
struct LifeToken {
  bool alive = true;
  std::uint32_t count = 1;
};

class Object {
 public:
  Object() : token_(new LifeToken) {}
  virtual ~Object() { MarkDestroyed(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return token_ && token_->alive; }
  LifeToken* token() const { return token_; }

 protected:
  // Refs turn false from here on, even if the memory lives a little longer.
  void MarkDestroyed() {
    if (!token_) return;
    token_->alive = false;
    if (--token_->count == 0) delete token_;
    token_ = nullptr;
  }

 private:
  LifeToken* token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  Ref(const Ref& other) { Assign(other.ptr_, other.token_); }
  Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(other.token_) {
    other.ptr_ = nullptr;
    other.token_ = nullptr;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Assign(other.get(), other.get() ? other.token() : nullptr);
  }
  ~Ref() { Release(); }

  Ref& operator=(const Ref& other) {
    if (this != &other) {
      Release();
      Assign(other.ptr_, other.token_);
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Release();
      ptr_ = other.ptr_;
      token_ = other.token_;
      other.ptr_ = nullptr;
      other.token_ = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Release();
    return *this;
  }

  // The target, or nullptr once it has been destroyed (or was never set).
  T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  LifeToken* token() const { return token_; }

  // Set but destroyed: for code that must tell "never set" from "was destroyed".
  bool WasSet() const { return token_ != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  void Reset(T* target) {
    Release();
    if (target) Assign(target, static_cast<const Object*>(target)->token());
  }
  void Assign(T* ptr, LifeToken* token) {
    ptr_ = ptr;
    token_ = token;
    if (token_) ++token_->count;
  }
  void Release() {
    if (token_ && --token_->count == 0) delete token_;
    token_ = nullptr;
    ptr_ = nullptr;
  }

  T* ptr_ = nullptr;
  LifeToken* token_ = nullptr;
};

}  // namespace engine
