#pragma once

// Grapheme clusters kept in cells: a cell whose character is a cluster reference names an entry
// of its screen's cluster table, which holds the cluster's code points (its base character
// first). Equal clusters share one entry; entries no cell uses any more are freed in bulk (see
// collect_cell_extras).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velbrin::vt {

// Set in a cell's character when it refers to a cluster; no code point has it, nor does the mark
// of a wide left half that history rows add (bit 31).
inline constexpr std::uint32_t kClusterBit = 0x40000000u;
inline constexpr std::uint32_t kClusterIndex = kClusterBit - 1;
// Code points a cluster keeps; marks written after that many are dropped.
inline constexpr std::size_t kMaxClusterPoints = 32;

constexpr bool is_cluster(std::uint32_t ch) { return (ch & kClusterBit) != 0; }

// The character of a cell that a cluster takes after its first cell (or pair) where its code
// points' own widths lay it out wider: it shows nothing and has no text of its own. A cluster
// reference no table entry has.
inline constexpr std::uint32_t kClusterContinuation = kClusterBit | kClusterIndex;
constexpr bool is_cluster_continuation(std::uint32_t ch) { return ch == kClusterContinuation; }

// The characters from U+0080 on that can continue a cluster although they take cells of their own
// when alone: regional indicators (a flag is a pair) and emoji skin tones.
constexpr bool is_regional_indicator(std::uint32_t ch) { return ch - 0x1F1E6u < 26u; }
constexpr bool is_skin_tone(std::uint32_t ch) { return ch - 0x1F3FBu < 5u; }
constexpr bool may_continue_cluster(std::uint32_t ch) {
  return is_regional_indicator(ch) || is_skin_tone(ch);
}

class ClusterTable {
 public:
  // The character of a cell holding `points` (at least two code points, at most kMaxClusterPoints).
  std::uint32_t intern(std::u32string_view points);
  // The code points of a cluster reference (empty for one the table does not hold).
  std::u32string_view cluster(std::uint32_t ch) const;
  // Appends the code points of a cell's character: the cluster's, or the character alone.
  void append_points(std::u32string& out, std::uint32_t ch) const;
  // The first code point of a cell's character.
  char32_t base(std::uint32_t ch) const;

  std::size_t live() const { return entries_.size() - free_.size(); }
  // Whether enough entries were added since the last collection that one pays.
  bool wants_collection() const { return live() >= collect_at_; }
  // Frees every entry whose index is not marked in `used` (one flag per entry).
  void keep_only(const std::vector<bool>& used);
  std::size_t capacity() const { return entries_.size(); }

  // A join: a cell's character, the code point added to it, and what that gave.
  struct Join {
    std::uint32_t from = 0;
    char32_t point = 0;
    std::uint32_t to = 0;  // 0 in a slot no join took yet
    bool wide = false;     // the cluster shows as an emoji, two cells wide
    // A joiner that joined: the character after it waits to join too (note_join sets it).
    bool opens_wait = false;
    friend bool operator==(const Join&, const Join&) = default;
  };
  // The joins seen lately, so that text repeating a few clusters (a line of accented words)
  // skips the rules and the table: the join of `point` (never 0, which no slot taken holds) to
  // `from`, null when none is kept.
  const Join* repeated_join(std::uint32_t from, char32_t point) const {
    const std::uint64_t key = join_key(from, point);
    const Join& join = joins_[join_slot(key)];
    return key_of(join) == key ? &join : nullptr;
  }
  void note_join(Join join) {
    join.opens_wait = join.point == U'\u200D' && join.to != join.from;
    joins_[join_slot(join_key(join.from, join.point))] = join;
  }

  friend bool operator==(const ClusterTable&, const ClusterTable&) = default;

 private:
  // Finds entries by a view of code points, without building a key.
  struct PointsHash {
    using is_transparent = void;
    std::size_t operator()(std::u32string_view points) const {
      return std::hash<std::u32string_view>{}(points);
    }
  };
  // A join's two halves as one word, compared in one step: a slot's first eight bytes.
  static std::uint64_t join_key(std::uint32_t from, char32_t point) {
    return from | std::uint64_t{point} << 32;
  }
  static std::uint64_t key_of(const Join& join) {
    static_assert(offsetof(Join, from) == 0 && offsetof(Join, point) == 4);
    std::uint64_t key = 0;
    std::memcpy(&key, &join, sizeof(key));
    return key;
  }
  // One slot per join, picked by a hash of both halves; a later join takes the slot over.
  static constexpr int kJoinSlotBits = 8;
  static std::size_t join_slot(std::uint64_t key) {
    return (key * 0x9E3779B97F4A7C15u) >> (64 - kJoinSlotBits);
  }

  static constexpr std::size_t kFirstCollection = 4096;
  std::vector<std::u32string> entries_;
  std::unordered_map<std::u32string, std::uint32_t, PointsHash, std::equal_to<>> index_;
  std::array<Join, std::size_t{1} << kJoinSlotBits> joins_{};
  std::vector<std::uint32_t> free_;
  std::size_t collect_at_ = kFirstCollection;
};

// How many code points a cell's character stands for (none for a continuation).
inline std::size_t point_count(std::uint32_t ch, const ClusterTable& clusters) {
  if (is_cluster_continuation(ch)) return 0;
  return is_cluster(ch) ? std::max<std::size_t>(1, clusters.cluster(ch).size()) : 1;
}

// Appends the cell character's text as UTF-8 (a space for the character 0 of no cell, nothing for
// a cluster's continuation).
void append_cell_text(std::string& out, std::uint32_t ch, const ClusterTable& clusters);

// Whether a cluster ending in `points` takes two cells although its base character takes one:
// an emoji presentation (VS16) or a flag.
bool cluster_is_wide(std::u32string_view points);

// Whether `next` continues the cluster `points` under the extended grapheme cluster rules.
bool continues_cluster(std::u32string_view points, char32_t next);

}  // namespace velbrin::vt
