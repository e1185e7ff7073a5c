#pragma once

// When each storage row of a grid last changed, so that whoever draws the grid redraws only the
// rows that changed since it last looked. Stamps come from the grid's own clock, which never runs
// backwards for one grid object: a grid assigned over another carries the clock on and counts as
// every row changing. Readers keep the clock value they saw; nothing is cleared, so any number of
// readers can follow one grid without taking each other's changes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velbrin::vt {

class RowDamage {
 public:
  RowDamage() = default;
  RowDamage(const RowDamage&) = default;
  RowDamage(RowDamage&&) noexcept = default;
  RowDamage& operator=(const RowDamage& other) {
    if (this != &other) replace_with(other.stamps_, other.clock_);
    return *this;
  }
  RowDamage& operator=(RowDamage&& other) noexcept {
    if (this != &other) {
      const std::uint64_t other_clock = other.clock_;
      stamps_.swap(other.stamps_);
      advance_past(other_clock);
    }
    return *this;
  }
  ~RowDamage() = default;

  void resize(std::size_t storage_rows) { stamps_.resize(storage_rows, 0); }
  void touch(std::size_t storage_row) {
    if (storage_row < stamps_.size()) stamps_[storage_row] = ++clock_;
  }
  void touch_all() { all_since_ = ++clock_; }

  std::uint64_t clock() const { return clock_; }
  // The stamp of the storage row's last change, 0 when unknown or when every row changed since.
  std::uint64_t stamp(std::size_t storage_row) const {
    return storage_row < stamps_.size() && stamps_[storage_row] > all_since_ ? stamps_[storage_row] : 0;
  }
  // Whether the storage row changed after the reader saw clock value `seen`.
  bool changed_since(std::size_t storage_row, std::uint64_t seen) const {
    return all_since_ > seen || storage_row >= stamps_.size() || stamps_[storage_row] > seen;
  }

  // The stamps are bookkeeping, not content: grids compare equal whatever they hold.
  friend bool operator==(const RowDamage&, const RowDamage&) { return true; }

 private:
  void replace_with(const std::vector<std::uint64_t>& stamps, std::uint64_t other_clock) {
    stamps_ = stamps;
    advance_past(other_clock);
  }
  void advance_past(std::uint64_t other_clock) {
    clock_ = std::max(clock_, other_clock) + 1;
    all_since_ = clock_;
  }

  std::vector<std::uint64_t> stamps_;
  std::uint64_t clock_ = 0;
  std::uint64_t all_since_ = 0;
};

}  // namespace velbrin::vt
