#pragma once

// The tree in pre-order, one record per node: what layout, hit-testing, painting and
// reconciling walk. Index 0 is the root; a node's first child follows it and its subtree ends at
// `subtree_end`.

#include <cstdint>
#include <limits>
#include <vector>

#include "element/element.h"

namespace velbrin::element {

inline constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();

struct FlatNode {
  const NodeBase* node = nullptr;
  const void* element = nullptr;  // the Element<Msg> this record was made from
  std::uint32_t parent = kNoNode;
  std::uint32_t subtree_end = 0;  // one past the last descendant
  std::uint32_t child_count = 0;
  std::uint32_t child_index = 0;  // position among its siblings
  std::uint32_t depth = 0;
};

struct FlatTree {
  std::vector<FlatNode> nodes;

  std::size_t size() const { return nodes.size(); }
  const FlatNode& operator[](std::size_t i) const { return nodes[i]; }
  const NodeBase& node(std::size_t i) const { return *nodes[i].node; }

  // Calls f(child_index) for each direct child of `i`, in order.
  template <class F>
  void for_each_child(std::uint32_t i, F&& f) const {
    for (std::uint32_t c = i + 1; c < nodes[i].subtree_end; c = nodes[c].subtree_end) f(c);
  }
  std::uint32_t child(std::uint32_t i, std::uint32_t k) const {
    std::uint32_t c = i + 1;
    for (std::uint32_t n = 0; n < k; ++n) c = nodes[c].subtree_end;
    return c;
  }

  template <class Msg>
  const Element<Msg>& element(std::size_t i) const {
    return *static_cast<const Element<Msg>*>(nodes[i].element);
  }
};

// True when `ancestor` is `node` or contains it.
inline bool is_within(const FlatTree& tree, std::uint32_t node, std::uint32_t ancestor) {
  return node >= ancestor && node < tree[ancestor].subtree_end;
}

namespace detail {
template <class Msg>
void flatten_into(const Element<Msg>& e, std::uint32_t parent, std::uint32_t child_index, std::uint32_t depth,
                  std::vector<FlatNode>& out) {
  const auto index = static_cast<std::uint32_t>(out.size());
  out.push_back(
      FlatNode{&e.node, &e, parent, 0, static_cast<std::uint32_t>(e.children.size()), child_index, depth});
  std::uint32_t k = 0;
  for (const auto& c : e.children) flatten_into(c, index, k++, depth + 1, out);
  out[index].subtree_end = static_cast<std::uint32_t>(out.size());
}

template <class Msg>
std::size_t count_nodes(const Element<Msg>& e) {
  std::size_t n = 1;
  for (const auto& c : e.children) n += count_nodes(c);
  return n;
}
}  // namespace detail

// The tree must outlive the result.
template <class Msg>
FlatTree flatten(const Element<Msg>& root) {
  FlatTree tree;
  tree.nodes.reserve(detail::count_nodes(root));
  detail::flatten_into(root, kNoNode, 0, 0, tree.nodes);
  return tree;
}

// Refills `tree` in place, keeping its storage (hosts flatten every rebuild).
template <class Msg>
void flatten_into(const Element<Msg>& root, FlatTree& tree) {
  tree.nodes.clear();
  detail::flatten_into(root, kNoNode, 0, 0, tree.nodes);
}

}  // namespace velbrin::element
