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
#include <vector>

namespace velbrin::vt {

template <class T>
class ScrolledRows {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  ScrolledRows() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t r) { return storage_[base_ + r]; }
  const T& operator[](std::size_t r) const { return storage_[base_ + r]; }
  T* begin() { return storage_.data() + base_; }
  T* end() { return begin() + size_; }
  const T* begin() const { return storage_.data() + base_; }
  const T* end() const { return begin() + size_; }
  std::span<T> rows() { return {begin(), size_}; }
  std::span<const T> rows() const { return {begin(), size_}; }

  void assign(std::size_t n, const T& value) {
    storage_.assign(2 * n, value);
    size_ = n;
    base_ = 0;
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
    if (base_ + n > size_) {
      std::memmove(storage_.data(), begin(), size_ * sizeof(T));
      base_ = 0;
    }
    T* const window = begin();
    // One row (every line feed at the bottom) is one store, not a copy call.
    if (n == 1) {
      window[size_] = window[0];
    } else {
      std::memcpy(window + size_, window, n * sizeof(T));
    }
    base_ += n;
  }

  std::vector<T> storage_;
  std::size_t size_ = 0;
  std::size_t base_ = 0;
};

}  // namespace velbrin::vt
