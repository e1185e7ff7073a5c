#pragma once

// Test queries over a built view: find nodes by widget id, text or role, and act on them as a
// user would (press, double-click, type, submit, toggle, choose, scroll, hover) to collect the
// messages the view emits. Presses go through layout and hit-testing at the node's centre, so
// a node covered by a dialog is not reached.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "element/flat_tree.h"
#include "element/hit_test.h"
#include "element/layout.h"
#include "element/status.h"
#include "element/text_measurer.h"

namespace velbrin::element {

template <class Msg>
class Probe {
 public:
  // The tree must outlive the probe, so a temporary one is refused.
  Probe(Element<Msg>&& root, Size viewport = {1280, 800}) = delete;
  explicit Probe(const Element<Msg>& root, Size viewport = {1280, 800}) : viewport_(viewport) {
    flatten_into(root, tree_);
    scroll_.assign(tree_.size(), Point{});
    relayout();
  }

  const FlatTree& tree() const { return tree_; }
  const Layout& layout() const { return layout_; }
  const Element<Msg>& element(std::uint32_t i) const { return tree_.element<Msg>(i); }
  Rect rect(std::uint32_t i) const { return layout_[i].bounds; }

  std::optional<std::uint32_t> find_id(std::string_view id) const {
    return first([&](const NodeBase& n) { return n.id == id; });
  }
  // Text nodes, rich texts, inputs (by value or placeholder), checkboxes and pick lists (by
  // label) showing exactly this text.
  std::vector<std::uint32_t> find_text(std::string_view text) const {
    return all([&](const NodeBase& n) { return shows(n, text); });
  }
  std::vector<std::uint32_t> find_role(Role role) const {
    return all([&](const NodeBase& n) { return n.role == role; });
  }
  // The nearest enabled node that is or contains the node showing this text (a button by its label).
  std::optional<std::uint32_t> find_pressable(std::string_view text) const {
    for (std::uint32_t i : find_text(text)) {
      for (std::uint32_t a = i; a != kNoNode; a = tree_[a].parent) {
        if (tree_.node(a).enabled) return a;
      }
    }
    return std::nullopt;
  }

  // A left press at the centre of node i: catchers first, then the node the press lands on.
  std::vector<Msg> press(std::uint32_t i) { return press_at(centre(i)); }
  std::vector<Msg> press_at(Point p) {
    std::vector<Msg> out;
    const PressRoute route = route_press(tree_, layout_, p);
    for (std::uint32_t c : route.catchers) append(out, press_message(c));
    if (route.target != kNoNode) append(out, press_message(route.target));
    return record(std::move(out));
  }
  std::vector<Msg> double_click(std::uint32_t i) {
    std::vector<Msg> out;
    const std::uint32_t target = hit_test(tree_, layout_, centre(i));
    if (target != kNoNode) {
      if (const auto* h = element(target).press_handlers(); h && h->on_double_click)
        out.push_back(*h->on_double_click);
    }
    return record(std::move(out));
  }

  // Typing into an input (the whole new text) and pressing Enter (or Shift+Enter) in it.
  std::vector<Msg> input(std::uint32_t i, std::string text) {
    const auto& e = element(i);
    if (const auto* h = e.input_handlers(); h && h->on_input) return record({h->on_input(std::move(text))});
    if (const auto* h = e.select_handlers(); h && h->on_input) return record({h->on_input(std::move(text))});
    return {};
  }
  std::vector<Msg> submit(std::uint32_t i, bool shift = false) {
    const auto* h = element(i).input_handlers();
    if (h && shift && h->on_shift_submit) return record({*h->on_shift_submit});
    return h && h->on_submit ? record({*h->on_submit}) : std::vector<Msg>{};
  }
  std::vector<Msg> edit(std::uint32_t i, EditorAction action) {
    const auto* h = element(i).edit_handlers();
    if (!h || !h->on_edit) return {};
    if (action.kind == EditorAction::Kind::edit && std::get<TextEditorProps>(tree_.node(i).props).read_only)
      return {};
    return record({h->on_edit(std::move(action))});
  }
  // Flips a switch or checkbox.
  std::vector<Msg> toggle(std::uint32_t i) {
    const auto* h = element(i).toggle_handlers();
    if (!h || !h->on_toggle) return {};
    const NodeBase& n = tree_.node(i);
    const bool now = n.role == Role::toggler ? std::get<TogglerProps>(n.props).on
                                             : std::get<CheckboxProps>(n.props).checked;
    return record({h->on_toggle(!now)});
  }
  std::vector<Msg> select(std::uint32_t i, std::size_t option) {
    const auto* h = element(i).select_handlers();
    return h && h->on_select && option < option_count(i) ? record({h->on_select(option)})
                                                         : std::vector<Msg>{};
  }
  std::vector<Msg> hover_option(std::uint32_t i, std::size_t option) {
    const auto* h = element(i).select_handlers();
    return h && h->on_hover && option < option_count(i) ? record({h->on_hover(option)}) : std::vector<Msg>{};
  }
  std::vector<Msg> close_menu(std::uint32_t i) {
    const auto* h = element(i).select_handlers();
    return h && h->on_close ? record({*h->on_close}) : std::vector<Msg>{};
  }
  std::vector<Msg> pane_event(std::uint32_t i, PaneEvent event) {
    const auto* h = element(i).pane_handlers();
    return h && h->on_event ? record({h->on_event(std::move(event))}) : std::vector<Msg>{};
  }

