#pragma once
// A callable kept inside the object itself, never on the heap. A std::function holds in place only
// two pointers' worth of trivially copyable data (libstdc++): a lambda that captures a Ref or
// another callback takes heap memory each time it is made. This one holds any copyable callable
// of up to Capacity bytes, so callbacks made inside a step allocate nothing; a callable that does
// not fit is a compile error rather than a hidden allocation.
//
//   InlineFunction<void(), 48> done = [self, canvas] { if (self) self->Hide(canvas); };
//   if (done) done();
//
// An empty std::function or a null function pointer makes an empty InlineFunction.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && !std::is_same_v<D, std::nullptr_t> &&
                                     std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& callable) {
    static_assert(sizeof(D) <= Capacity, "the callable's captures do not fit this InlineFunction");
    static_assert(alignof(D) <= alignof(std::max_align_t), "the callable needs a stricter alignment than any scalar's");
    static_assert(std::is_copy_constructible_v<D>);
    if constexpr (std::is_constructible_v<bool, const D&>) {
      if (!static_cast<bool>(callable)) return;
    }
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(callable));
    ops_ = &kOps<D>;
  }

  InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
    if (ops_) ops_->copy(storage_, other.storage_);
  }
  InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
    if (ops_) ops_->move(storage_, other.storage_);
    other.ops_ = nullptr;
  }
  InlineFunction& operator=(const InlineFunction& other) {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->copy(storage_, other.storage_);
      ops_ = other.ops_;
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->move(storage_, other.storage_);
      ops_ = other.ops_;
      other.ops_ = nullptr;
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const { return ops_->invoke(storage_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*copy)(void*, const void*);
    void (*move)(void*, void*);  // and destroys the source
    void (*destroy)(void*);
  };
  template <class D>
  static constexpr Ops kOps{
      [](void* f, Args&&... args) -> R { return (*static_cast<D*>(f))(std::forward<Args>(args)...); },
      [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
      [](void* to, void* from) {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* f) { static_cast<D*>(f)->~D(); },
  };

  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  // As aligned as any scalar: a capture of a double needs 8 bytes where a pointer has 4 (the browser).
  alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
