/*
 * Decides whether two reconciled trees give the same picture, going from cheap checks to costly
 * ones. The diff rules out changes of shape and properties first, then each node's layout is
 * compared, and last its style functions. Those are compared by what they return: both are called
 * with each status in a fixed table, and one differing look is enough to fail. The tables are
 * built at compile time and hold every combination of the kinds and flags listed here.
 */
#include "element/same_picture.h"

#include <array>

namespace velbrin::element {
namespace {

// Scroll and content count besides the bounds, since a scrolled node can keep its own rectangle
// while what it shows shifts.
bool same_place(const NodeLayout& a, const NodeLayout& b) {
  return a.bounds == b.bounds && a.clip == b.clip && a.content == b.content && a.viewport == b.viewport &&
         a.scroll == b.scroll && a.overlay == b.overlay;
}

// Both empty, or both give equal looks for every status.
template <class Fn, class Status, std::size_t N>
bool same_looks(const Fn& a, const Fn& b, const std::array<Status, N>& statuses) {
  // A node that gained or lost its style function counts as different without calling either one.
  if (static_cast<bool>(a) != static_cast<bool>(b)) return false;
  if (!a) return true;
  for (const Status& status : statuses) {
    if (!(a(status) == b(status))) return false;
  }
  return true;
}

constexpr std::array<ButtonStatus, 4> kButtonStatuses = {ButtonStatus::active, ButtonStatus::hovered,
                                                         ButtonStatus::pressed, ButtonStatus::disabled};
constexpr std::array<SvgStatus, 2> kSvgStatuses = {SvgStatus::idle, SvgStatus::hovered};

// Four kinds times two hover flags fill the eight slots. The array size must grow with the lists,
// as a write past the end fails to compile.
constexpr std::array<TextInputStatus, 8> text_input_statuses() {
  std::array<TextInputStatus, 8> all{};
  std::size_t n = 0;
  for (const auto kind : {TextInputStatus::Kind::active, TextInputStatus::Kind::hovered,
                          TextInputStatus::Kind::focused, TextInputStatus::Kind::disabled}) {
    for (const bool hovered : {false, true}) all[n++] = TextInputStatus{kind, hovered};
  }
  return all;
}

constexpr std::array<ScrollableStatus, 12> scrollable_statuses() {
  std::array<ScrollableStatus, 12> all{};
  std::size_t n = 0;
  for (const auto kind :
       {ScrollableStatus::Kind::active, ScrollableStatus::Kind::hovered, ScrollableStatus::Kind::dragged}) {
    for (const bool vertical : {false, true}) {
      // Three kinds, two vertical and two horizontal flags give 3 * 2 * 2 = 12 entries.
      for (const bool horizontal : {false, true}) all[n++] = ScrollableStatus{kind, vertical, horizontal};
    }
  }
  return all;
}

constexpr std::array<SwitchStatus, 6> switch_statuses() {
  std::array<SwitchStatus, 6> all{};
  std::size_t n = 0;
  for (const auto kind :
       {SwitchStatus::Kind::active, SwitchStatus::Kind::hovered, SwitchStatus::Kind::disabled}) {
    for (const bool on : {false, true}) all[n++] = SwitchStatus{kind, on};
  }
  return all;
}

// The style functions of two nodes whose other shown properties are equal.
bool same_styles(const NodeBase& a, const NodeBase& b) {
  static constexpr auto kTextInput = text_input_statuses();
  static constexpr auto kScrollable = scrollable_statuses();
  static constexpr auto kSwitch = switch_statuses();
  // std::get throws if b holds another kind of properties, so this may run only on matched nodes
  // with unchanged properties.
  if (const auto* x = std::get_if<ButtonProps>(&a.props))
    return same_looks(x->style, std::get<ButtonProps>(b.props).style, kButtonStatuses);
  if (const auto* x = std::get_if<TextInputProps>(&a.props))
    return same_looks(x->style, std::get<TextInputProps>(b.props).style, kTextInput);
  if (const auto* x = std::get_if<TextEditorProps>(&a.props))
    return same_looks(x->style, std::get<TextEditorProps>(b.props).style, kTextInput);
  if (const auto* x = std::get_if<ScrollableProps>(&a.props))
    return same_looks(x->style, std::get<ScrollableProps>(b.props).style, kScrollable);
  if (const auto* x = std::get_if<SvgProps>(&a.props))
    return same_looks(x->style, std::get<SvgProps>(b.props).style, kSvgStatuses);
  if (const auto* x = std::get_if<ComboBoxProps>(&a.props))
    return same_looks(x->field_style, std::get<ComboBoxProps>(b.props).field_style, kTextInput);
  if (const auto* x = std::get_if<TogglerProps>(&a.props))
    return same_looks(x->style, std::get<TogglerProps>(b.props).style, kSwitch);
  return true;  // no style function
}

}  // namespace

bool paints_same(const FlatTree& before, const Layout& before_layout, const FlatTree& after,
                 const Layout& after_layout, const ReconcileDiff& diff) {
  // This must come first: same_styles relies on the properties being equal already.
  if (diff.shape_changed() || !diff.changed.empty()) return false;
  // The loop indexes both trees, both layouts and the diff with one counter, so all the sizes have
  // to agree. Two empty trees pass and count as the same picture.
  if (before.size() != after.size() || after.size() != diff.previous.size() ||
      before_layout.nodes.size() != before.size() || after_layout.nodes.size() != after.size())
    return false;
  for (std::uint32_t i = 0; i < after.size(); ++i) {
    // Unchanged shape: every node is where it was, so node indices (hovered, pressed) still hold.
    if (diff.previous[i] != i) return false;
    if (!same_place(before_layout[i], after_layout[i])) return false;
    if (!same_styles(before.node(i), after.node(i))) return false;
  }
  return true;
}

}  // namespace velbrin::element
