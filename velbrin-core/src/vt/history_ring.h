#pragma once

// A double-ended queue kept in one ring of slots: rows are reached by index arithmetic, pushing at
// the back and dropping at the front never move other rows, and `recycle_front` turns the oldest
// row into the newest in place, so that a full history reuses the row object (and everything it
// holds) instead of destroying one and building another for every line.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace velbrin::vt {

template <class T>
class HistoryRing {
  template <class Ring, class Value>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iter() = default;
    Iter(Ring* ring, std::size_t index) : ring_(ring), index_(index) {}
    // A mutable iterator converts to a const one.
    template <class OtherRing, class OtherValue>
    requires std::is_const_v<Value> &&
        (!std::is_const_v<OtherValue>)Iter(const Iter<OtherRing, OtherValue>& other)
        : ring_(other.ring_), index_(other.index_) {}

    reference operator*() const { return (*ring_)[index_]; }
    pointer operator->() const { return &(*ring_)[index_]; }
    reference operator[](difference_type n) const { return (*ring_)[index_ + n]; }
    Iter& operator++() { return ++index_, *this; }
    Iter operator++(int) { return Iter(ring_, index_++); }
    Iter& operator--() { return --index_, *this; }
    Iter operator--(int) { return Iter(ring_, index_--); }
    Iter& operator+=(difference_type n) { return index_ += n, *this; }
    Iter& operator-=(difference_type n) { return index_ -= n, *this; }
    friend Iter operator+(Iter it, difference_type n) { return it += n; }
    friend Iter operator+(difference_type n, Iter it) { return it += n; }
    friend Iter operator-(Iter it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.index_ <=> b.index_; }

   private:
    template <class, class>
    friend class Iter;
    Ring* ring_ = nullptr;
    std::size_t index_ = 0;
  };

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = Iter<HistoryRing, T>;
  using const_iterator = Iter<const HistoryRing, const T>;

  HistoryRing() = default;
  HistoryRing(const HistoryRing&) = default;
  HistoryRing& operator=(const HistoryRing&) = default;
  // A ring moved from is left empty and without room, its count in step with its slots.
  HistoryRing(HistoryRing&& other) noexcept { take(other); }
  HistoryRing& operator=(HistoryRing&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }
  ~HistoryRing() = default;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::size_t capacity() const { return capacity_; }

  T& operator[](std::size_t i) { return slots_[slot(i)]; }
  const T& operator[](std::size_t i) const { return slots_[slot(i)]; }
  T& front() { return slots_[head_]; }
  const T& front() const { return slots_[head_]; }
  T& back() { return (*this)[count_ - 1]; }
  const T& back() const { return (*this)[count_ - 1]; }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, count_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

  // Room for `n` rows without moving any (the rows kept, in order).
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    std::vector<T> grown;
    grown.reserve(n);
    for (std::size_t i = 0; i < count_; ++i) grown.push_back(std::move((*this)[i]));
    grown.resize(n);
    slots_ = std::move(grown);
    capacity_ = n;
    head_ = 0;
  }

  // Room for the rows kept and no more (the rows kept, in order).
  void shrink_to_fit() {
    if (count_ == capacity_) return;
    std::vector<T> kept;
    kept.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) kept.push_back(std::move((*this)[i]));
    slots_ = std::move(kept);
    capacity_ = count_;
    head_ = 0;
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    grow_if_full();
    T& slot_row = slots_[slot(count_)];
    if constexpr (sizeof...(Args) == 1 && (std::is_same_v<std::remove_cvref_t<Args>, T> && ...)) {
      slot_row = (std::forward<Args>(args), ...);
    } else {
      slot_row = T(std::forward<Args>(args)...);
    }
    ++count_;
    return slot_row;
  }
  // Adds the slot after the back as the newest row, as the slot holds it: a default row in a ring
  // that never forgot its rows (see forget_all), for a caller that writes it without assigning a
  // new row over it first.
  T& extend_back() {
    grow_if_full();
    ++count_;
    return back();
  }
  void push_back(const T& row) { emplace_back(row); }
  void push_back(T&& row) { emplace_back(std::move(row)); }

  // Dropped rows give their storage back.
  void pop_front() {
    slots_[head_] = T();
    head_ = slot(1);
    --count_;
  }
  void pop_back() {
    back() = T();
    --count_;
  }
  void clear() {
    for (std::size_t i = 0; i < count_; ++i) (*this)[i] = T();
    count_ = 0;
    head_ = 0;
  }
  // Empties the ring without resetting its rows, for a caller that already moved out what they
  // held: their slots are written over as rows are pushed again.
  void forget_all() {
    count_ = 0;
    head_ = 0;
  }

  // The slot of a new newest row in a ring kept to at most `limit` rows (at least 1): the oldest
  // row's when the ring holds that many (see recycle_front), else a slot after the newest, the
  // ring growing towards `limit` and never past it. Either way the slot holds some row, as it
  // was: the caller writes the new row over it.
  T& push_within(std::size_t limit) {
    if (count_ >= limit) return recycle_front();
    if (count_ == capacity_) reserve(std::min(limit, std::max<std::size_t>(64, 2 * count_)));
    return slots_[slot(count_++)];
  }

  // The oldest row becomes the newest, as it was: the caller writes the new row over it.
  T& recycle_front() {
    std::size_t at = head_;
    if (count_ != capacity_) {
      at = slot(count_);
      std::swap(slots_[head_], slots_[at]);
    }
    head_ = slot(1);
    return slots_[at];
  }

 private:
  // Doubles the room of a full ring.
  void grow_if_full() {
    if (count_ == capacity_) reserve(capacity_ == 0 ? 16 : 2 * capacity_);
  }

  void take(HistoryRing& other) {
    slots_ = std::exchange(other.slots_, {});
    capacity_ = std::exchange(other.capacity_, 0);
    head_ = std::exchange(other.head_, 0);
    count_ = std::exchange(other.count_, 0);
  }

  // Slot of row `i`, for i <= size() (no division: i < capacity; the capacity is kept apart from
  // the vector's size, which takes a division by the slot's size to find).
  std::size_t slot(std::size_t i) const {
    const std::size_t at = head_ + i;
    return at >= capacity_ ? at - capacity_ : at;
  }

  std::vector<T> slots_;
  std::size_t capacity_ = 0;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace velbrin::vt
