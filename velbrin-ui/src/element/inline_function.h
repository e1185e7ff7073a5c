/*
 * Erases the callable's type behind a pointer to a static table of four operations, picked once at
 * construction by whether the callable fits the buffer. The buffer then holds either the callable
 * itself or a pointer to a heap copy, and only the table knows which. A null table pointer means
 * empty, with nothing alive in the buffer; copy, move and reset keep the two in step.
 */
#pragma once

// A copyable function object that keeps small callables inside itself, so that building a tree
// of style functions and message mappers does not allocate per node. Larger callables go to the
// heap as std::function would put them.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace velbrin::element {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  // The buffer stays uninitialised here; it is read only through ops_.
  InlineFunction() noexcept {}  // NOLINT(modernize-use-equals-default): const objects need it
  InlineFunction(std::nullptr_t) {}

  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
           std::is_invocable_r_v<R, const std::decay_t<F>&, Args...>)
      InlineFunction(F&& f) {    // NOLINT(google-explicit-constructor): callables convert like std::function
    using Fn = std::decay_t<F>;  // a function name becomes a function pointer
    if constexpr (fits<Fn>()) {
      ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
      ops_ = &inline_ops<Fn>;
    } else {
      ::new (static_cast<void*>(storage_)) Fn*(new Fn(std::forward<F>(f)));
      ops_ = &heap_ops<Fn>;
    }
  }

  InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
    if (ops_) ops_->copy(other.storage_, storage_);
  }
  // The source ends up empty: its callable was destroyed or its heap pointer handed over, so its
  // destructor must not run the operation again.
  InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
    if (ops_) ops_->move(other.storage_, storage_);
    other.ops_ = nullptr;
  }
  InlineFunction& operator=(const InlineFunction& other) {
    if (this != &other) {
      // Copying into a temporary first means that a copy that throws leaves this object's old
      // callable in place.
      InlineFunction copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      reset();
      ops_ = other.ops_;
      if (ops_) ops_->move(other.storage_, storage_);
      other.ops_ = nullptr;
    }
    return *this;
  }
  ~InlineFunction() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Must not be called while empty, as ops_ is dereferenced unchecked; test the bool conversion
  // first.
  R operator()(Args... args) const { return ops_->call(storage_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(const std::byte*, Args&&...);
    void (*copy)(const std::byte*, std::byte*);
    void (*move)(std::byte*, std::byte*);  // leaves the source destroyed
    void (*destroy)(std::byte*);
  };

  template <class Fn>
  static constexpr bool fits() {
    // The move must not throw because the noexcept move operations run it directly. With the
    // default capacity, a lambda capturing six 8-byte pointers (48 bytes) stays inline and one
    // capturing seven goes to the heap.
    return sizeof(Fn) <= Capacity && alignof(Fn) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<Fn>;
  }

  template <class Fn>
  static constexpr Ops inline_ops = {
      [](const std::byte* s, Args&&... a) -> R {
        return (*std::launder(reinterpret_cast<const Fn*>(s)))(std::forward<Args>(a)...);
      },
      [](const std::byte* from, std::byte* to) {
        ::new (static_cast<void*>(to)) Fn(*std::launder(reinterpret_cast<const Fn*>(from)));
      },
      [](std::byte* from, std::byte* to) {
        Fn* source = std::launder(reinterpret_cast<Fn*>(from));
        ::new (static_cast<void*>(to)) Fn(std::move(*source));
        source->~Fn();
      },
      [](std::byte* s) { std::launder(reinterpret_cast<Fn*>(s))->~Fn(); },
  };

  // Moving only passes the pointer on, so the callable keeps its address, while copying allocates
  // a new one.
  template <class Fn>
  static constexpr Ops heap_ops = {
      [](const std::byte* s, Args&&... a) -> R {
        return (**std::launder(reinterpret_cast<Fn* const*>(s)))(std::forward<Args>(a)...);
      },
      [](const std::byte* from, std::byte* to) {
        ::new (static_cast<void*>(to)) Fn*(new Fn(**std::launder(reinterpret_cast<Fn* const*>(from))));
      },
      [](std::byte* from, std::byte* to) {
        ::new (static_cast<void*>(to)) Fn*(*std::launder(reinterpret_cast<Fn**>(from)));
      },
      [](std::byte* s) { delete *std::launder(reinterpret_cast<Fn**>(s)); },
  };

  void reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  const Ops* ops_ = nullptr;
  alignas(std::max_align_t) std::byte storage_[Capacity];
};

}  // namespace velbrin::element
