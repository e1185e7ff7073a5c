#pragma once

// A value per logical screen row that moves with the rows when they scroll (the row map, the
// wrap flags). The values sit in a window of storage twice the screen's height: scrolling the
// whole screen up slides the window one slot and writes the row that leaves after it, so a line
// feed at the bottom moves no other entry. The window goes back to the start of the storage once
// it reaches the end, one copy every `size` scrolls.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace velbrin::vt {

template <class T>
class ScrolledRows {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  ScrolledRows() = default;
  // The window is kept as a pointer (a row's entry is then one load away, as in a vector), so
  // a copy points it into its own storage and a move leaves an empty range behind.
  ScrolledRows(const ScrolledRows& other)
      : storage_(other.storage_), size_(other.size_), window_(storage_.data() + other.offset()) {}
  ScrolledRows& operator=(const ScrolledRows& other) {
    if (this != &other) {
      storage_ = other.storage_;
      size_ = other.size_;
      window_ = storage_.data() + other.offset();
    }
    return *this;
  }
  ScrolledRows(ScrolledRows&& other) noexcept { take(other); }
  ScrolledRows& operator=(ScrolledRows&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }
  ~ScrolledRows() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t r) { return window_[r]; }
  const T& operator[](std::size_t r) const { return window_[r]; }
  T* begin() { return window_; }
  T* end() { return window_ + size_; }
  const T* begin() const { return window_; }
  const T* end() const { return window_ + size_; }
  std::span<T> rows() { return {window_, size_}; }
  std::span<const T> rows() const { return {window_, size_}; }

  void assign(std::size_t n, const T& value) {
    storage_.assign(2 * n, value);
    size_ = n;
    window_ = storage_.data();
  }

  // Entries [top + n, bottom] move up to `top` and the first `n` go to the end of the range.
  void rotate_up(std::size_t top, std::size_t bottom, std::size_t n) {
    if (top == 0 && bottom + 1 == size_ && n < size_) {
      slide(n);
      return;
    }
    T* const first = begin() + top;
    if (n == 1) {
      const T moved = *first;
      std::memmove(first, first + 1, (bottom - top) * sizeof(T));
      first[bottom - top] = moved;
      return;
    }
    std::rotate(first, first + n, begin() + bottom + 1);
  }
  // Entries [top, bottom - n] move down to `top + n` and the last `n` go to `top`.
  void rotate_down(std::size_t top, std::size_t bottom, std::size_t n) {
    std::rotate(begin() + top, begin() + bottom + 1 - n, begin() + bottom + 1);
  }

  friend bool operator==(const ScrolledRows& a, const ScrolledRows& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // The whole window moves `n` slots on; the entries that leave its top follow its bottom.
  void slide(std::size_t n) {
    // The storage holds two windows: past the second, the window goes back to the first.
    if (offset() + n > size_) {
      std::memmove(storage_.data(), window_, size_ * sizeof(T));
      window_ = storage_.data();
    }
    // One row (every line feed at the bottom) is one store, not a copy call.
    if (n == 1) {
      window_[size_] = window_[0];
    } else {
      std::memcpy(window_ + size_, window_, n * sizeof(T));
    }
    window_ += n;
  }

  std::size_t offset() const { return static_cast<std::size_t>(window_ - storage_.data()); }

  void take(ScrolledRows& other) {
    const std::size_t at = other.offset();
    storage_ = std::exchange(other.storage_, {});
    size_ = std::exchange(other.size_, 0);
    window_ = storage_.data() + at;
    other.window_ = other.storage_.data();
  }

  std::vector<T> storage_;
  std::size_t size_ = 0;
  T* window_ = storage_.data();
};

}  // namespace velbrin::vt
