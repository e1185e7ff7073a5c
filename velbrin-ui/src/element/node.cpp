/*
 * Turns a node's role into its printable name and decides whether two nodes would show the same
 * thing. The comparison checks the fields common to every node first, then dispatches on the props
 * variant to an overload of `same` for the type held. Children are not part of NodeBase, so
 * equality speaks for one node and not its subtree.
 */
#include "element/node.h"

#include <array>

namespace velbrin::element {

std::string_view role_name(Role role) {
  // Indexed by the enum's value, so the order must match Role exactly: Role::rule is 12 and picks
  // the thirteenth entry, "rule". A name left out would still compile, leaving an empty view at
  // the end and shifting those after the gap.
  static constexpr std::array<std::string_view, 23> kNames = {
      "container", "row",        "column",       "stack",         "text",          "rich_text",
      "button",    "mouse_area", "text_input",   "text_editor",   "scrollable",    "space",
      "rule",      "svg",        "image",        "tooltip",       "pick_list",     "combo_box",
      "toggler",   "checkbox",   "progress_bar", "terminal_pane", "pane_scrollbar"};
  return kNames[static_cast<std::size_t>(role)];
}

namespace {

// Fields that show; style functions are left out since they are re-run at paint.
bool same(const ContainerProps& a, const ContainerProps& b) { return a == b; }
bool same(const TextProps& a, const TextProps& b) { return a == b; }
bool same(const RichTextProps& a, const RichTextProps& b) { return a == b; }
// The style function is the only field, so two buttons differ only through what same_properties
// compares outside the props.
bool same(const ButtonProps&, const ButtonProps&) { return true; }
bool same(const MouseAreaProps& a, const MouseAreaProps& b) { return a == b; }
bool same(const TextInputProps& a, const TextInputProps& b) {
  return a.placeholder == b.placeholder && a.value == b.value && a.font == b.font && a.secure == b.secure &&
         a.align_x == b.align_x && a.icon == b.icon;
}
bool same(const TextEditorProps& a, const TextEditorProps& b) {
  // Cursor and anchor count, so moving the caret or selection without an edit makes the nodes
  // differ.
  return a.content == b.content && a.cursor == b.cursor && a.anchor == b.anchor &&
         a.placeholder == b.placeholder && a.font == b.font && a.wrapping == b.wrapping &&
         a.read_only == b.read_only;
}
bool same(const ScrollableProps& a, const ScrollableProps& b) {
  // The tab metrics inside tab_scroll compare by pointer: another metrics object makes a
  // difference even with equal contents.
  return a.direction == b.direction && a.bar == b.bar && a.tab_scroll == b.tab_scroll;
}
bool same(const SpaceProps&, const SpaceProps&) { return true; }
bool same(const RuleProps& a, const RuleProps& b) { return a == b; }
bool same(const SvgProps& a, const SvgProps& b) {
  return a.handle == b.handle && a.rotation == b.rotation && a.opacity == b.opacity;
}
// Compares the shared pointer, not the pixels, so an equal image in a new allocation counts as
// changed.
bool same(const ImageProps& a, const ImageProps& b) { return a == b; }
bool same(const TooltipProps& a, const TooltipProps& b) { return a == b; }
bool same(const PickListProps& a, const PickListProps& b) {
  // menu_style is a plain value rather than a function, so it is compared.
  return a.labels == b.labels && a.selected == b.selected && a.placeholder == b.placeholder &&
         a.font == b.font && a.menu_style == b.menu_style;
}
bool same(const ComboBoxProps& a, const ComboBoxProps& b) {
  return a.labels == b.labels && a.query == b.query && a.selection == b.selection &&
         a.placeholder == b.placeholder && a.font == b.font && a.menu_style == b.menu_style;
}
bool same(const TogglerProps& a, const TogglerProps& b) { return a.on == b.on && a.size == b.size; }
bool same(const CheckboxProps& a, const CheckboxProps& b) { return a == b; }
bool same(const ProgressBarProps& a, const ProgressBarProps& b) { return a == b; }
bool same(const TerminalPaneProps& a, const TerminalPaneProps& b) { return a == b; }
bool same(const PaneScrollbarProps& a, const PaneScrollbarProps& b) { return a == b; }

}  // namespace

bool same_properties(const NodeBase& a, const NodeBase& b) {
  // The index check is needed besides the role: there are more roles than props types, and
  // std::get below throws if the alternatives differ.
  if (a.role != b.role || a.id != b.id || a.enabled != b.enabled || !(a.layout == b.layout) ||
      a.props.index() != b.props.index())
    return false;
  return std::visit(
      [&](const auto& pa) {
        using P = std::decay_t<decltype(pa)>;
        return same(pa, std::get<P>(b.props));
      },
      a.props);
}

}  // namespace velbrin::element
