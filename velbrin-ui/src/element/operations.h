#pragma once

// Widget operations the application asks for by widget id (focus, scroll snapping) and the
// keyboard focus order. The host keeps which node has focus; these answer where focus goes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "element/flat_tree.h"
#include "element/layout.h"

namespace velbrin::element {

// Text inputs that take input, editors, combo boxes, and the controls the host draws itself
// (buttons, choice lists, switches and check boxes) while they have a message.
bool is_focusable(const NodeBase& node);

// The first node with the id, searched only inside the subtree of the node with `scope_id` when
// one is given (ids that repeat in every window); kNoNode when absent.
std::uint32_t find_widget(const FlatTree& tree, std::string_view id, std::string_view scope_id = {});

// The layer `node` lies in: its outermost ancestor drawn over other content (a stack's child
// after the first), else the root. For kNoNode the topmost modal layer (one that lays a backdrop
// under its content, as a dialog does) holding a focusable node, so that a bar with a button
// stacked above a dialog does not take the keyboard from it; without one the layer of the last
// focusable node, the one drawn on top.
std::uint32_t focus_layer(const FlatTree& tree, std::uint32_t node);

// Whether a dialog (a modal layer, as above) is drawn after the layer `node` lies in: the keys
// are the dialog's, not a field's or a control's beneath it.
bool beneath_dialog(const FlatTree& tree, std::uint32_t node);

// The next (or previous) focusable node after `current` in tree order within its layer, wrapping
// around, so Tab never leaves a dialog for the content under it; from kNoNode the first (or last)
// of the top layer. kNoNode when nothing is focusable.
std::uint32_t focus_next(const FlatTree& tree, std::uint32_t current, bool forward);

// Where Tab (or Shift+Tab) takes the keyboard from `current`. From the content beneath a dialog,
// or beneath a bar drawn over it, it starts in the top layer; a bar keeps it among its own
// controls unless a dialog is open, so the keys typed after it never fall back to the content.
std::uint32_t tab_target(const FlatTree& tree, std::uint32_t current, bool forward);

// The id of the focused node when it lies inside the node with `scope_id` (empty when it has no
// id); none when focus is elsewhere or nowhere.
std::optional<std::string_view> focused_id_within(const FlatTree& tree, std::string_view scope_id,
                                                  std::uint32_t focused);

// The absolute offset for a relative position (0 = start, 1 = end) of a scrollable's content.
Point snap_offset(const Layout& layout, std::uint32_t scrollable, Point relative);

struct ScrollMove {
  std::uint32_t scrollable = kNoNode;
  Point offset;
  friend bool operator==(const ScrollMove&, const ScrollMove&) = default;
};

// The offsets that bring `node`, and `margin` around it, into the view of every scrollable it lies
// in, innermost first, scrolling each as little as it can; a node taller or wider than the view
// shows its start. Only the scrollables that have to move are listed. Tab strips keep their
// active tab in view themselves and are left alone.
std::vector<ScrollMove> reveal_offsets(const FlatTree& tree, const Layout& layout, std::uint32_t node,
                                       float margin);

}  // namespace velbrin::element
