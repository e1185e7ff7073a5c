/*
 * Converts dock trees to and from a compact text and checks their structure, so that tests can
 * compare whole trees as strings. Reading goes through Reader into a LayoutNode, from which
 * build_dock_tree makes the tree; printing walks the finished tree from its root. Printed text
 * carries node ids, which the reader does not accept, so output can't be fed back in as input.
 */
#include "dock_printer.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <map>
#include <stdexcept>

namespace velbrin::dock {
namespace {

std::string axis_name(SplitAxis axis) { return axis == SplitAxis::Row ? "Row" : "Col"; }

// Depth first: "Row(1 [1], 3 [2])" comes back as "0:Row(1 1:[1*], 3 2:[2*])". The star follows the
// active pane, so an empty group prints as "[]" without one.
std::string node_text(const DockTree& tree, NodeId id) {
  const DockNode& node = tree.node_of(id);
  if (const auto* tabs = std::get_if<Tabs>(&node)) {
    std::string panes;
    for (std::size_t i = 0; i < tabs->panes.size(); ++i) {
      panes += fmt::format("{}{}{}", i ? " " : "", tabs->panes[i].value, i == tabs->active ? "*" : "");
    }
    return fmt::format("{}:[{}]", id.value, panes);
  }
  const auto& split = std::get<Split>(node);
  std::string children;
  for (std::size_t i = 0; i < split.children.size(); ++i) {
    // If there are fewer weights than children, the missing ones print as -1, which keeps the
    // mismatch visible and avoids reading past the end.
    const float weight = i < split.weights.size() ? split.weights[i] : -1.0f;
    children += fmt::format("{}{:g} {}", i ? ", " : "", weight, node_text(tree, split.children[i]));
  }
  return fmt::format("{}:{}({})", id.value, axis_name(split.axis), children);
}

// A small recursive-descent reader of the test notation.
struct Reader {
  std::string_view text;
  // Stays at or below text.size(), so substr can't throw for its start position.
  std::size_t at = 0;

  void skip_spaces() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  // A miss may skip spaces but leaves the other character in place, so callers can try one
  // alternative after another.
  bool eat(char c) {
    skip_spaces();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!eat(c)) throw std::invalid_argument(fmt::format("expected '{}' at {} in {}", c, at, text));
  }
  // With no number at this position stod gets an empty string and throws std::invalid_argument.
  // That also ends the pane loop in node() when a closing bracket is missing, as in "[1".
  double number() {
    skip_spaces();
    const std::size_t start = at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.' ||
                                text[at] == '-' || text[at] == 'e')) {
      ++at;
    }
    return std::stod(std::string(text.substr(start, at - start)));
  }
  LayoutNode node() {
    skip_spaces();
    if (eat('[')) {
      LayoutNode::Tabs tabs;
      while (!eat(']')) {
        tabs.panes.push_back(PaneId{static_cast<std::uint64_t>(number())});
        // The star belongs to the pane just read, hence size minus one; with several stars the
        // last one wins.
        if (eat('*')) tabs.active = tabs.panes.size() - 1;
      }
      return LayoutNode{std::move(tabs)};
    }
    const std::string_view word = text.substr(at, 3);
    if (word != "Row" && word != "Col")
      throw std::invalid_argument(fmt::format("bad node at {} in {}", at, text));
    at += 3;
    LayoutNode::Split split{word == "Row" ? SplitAxis::Row : SplitAxis::Col, {}};
    expect('(');
    // "Row()" is accepted as a split without children, but after a comma another weight and node
    // must follow.
    if (!eat(')')) {
      do {
        const auto weight = static_cast<float>(number());
        split.children.push_back(LayoutNode::Child{weight, node()});
      } while (eat(','));
      expect(')');
    }
    return LayoutNode{std::move(split)};
  }
};

}  // namespace

std::string tree_text(const DockTree& tree) { return node_text(tree, tree.root); }

std::string invariant_faults(const DockTree& tree) {
  std::string faults;
  const auto fault = [&](const std::string& text) { faults += text + "\n"; };
  // Returns at once, because the next check dereferences the root's slot.
  if (tree.root.value >= tree.slots.size() || !tree.slots[tree.root.value]) return "root slot free\n";
  if (tree.slots[tree.root.value]->parent) fault("root has a parent");

  // Counts how often splits list each slot. For nodes other than the root, 0 means unreachable
  // from any split and 2 means listed twice.
  std::map<std::uint64_t, int> listed;
  for (std::size_t i = 0; i < tree.slots.size(); ++i) {
    if (!tree.slots[i]) continue;
    if (const auto* split = std::get_if<Split>(&tree.slots[i]->node)) {
      if (split->children.size() < 2)
        fault(fmt::format("split {} has {} children", i, split->children.size()));
      if (split->weights.size() != split->children.size()) fault(fmt::format("split {} weight count", i));
      for (const NodeId child : split->children) {
        ++listed[child.value];
        if (child.value >= tree.slots.size() || !tree.slots[child.value]) {
          fault(fmt::format("split {} lists free slot {}", i, child.value));
        } else if (tree.slots[child.value]->parent != NodeId{i}) {
          fault(fmt::format("child {} does not name parent {}", child.value, i));
        }
      }
    }
    if (const auto* tabs = std::get_if<Tabs>(&tree.slots[i]->node)) {
      // An empty group must have active at 0; with three panes 0 to 2 pass and 3 is a fault.
      if (tabs->panes.empty() ? tabs->active != 0 : tabs->active >= tabs->panes.size()) {
        fault(fmt::format("group {} active {} of {}", i, tabs->active, tabs->panes.size()));
      }
    }
  }
  // Needs a second pass, since a child may sit in a lower slot than the split that lists it.
  for (std::size_t i = 0; i < tree.slots.size(); ++i) {
    if (tree.slots[i] && NodeId{i} != tree.root && listed[i] != 1)
      fault(fmt::format("slot {} listed {} times", i, listed[i]));
  }
  // Having no focus at all is valid.
  if (tree.focused && !tree.holds_group(*tree.focused)) fault("focus is not a group");
  return faults;
}

DockTree tree_from(std::string_view text) {
  Reader reader{text};
  LayoutNode layout = reader.node();
  reader.skip_spaces();
  // Trailing spaces are fine, but a second node, as in "[1] [2]", throws.
  if (reader.at != text.size()) throw std::invalid_argument(fmt::format("trailing text in {}", text));
  return build_dock_tree(std::move(layout));
}

}  // namespace velbrin::dock
