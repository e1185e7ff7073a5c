#pragma once

// Builders of every element kind, for one message type:
//   using ui = velbrin::element::Ui<Message>;
//   ui::column(ui::text("Title").size(12), ui::button(ui::text("OK")).on_press(Message::Ok)).spacing(8)

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "element/element.h"

namespace velbrin::element {

// The pane scroll bar's width in logical pixels: it lies over the pane's right edge.
inline constexpr float kPaneScrollbarWidth = 12;

template <class Msg>
struct Ui {
  using E = Element<Msg>;

  template <class... Children>
  requires(std::same_as<std::remove_cvref_t<Children>, E>&&...) static std::vector<E> list(
      Children&&... children) {
    std::vector<E> out;
    out.reserve(sizeof...(children));
    (out.push_back(std::forward<Children>(children)), ...);
    return out;
  }

  static E make(Role role, Props props, LayoutSpec layout = {}) {
    E e;
    e.node.role = role;
    e.node.layout = layout;
    e.node.props = std::move(props);
    return e;
  }

  static E container(E content) {
    E e = make(Role::container, ContainerProps{});
    e.children.push_back(std::move(content));
    return e;
  }

  // A container whose presses never reach the layers below it.
  static E opaque(E content) {
    E e = container(std::move(content));
    e.template props_as<ContainerProps>()->opaque = true;
    return e;
  }

  // The root of a window whose incoming events the host traces, with the window's identifier.
  static E input_traced(E content, std::uint64_t window) {
    E e = container(std::move(content));
    e.template props_as<ContainerProps>()->input_trace_window = window;
    return e;
  }

  static E row(std::vector<E> children) { return sequence(Role::row, std::move(children)); }
  template <class... C>
  requires(std::same_as<std::remove_cvref_t<C>, E>&&...) static E row(C&&... children) {
    return row(list(std::forward<C>(children)...));
  }
  static E column(std::vector<E> children) { return sequence(Role::column, std::move(children)); }
  template <class... C>
  requires(std::same_as<std::remove_cvref_t<C>, E>&&...) static E column(C&&... children) {
    return column(list(std::forward<C>(children)...));
  }
  // Layers bottom to top, sharing one rectangle.
  static E stack(std::vector<E> layers) { return sequence(Role::stack, std::move(layers)); }
  template <class... C>
  requires(std::same_as<std::remove_cvref_t<C>, E>&&...) static E stack(C&&... layers) {
    return stack(list(std::forward<C>(layers)...));
  }

  static E text(std::string content) {
    TextProps props;
    props.content = std::move(content);
    return make(Role::text, std::move(props));
  }
  static E rich_text(std::vector<Span> spans) {
    RichTextProps props;
    props.spans = std::move(spans);
    return make(Role::rich_text, std::move(props));
  }

  static E button(E content) {
    E e = make(Role::button, ButtonProps{}, LayoutSpec{.padding = Padding::symmetric(5, 10)});
    e.handlers = PressHandlers<Msg>{};
    e.children.push_back(std::move(content));
    return e;
  }

  static E mouse_area(E content) {
    E e = make(Role::mouse_area, MouseAreaProps{});
    e.handlers = PressHandlers<Msg>{};
    e.children.push_back(std::move(content));
    return e;
  }

  // Emits `message` on any press inside its bounds before its content handles the press.
  static E press_catcher(E content, Msg message) {
    E e = mouse_area(std::move(content)).on_press(std::move(message));
    e.template props_as<MouseAreaProps>()->press_catcher = true;
    return e;
  }

  // Width fill, padding 5, line height 1.3, the default text size; read-only until on_input.
  static E text_input(std::string placeholder, std::string value) {
    TextInputProps props;
    props.placeholder = std::move(placeholder);
    props.value = std::move(value);
    E e = make(Role::text_input, std::move(props),
               LayoutSpec{.width = Length::fill(), .padding = Padding::all(5)});
    e.handlers = InputHandlers<Msg>{};
    return e;
  }

  static E text_editor(std::string content) {
    TextEditorProps props;
    props.cursor = props.anchor = content.size();
    props.content = std::move(content);
    E e = make(Role::text_editor, std::move(props),
               LayoutSpec{.width = Length::fill(), .padding = Padding::all(5)});
    e.node.enabled = true;
    return e;
  }

  static E scrollable(E content) {
    E e = make(Role::scrollable, ScrollableProps{});
    e.children.push_back(std::move(content));
    return e;
  }

