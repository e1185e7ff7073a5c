#pragma once

// Printing a character that continues the grapheme cluster before the cursor: combining marks,
// joiners, variation selectors, a flag's second half, skin tones, an emoji after a joiner.

#include <cstddef>
#include <cstdint>

#include "vt/screen.h"
#include "vt/span_write.h"

namespace velbrin::vt {

struct JoinedCluster {
  bool joined = false;
  // In mode 2027: the cluster now shows as an emoji and takes two cells, but its cell is one
  // column wide.
  bool widen = false;
  // The cluster's first cell.
  std::size_t column = 0;
};

// grow_cluster for a join that is not the last one repeated.
ClusterGrowth grow_cluster_by_rules(TerminalScreen& screen, std::uint32_t before, std::uint32_t ch);

// Outside mode 2027 flag halves and skin tones take cells of their own, as their widths say.
inline bool never_joins(const TerminalScreen& screen, std::uint32_t ch) {
  return !screen.grapheme_clusters && may_continue_cluster(ch);
}

// What a join seen lately gives again.
inline ClusterGrowth repeated_growth(const TerminalScreen& screen, const ClusterTable::Join& join) {
  return {.ch = join.to, .joined = true, .wide = join.wide && screen.grapheme_clusters};
}

// What adding `ch` to a cell whose character is `before` gives under the extended grapheme
// cluster rules (past kMaxClusterPoints the cell's character stays, still joined).
inline ClusterGrowth grow_cluster(TerminalScreen& screen, std::uint32_t before, std::uint32_t ch) {
  if (never_joins(screen, ch)) return {};
  if (const ClusterTable::Join* repeated = screen.clusters.repeated_join(before, static_cast<char32_t>(ch)))
    return repeated_growth(screen, *repeated);
  return grow_cluster_by_rules(screen, before, ch);
}

// Gives `last` (holding `last_ch`) what joining `ch` to its character made, as join_in_span does.
[[gnu::always_inline]] inline SpanJoin take_span_growth(TerminalScreen& screen, Cell& last,
                                                        std::uint32_t& last_ch, std::uint32_t ch,
                                                        ClusterGrowth growth) {
  if (!growth.joined) return SpanJoin::none;
  if (growth.wide && last.width == 1) return SpanJoin::stop;
  // Any join but a joiner's (most are marks) just closes the wait: a branch, not a sum, for them.
  if (ch == 0x200D) [[unlikely]] {
    screen.joiner_open = growth.ch != last_ch;
  } else {
    screen.joiner_open = false;
  }
  last.ch = growth.ch;
  last_ch = growth.ch;
  return SpanJoin::joined;
}

// join_in_span for a join that is not the last one repeated. Out of line, so that the repeated
// join's result stays in registers rather than meeting this one's in memory.
SpanJoin join_in_span_by_rules(TerminalScreen& screen, Cell& last, std::uint32_t ch);

// Joins `ch` to `last`, the cell of the character just written in a span of text, whose character
// is `last_ch`, as join_cluster would (the joiner's state too), and updates `last_ch`; a join that
// widens a one-cell cluster is left to it. `may_continue` tells a flag half or skin tone from a
// character of no width, as the span's width lookup did. A joiner joins there only outside mode
// 2027: in it the character after a joiner must try to join as well, which the general print does.
[[gnu::always_inline]] inline SpanJoin join_in_span(TerminalScreen& screen, Cell& last,
                                                    std::uint32_t& last_ch, std::uint32_t ch,
                                                    bool may_continue) {
  if (may_continue ? !screen.grapheme_clusters : ch == 0x200D && screen.grapheme_clusters)
    return SpanJoin::none;
  const ClusterTable::Join* repeated = screen.clusters.repeated_join(last_ch, static_cast<char32_t>(ch));
  if (repeated == nullptr) [[unlikely]] {
    const SpanJoin joined = join_in_span_by_rules(screen, last, ch);
    last_ch = last.ch;
    return joined;
  }
  // What the join gave, the joiner's wait too, as its slot keeps it: no test of the character.
  if (repeated->wide && screen.grapheme_clusters && last.width == 1) return SpanJoin::stop;
  screen.joiner_open = repeated->opens_wait;
  last.ch = repeated->to;
  last_ch = repeated->to;
  return SpanJoin::joined;
}

// Adds `ch` to the cluster of the last character printed on the active grid (the cell before
// the cursor, or the one it stands on when a print held it there) when the extended grapheme
// cluster rules keep them together (past kMaxClusterPoints `ch` is dropped, still joined).
JoinedCluster join_cluster(TerminalScreen& screen, std::uint32_t ch);

// Whether printing `ch` (from U+0080 on, of `width` columns) must try join_cluster first. Outside
// mode 2027 a character with a width of its own takes its cells whatever it follows: a sequence
// is then a run of cells, each holding the code points whose widths put them there.
inline bool may_join_cluster(const TerminalScreen& screen, std::uint32_t ch, std::size_t width) {
  return width == 0 || (screen.grapheme_clusters && (may_continue_cluster(ch) || screen.joiner_open));
}

}  // namespace velbrin::vt
