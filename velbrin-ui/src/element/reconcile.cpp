/*
 * Pairs the nodes of two trees from the roots down and records the result in a ReconcileDiff. A
 * node is compared only after its parent has matched, so an unmatched node leaves its whole
 * subtree unmatched. Children pair in step when both lists line up, and otherwise each new child
 * searches the old ones. The counts of added and removed nodes follow from the number of matches.
 */
#include "element/reconcile.h"

namespace velbrin::element {

namespace {

bool same_identity(const NodeBase& a, const NodeBase& b) { return a.role == b.role && a.id == b.id; }

class Matcher {
 public:
  Matcher(const FlatTree& before, const FlatTree& after, ReconcileDiff& out)
      : before_(before), after_(after), out_(out) {}

  void run() {
    out_.previous.assign(after_.size(), kNoNode);
    out_.changed.clear();
    out_.moved = false;
    std::uint32_t matched = 0;
    // When the roots differ in role or id nothing is matched, so every new node counts as added
    // and every old one as removed.
    if (before_.size() > 0 && after_.size() > 0 && same_identity(before_.node(0), after_.node(0))) {
      matched = match(0, 0);
    }
    out_.added = static_cast<std::uint32_t>(after_.size()) - matched;
    out_.removed = static_cast<std::uint32_t>(before_.size()) - matched;
  }

 private:
  // Matches two nodes of the same identity and their children; returns the number of matched nodes.
  std::uint32_t match(std::uint32_t old_i, std::uint32_t new_i) {
    out_.previous[new_i] = old_i;
    if (!same_properties(before_.node(old_i), after_.node(new_i))) out_.changed.push_back(new_i);
    std::uint32_t matched = 1;
    // Aligned lists need no search, and no check for moves since each child keeps its slot.
    if (children_align(old_i, new_i)) {
      std::uint32_t o = old_i + 1;
      after_.for_each_child(new_i, [&](std::uint32_t n) {
        matched += match(o, n);
        // The end of a subtree is the index of the next sibling: a child at 1 whose subtree ends
        // at 4 is followed by the one at 4.
        o = before_[o].subtree_end;
      });
      return matched;
    }
    after_.for_each_child(new_i, [&](std::uint32_t n) {
      const std::uint32_t o = counterpart(old_i, new_i, n);
      if (o == kNoNode) return;
      // A child inserted in front shifts a kept one from slot 0 to 1, which counts as a move.
      if (before_[o].child_index != after_[n].child_index) out_.moved = true;
      matched += match(o, n);
    });
    return matched;
  }

  bool children_align(std::uint32_t old_i, std::uint32_t new_i) const {
    // Equal counts keep the walk below from running past the last old child.
    if (before_[old_i].child_count != after_[new_i].child_count) return false;
    std::uint32_t o = old_i + 1;
    bool same = true;
    after_.for_each_child(new_i, [&](std::uint32_t n) {
      same = same && same_identity(before_.node(o), after_.node(n));
      o = before_[o].subtree_end;
    });
    return same;
  }

  // The old child of old_parent that the new child n stands for: the one with its widget id, or
  // without ids the one at the same ordinal among siblings of its role.
  std::uint32_t counterpart(std::uint32_t old_parent, std::uint32_t new_parent, std::uint32_t n) const {
    const NodeBase& wanted = after_.node(n);
    std::uint32_t ordinal = 0;
    if (wanted.id.empty()) {
      after_.for_each_child(new_parent, [&](std::uint32_t s) {
        if (s < n && after_.node(s).id.empty() && after_.node(s).role == wanted.role) ++ordinal;
      });
    }
    std::uint32_t found = kNoNode;
    std::uint32_t seen = 0;
    before_.for_each_child(old_parent, [&](std::uint32_t o) {
      if (found != kNoNode || !same_identity(before_.node(o), wanted)) return;
      // With an id the first hit wins. Without one, the second plain text among the new children
      // has ordinal 1 and takes the second such text among the old.
      if (!wanted.id.empty() || seen++ == ordinal) found = o;
    });
    return found;
  }

  const FlatTree& before_;
  const FlatTree& after_;
  ReconcileDiff& out_;
};

}  // namespace

void reconcile_into(const FlatTree& before, const FlatTree& after, ReconcileDiff& out) {
  Matcher(before, after, out).run();
}

ReconcileDiff reconcile(const FlatTree& before, const FlatTree& after) {
  ReconcileDiff out;
  reconcile_into(before, after, out);
  return out;
}

}  // namespace velbrin::element