  // Scrolls the scrollable under node i's centre by a pixel delta and lays out again.
  void scroll(std::uint32_t i, Point delta) {
    const std::uint32_t target = scroll_target(tree_, layout_, centre(i));
    if (target == kNoNode) return;
    scroll_[target] = {layout_[target].scroll.x + delta.x, layout_[target].scroll.y + delta.y};
    relayout();
  }

  // Moves the pointer over node i; statuses below follow it.
  void hover(std::uint32_t i) { pointer_ = centre(i); }
  void hover_at(Point p) { pointer_ = p; }
  std::uint32_t hovered() const { return pointer_ ? hit_test(tree_, layout_, *pointer_) : kNoNode; }
  // The tooltip whose tip shows under the pointer.
  std::uint32_t shown_tooltip() const { return pointer_ ? tooltip_at(tree_, layout_, *pointer_) : kNoNode; }

  // The status a button is drawn with: disabled without a message, else hovered under the pointer.
  ButtonStatus button_status(std::uint32_t i, bool pressed = false) const {
    const bool over = hovered() == i;
    return element::button_status(tree_.node(i), over, pressed && over);
  }
  ButtonStyle button_style(std::uint32_t i, bool pressed = false) const {
    const auto& style = std::get<ButtonProps>(tree_.node(i).props).style;
    return style ? style(button_status(i, pressed)) : ButtonStyle{};
  }

  const std::vector<Msg>& messages() const { return messages_; }

 private:
  void relayout() {
    layout_into(
        tree_, viewport_, measurer_, [this](std::uint32_t i) { return scroll_[i]; }, layout_);
  }

  Point centre(std::uint32_t i) const {
    const Rect r = layout_[i].bounds;
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  std::optional<Msg> press_message(std::uint32_t i) const {
    const auto& e = element(i);
    if (const auto* h = e.press_handlers()) return h->on_press;
    if (const auto* h = e.toggle_handlers(); h && h->on_toggle) {
      const NodeBase& n = tree_.node(i);
      const bool now = n.role == Role::toggler ? std::get<TogglerProps>(n.props).on
                                               : std::get<CheckboxProps>(n.props).checked;
      return h->on_toggle(!now);
    }
    return std::nullopt;
  }

  std::size_t option_count(std::uint32_t i) const {
    const NodeBase& n = tree_.node(i);
    if (const auto* p = std::get_if<PickListProps>(&n.props)) return p->labels.size();
    if (const auto* c = std::get_if<ComboBoxProps>(&n.props)) return c->labels.size();
    return 0;
  }

  static void append(std::vector<Msg>& out, std::optional<Msg> m) {
    if (m) out.push_back(std::move(*m));
  }
  std::vector<Msg> record(std::vector<Msg> out) {
    messages_.insert(messages_.end(), out.begin(), out.end());
    return out;
  }

  static bool shows(const NodeBase& n, std::string_view text) {
    if (const auto* t = std::get_if<TextProps>(&n.props)) return t->content == text;
    if (const auto* r = std::get_if<RichTextProps>(&n.props)) {
      std::string joined;
      for (const auto& s : r->spans) joined += s.text;
      return joined == text;
    }
    if (const auto* in = std::get_if<TextInputProps>(&n.props))
      return in->value == text || in->placeholder == text;
    if (const auto* c = std::get_if<CheckboxProps>(&n.props)) return c->label == text;
    if (const auto* p = std::get_if<PickListProps>(&n.props)) {
      return p->selected && *p->selected < p->labels.size() && p->labels[*p->selected] == text;
    }
    return false;
  }

  template <class F>
  std::optional<std::uint32_t> first(F&& pred) const {
    for (std::uint32_t i = 0; i < tree_.size(); ++i) {
      if (pred(tree_.node(i))) return i;
    }
    return std::nullopt;
  }
  template <class F>
  std::vector<std::uint32_t> all(F&& pred) const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < tree_.size(); ++i) {
      if (pred(tree_.node(i))) out.push_back(i);
    }
    return out;
  }

  Size viewport_;
  FixedAdvanceMeasurer measurer_;
  FlatTree tree_;
  Layout layout_;
  std::vector<Point> scroll_;
  std::optional<Point> pointer_;
  std::vector<Msg> messages_;
};

}  // namespace velbrin::element