  // A horizontal strip of tabs: `row`'s children at `tab_child_indices` are the tabs; the active
  // one is kept in view, the wheel scrolls sideways and tab centres are published to `metrics`.
  static E tab_scroll(E row, std::optional<std::size_t> active_tab,
                      std::vector<std::size_t> tab_child_indices,
                      std::shared_ptr<tab_strip::TabStripMetrics> metrics) {
    E e = scrollable(std::move(row));
    auto* props = e.template props_as<ScrollableProps>();
    props->direction = ScrollDirection::horizontal;
    props->tab_scroll = TabScrollSpec{active_tab, std::move(tab_child_indices), std::move(metrics)};
    return e;
  }

  static E space(Length width = Length::shrink(), Length height = Length::shrink()) {
    return make(Role::space, SpaceProps{}, LayoutSpec{.width = width, .height = height});
  }
  static E horizontal_space() { return space(Length::fill(), Length::shrink()); }
  static E vertical_space() { return space(Length::shrink(), Length::fill()); }

  static E horizontal_rule(float thickness = 1) {
    return make(Role::rule, RuleProps{.axis = Axis::horizontal, .thickness = thickness},
                LayoutSpec{.width = Length::fill(), .height = Length::fixed(thickness)});
  }
  static E vertical_rule(float thickness = 1) {
    return make(Role::rule, RuleProps{.axis = Axis::vertical, .thickness = thickness},
                LayoutSpec{.width = Length::fixed(thickness), .height = Length::fill()});
  }

  // Drawn fit-inside its box keeping the aspect ratio.
  static E svg(SvgHandle handle, float width, float height) {
    SvgProps props;
    props.handle = handle;
    return make(Role::svg, std::move(props),
                LayoutSpec{.width = Length::fixed(width), .height = Length::fixed(height)});
  }

  static E image(std::shared_ptr<const RgbaImage> pixels) {
    const float w = pixels ? static_cast<float>(pixels->width) : 0.0f;
    const float h = pixels ? static_cast<float>(pixels->height) : 0.0f;
    return make(Role::image, ImageProps{std::move(pixels)},
                LayoutSpec{.width = Length::fixed(w), .height = Length::fixed(h)});
  }

  // `gap` lies between the anchor and the tip's box, `padding` around the tip inside its box.
  static E tooltip(E anchor, E tip, TooltipPosition position, float gap = 0, float padding = 5) {
    E e = make(Role::tooltip, TooltipProps{.position = position, .gap = gap, .padding = padding});
    e.children.push_back(std::move(anchor));
    e.children.push_back(std::move(tip));
    return e;
  }

  // Options are shown by their labels; on_select receives the chosen index.
  static E pick_list(std::vector<std::string> labels, std::optional<std::size_t> selected) {
    PickListProps props;
    props.labels = std::move(labels);
    props.selected = selected;
    E e = make(Role::pick_list, std::move(props), LayoutSpec{.padding = Padding::symmetric(5, 10)});
    return e;
  }

  static E combo_box(std::vector<std::string> labels, std::string query, std::string selection) {
    ComboBoxProps props;
    props.labels = std::move(labels);
    props.query = std::move(query);
    props.selection = std::move(selection);
    E e = make(Role::combo_box, std::move(props),
               LayoutSpec{.width = Length::fill(), .padding = Padding::all(5)});
    e.node.enabled = true;
    return e;
  }

  // `size` is the switch's height; it is twice as wide.
  static E toggler(bool on, float size = 16) {
    TogglerProps props;
    props.on = on;
    props.size = size;
    E e = make(Role::toggler, std::move(props),
               LayoutSpec{.width = Length::fixed(2 * size), .height = Length::fixed(size)});
    e.handlers = ToggleHandlers<Msg>{};
    return e;
  }

  static E checkbox(std::string label, bool checked) {
    CheckboxProps props;
    props.label = std::move(label);
    props.checked = checked;
    E e = make(Role::checkbox, std::move(props));
    e.handlers = ToggleHandlers<Msg>{};
    return e;
  }

  static E progress_bar(float min, float max, float value) {
    return make(Role::progress_bar, ProgressBarProps{.min = min, .max = max, .value = value},
                LayoutSpec{.width = Length::fill(), .height = Length::fixed(30)});
  }

  static E terminal_pane(std::uint64_t pane, float right_inset = 0) {
    E e = make(Role::terminal_pane, TerminalPaneProps{pane, right_inset},
               LayoutSpec{.width = Length::fill(), .height = Length::fill()});
    e.node.enabled = true;
    return e;
  }

  // Drawn and dragged by the host over the pane's live history.
  static E pane_scrollbar(std::uint64_t pane) {
    return make(Role::pane_scrollbar, PaneScrollbarProps{pane},
                LayoutSpec{.width = Length::fixed(kPaneScrollbarWidth), .height = Length::fill()});
  }

 private:
  static E sequence(Role role, std::vector<E> children) {
    E e = make(role, ContainerProps{});
    e.children = std::move(children);
    return e;
  }
};

}  // namespace velbrin::element
