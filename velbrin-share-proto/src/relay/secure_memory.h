#pragma once

// Buffers for relay secrets and end-to-end plaintext: every block they release, including the
// old block left behind when a vector or string grows, is overwritten with zeros first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velbrin::relay {

// Overwrites the bytes in a way the compiler cannot drop.
void wipe_memory(void* data, std::size_t size);

template <class T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() noexcept = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    wipe_memory(p, n * sizeof(T));
    std::allocator<T>{}.deallocate(p, n);
  }

  template <class U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

// Byte strings that carry plaintext or secrets.
using Bytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;
using WipedString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

// Text that holds a secret (a token or key in its text form). Short texts live inside the
// object; the destructor wipes that inline storage as well.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) : text_(text) {}
  SecretText(const SecretText&) = default;
  SecretText& operator=(const SecretText&) = default;
  SecretText(SecretText&&) noexcept = default;
  SecretText& operator=(SecretText&&) noexcept = default;
  ~SecretText() { clear(); }

  std::string_view view() const { return {text_.data(), text_.size()}; }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  void append(std::string_view more) { text_.append(more); }
  void push_back(char c) { text_.push_back(c); }
  void reserve(std::size_t n) { text_.reserve(n); }
  // Zeros the whole allocated capacity, then empties the text.
  void clear() {
    text_.resize(text_.capacity());
    wipe_memory(text_.data(), text_.size());
    text_.clear();
  }

 private:
  WipedString text_;
};

// Zeros every byte a vector owns (its whole capacity), then empties it.
template <class Vector>
void wipe_vector(Vector& bytes) {
  bytes.resize(bytes.capacity());
  wipe_memory(bytes.data(), bytes.size() * sizeof(typename Vector::value_type));
  bytes.clear();
}

}  // namespace velbrin::relay
