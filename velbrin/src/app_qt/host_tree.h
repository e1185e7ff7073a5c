/*
 * Lets host code that knows no message type drive an element tree by node number. TypedHostTree
 * owns the root and flattens it once, on construction; each event method then finds the node's
 * element, picks the handler for that event and passes the resulting message to emit_. The has_
 * queries tell beforehand whether a handler is set, without sending anything. No event changes the
 * tree itself, so a new state shows only through a new tree.
 */
#pragma once

// A window's element tree as the host sees it: the message-free flat records plus the actions
// that turn a widget event at a node into the tree's own messages. The host is written once;
// the message type stays inside `TypedHostTree`.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "element/flat_tree.h"

namespace velbrin::app_qt {

class HostTree {
 public:
  virtual ~HostTree() = default;
  virtual const element::FlatTree& flat() const = 0;

  // Each emits the node's message, if it has one; true when it did.
  virtual bool press(std::uint32_t node) = 0;  // buttons, mouse areas, catchers; toggles flip
  virtual bool double_click(std::uint32_t node) = 0;
  virtual bool input(std::uint32_t node, std::string text) = 0;
  virtual bool submit(std::uint32_t node, bool shift) = 0;  // Enter, or Shift+Enter
  virtual bool edit(std::uint32_t node, element::EditorAction action) = 0;
  virtual bool select(std::uint32_t node, std::size_t option) = 0;
  virtual bool hover_option(std::uint32_t node, std::size_t option) = 0;
  virtual bool close_menu(std::uint32_t node) = 0;
  virtual bool pane_event(std::uint32_t node, element::PaneEvent event) = 0;

  virtual bool has_input(std::uint32_t node) const = 0;
  virtual bool has_edit(std::uint32_t node) const = 0;
  virtual bool has_double_click(std::uint32_t node) const = 0;
};

template <class Msg>
class TypedHostTree final : public HostTree {
 public:
  TypedHostTree(element::Element<Msg> root, std::function<void(Msg)> emit)
      : root_(std::move(root)), emit_(std::move(emit)) {
    // Flattened from the member, since the parameter has been moved from by now.
    element::flatten_into(root_, flat_);
  }

  const element::FlatTree& flat() const override { return flat_; }

  bool press(std::uint32_t node) override {
    const element::Element<Msg>& e = at(node);
    // A press message wins over a toggle handler, which is tried only when no press message is
    // set. The stored message is copied, so the node can send it again.
    if (const auto* h = e.press_handlers(); h && h->on_press) return send(*h->on_press);
    // The handler is given the state to change to: a checked box sends on_toggle(false). The
    // element keeps its old value, so a second press on the same tree sends false again.
    if (const auto* h = e.toggle_handlers(); h && h->on_toggle) return send(h->on_toggle(!toggled(e)));
    return false;
  }
  bool double_click(std::uint32_t node) override {
    const auto* h = at(node).press_handlers();
    return h && h->on_double_click && send(*h->on_double_click);
  }
  bool input(std::uint32_t node, std::string text) override {
    const element::Element<Msg>& e = at(node);
    // Text fields come first, then the query of a searchable select. The text is moved at most
    // once, because each branch that uses it returns.
    if (const auto* h = e.input_handlers(); h && h->on_input) return send(h->on_input(std::move(text)));
    if (const auto* h = e.select_handlers(); h && h->on_input) return send(h->on_input(std::move(text)));
    return false;
  }
  bool submit(std::uint32_t node, bool shift) override {
    const auto* h = at(node).input_handlers();
    // Shift+Enter falls back to the plain submit message when the node has none of its own for it.
    if (h && shift && h->on_shift_submit) return send(*h->on_shift_submit);
    return h && h->on_submit && send(*h->on_submit);
  }
  bool edit(std::uint32_t node, element::EditorAction action) override {
    const auto* h = at(node).edit_handlers();
    return h && h->on_edit && send(h->on_edit(std::move(action)));
  }
  bool select(std::uint32_t node, std::size_t option) override {
    const auto* h = at(node).select_handlers();
    return h && h->on_select && send(h->on_select(option));
  }
  bool hover_option(std::uint32_t node, std::size_t option) override {
    const auto* h = at(node).select_handlers();
    return h && h->on_hover && send(h->on_hover(option));
  }
  bool close_menu(std::uint32_t node) override {
    const auto* h = at(node).select_handlers();
    return h && h->on_close && send(*h->on_close);
  }
  bool pane_event(std::uint32_t node, element::PaneEvent event) override {
    const auto* h = at(node).pane_handlers();
    return h && h->on_event && send(h->on_event(std::move(event)));
  }

  bool has_input(std::uint32_t node) const override {
    const auto* h = at(node).input_handlers();
    // Only a text field's handler counts here: a select that takes a query through input() still
    // answers false.
    return h && h->on_input;
  }
  bool has_edit(std::uint32_t node) const override {
    const auto* h = at(node).edit_handlers();
    return h && h->on_edit;
  }
  bool has_double_click(std::uint32_t node) const override {
    const auto* h = at(node).press_handlers();
    return h && h->on_double_click;
  }

 private:
  // The number must come from this tree's own flat(); nothing here checks it.
  const element::Element<Msg>& at(std::uint32_t node) const { return flat_.element<Msg>(node); }
  static bool toggled(const element::Element<Msg>& e) {
    if (const auto* t = e.template props_as<element::TogglerProps>()) return t->on;
    if (const auto* c = e.template props_as<element::CheckboxProps>()) return c->checked;
    // An element that is neither a toggler nor a checkbox counts as off, so its toggle handler
    // would be given true.
    return false;
  }
  // The constant true lets callers chain this after their handler checks with &&, so that their
  // result says whether a message went out.
  bool send(Msg message) {
    emit_(std::move(message));
    return true;
  }

  element::Element<Msg> root_;
  element::FlatTree flat_;
  std::function<void(Msg)> emit_;
};

}  // namespace velbrin::app_qt
