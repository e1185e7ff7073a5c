/*
 * Carries a view node from its builder to the host: chained setters fill in layout, kind-specific
 * props and message handlers, and the host reads them back through `node`, props_as() and the
 * handler getters. A setter is called on an rvalue, changes the element in place and moves it into
 * the returned value, so a chain hands one element along. The props must already be of the right
 * kind, since setters look up the alternative held in `node.props` and do not create it. Handler
 * setters, by contrast, create their record on demand through ensure(), and an element holds one
 * kind of record at a time.
 */
#pragma once

// An element: one node of the tree a view returns. The message-free part (`node`) says what the
// node is and shows; `handlers` holds the messages it emits, as values or as mappers of the
// widget's value. Setters chain on temporaries: text<Msg>("a").size(12).color(c).

#include <cassert>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "element/boxed.h"
#include "element/events.h"
#include "element/inline_function.h"
#include "element/node.h"

namespace velbrin::element {

template <class Msg>
struct PressHandlers {
  std::optional<Msg> on_press;
  std::optional<Msg> on_double_click;
};

template <class Msg>
struct InputHandlers {
  InlineFunction<Msg(std::string)> on_input;  // receives the whole new text
  std::optional<Msg> on_submit;
  std::optional<Msg> on_shift_submit;  // Shift+Enter; without it Shift+Enter submits as Enter does
};

template <class Msg>
struct EditHandlers {
  InlineFunction<Msg(EditorAction)> on_edit;
};

template <class Msg>
struct ToggleHandlers {
  InlineFunction<Msg(bool)> on_toggle;
};

// Serves both pick lists and combo boxes. A combo box keeps its on_input here rather than in
// InputHandlers so that it can sit beside on_select, since an element holds only one record.
template <class Msg>
struct SelectHandlers {
  InlineFunction<Msg(std::size_t)> on_select;  // option index
  InlineFunction<Msg(std::size_t)> on_hover;
  std::optional<Msg> on_close;
  InlineFunction<Msg(std::string)> on_input;  // combo box query
};

template <class Msg>
struct PaneHandlers {
  InlineFunction<Msg(PaneEvent)> on_event;
};

// The first alternative, std::monostate, is what a fresh element holds: no handlers. The boxed
// alternatives must be the ones marked by kBoxedHandlers below, because ensure() and find() look a
// record up by its StoredHandlers type and do not compile if that type is not in this list.
template <class Msg>
using Handlers =
    std::variant<std::monostate, PressHandlers<Msg>, InputHandlers<Msg>, Boxed<EditHandlers<Msg>>,
                 ToggleHandlers<Msg>, Boxed<SelectHandlers<Msg>>, Boxed<PaneHandlers<Msg>>>;

// The handler records of editors, pick lists and panes are large and rare: they live on the heap.
template <class H>
inline constexpr bool kBoxedHandlers = false;
template <class Msg>
inline constexpr bool kBoxedHandlers<EditHandlers<Msg>> = true;
template <class Msg>
inline constexpr bool kBoxedHandlers<SelectHandlers<Msg>> = true;
template <class Msg>
inline constexpr bool kBoxedHandlers<PaneHandlers<Msg>> = true;

// PressHandlers, for example, is stored as itself and EditHandlers inside a Boxed, so callers can
// name the plain record and let this pick the variant's alternative.
template <class H>
using StoredHandlers = std::conditional_t<kBoxedHandlers<H>, Boxed<H>, H>;

template <class Msg>
class Element {
 public:
  using Message = Msg;

  NodeBase node;
  // Owned by value, so moving an element along a setter chain takes its whole subtree with it.
  std::vector<Element> children;
  Handlers<Msg> handlers;

  // Null when the node is of another kind. The pointer leads into this element's own `node.props`,
  // so it must not be kept across a setter, which moves the props into a new element.
  template <class P>
  P* props_as() {
    return std::get_if<P>(&node.props);
  }
  template <class P>
  const P* props_as() const {
    return std::get_if<P>(&node.props);
  }

  // Layout.
  Element width(Length l) && {
    // set() returns an lvalue reference, so without std::move the return would copy the element
    // and its subtree; the same goes for the setters below.
    return std::move(set([&] { node.layout.width = l; }));
  }
  Element width(float fixed) && { return std::move(*this).width(Length::fixed(fixed)); }
  Element height(Length l) && {
    return std::move(set([&] { node.layout.height = l; }));
  }
  Element height(float fixed) && { return std::move(*this).height(Length::fixed(fixed)); }
  Element padding(Padding p) && {
    return std::move(set([&] { node.layout.padding = p; }));
  }
  Element padding(float all) && { return std::move(*this).padding(Padding::all(all)); }
  Element spacing(float s) && {
    return std::move(set([&] { node.layout.spacing = s; }));
  }
  Element align_x(Align a) && {
    return std::move(set([&] { node.layout.align_x = a; }));
  }
  Element align_y(Align a) && {
    return std::move(set([&] { node.layout.align_y = a; }));
  }
  Element center() && {
    return std::move(set([&] { node.layout.align_x = node.layout.align_y = Align::center; }));
  }
  Element min_width(float v) && {
    return std::move(set([&] { node.layout.min_width = v; }));
  }
  Element max_width(float v) && {
    return std::move(set([&] { node.layout.max_width = v; }));
  }
  Element min_height(float v) && {
    return std::move(set([&] { node.layout.min_height = v; }));
  }
  Element max_height(float v) && {
    return std::move(set([&] { node.layout.max_height = v; }));
  }
  Element clip(bool on = true) && {
    return std::move(set([&] { node.layout.clip = on; }));
  }
  // In a row short of room: shown whole or not at all, never cut.
  Element whole_or_none() && {
    return std::move(set([&] { node.layout.whole_or_none = true; }));
  }
  // Rows: flow onto further lines, `line_spacing` apart.
  Element wrap(float line_spacing = 0) && {
    return std::move(set([&] {
      node.layout.wrap = true;
      node.layout.line_spacing = line_spacing;
    }));
  }
  Element id(std::string widget_id) && {
    return std::move(set([&] { node.id = std::move(widget_id); }));
  }

  // Text of texts, inputs, editors, pick lists and checkboxes.
  Element size(float text_size) && {
    return std::move(set([&] { with_font([&](TextFont& f) { f.size = text_size; }); }));
  }
  Element line_height(float relative) && {
    return std::move(set([&] { with_font([&](TextFont& f) { f.line_height = relative; }); }));
  }
  Element font_family(std::string family) && {
    return std::move(set([&] { with_font([&](TextFont& f) { f.family = std::move(family); }); }));
  }
  Element monospace() && {
    return std::move(set([&] { with_font([&](TextFont& f) { f.monospace = true; }); }));
  }
  Element color(Color c) && {
    // Plain text only: rich text has props of its own, so calling this on it trips the assertion
    // in with().
    return std::move(with<TextProps>([&](TextProps& p) { p.color = c; }));
  }
  Element wrapping(Wrapping w) && {
    // At most one of these matches, as the props hold one alternative; for other kinds the call
    // has no effect.
    return std::move(set([&] {
      if (auto* t = props_as<TextProps>()) t->wrapping = w;
      if (auto* r = props_as<RichTextProps>()) r->wrapping = w;
      if (auto* e = props_as<TextEditorProps>()) e->wrapping = w;
    }));
  }
  // Horizontal placement of the text inside its own box.
  Element text_align_x(Align a) && {
    return std::move(set([&] {
      if (auto* t = props_as<TextProps>()) t->align_x = a;
      if (auto* i = props_as<TextInputProps>()) i->align_x = a;
    }));
  }
  Element text_align_y(Align a) && {
    return std::move(with<TextProps>([&](TextProps& p) { p.align_y = a; }));
  }
  Element placeholder(std::string p) && {
    return std::move(set([&] {
      // The chain ends without an else, so a kind with no placeholder is ignored silently. `p` is
      // moved from in one branch at most.
      if (auto* i = props_as<TextInputProps>())
        i->placeholder = std::move(p);
      else if (auto* e = props_as<TextEditorProps>())
        e->placeholder = std::move(p);
      else if (auto* l = props_as<PickListProps>())
        l->placeholder = std::move(p);
      else if (auto* c = props_as<ComboBoxProps>())
        c->placeholder = std::move(p);
    }));
  }
  Element secure(bool on = true) && {
    return std::move(with<TextInputProps>([&](TextInputProps& p) { p.secure = on; }));
  }
  Element icon(std::string glyph) && {
    return std::move(with<TextInputProps>([&](TextInputProps& p) { p.icon = std::move(glyph); }));
  }
  Element leave_on(std::optional<shortcuts::KeyChord> chord) && {
    return std::move(with<TextInputProps>([&](TextInputProps& p) { p.leave_chord = std::move(chord); }));
  }
  Element read_only(bool on = true) && {
    return std::move(with<TextEditorProps>([&](TextEditorProps& p) { p.read_only = on; }));
  }
  Element selection(std::size_t cursor, std::size_t anchor) && {
    return std::move(with<TextEditorProps>([&](TextEditorProps& e) {
      e.cursor = cursor;
      e.anchor = anchor;
    }));
  }

  // Styles.
  Element style(ContainerStyle s) && {
    return std::move(with<ContainerProps>([&](ContainerProps& p) { p.style = s; }));
  }
  Element style(ButtonStyleFn f) && {
    return std::move(with<ButtonProps>([&](ButtonProps& p) { p.style = std::move(f); }));
  }
  Element style(TextInputStyleFn f) && {
    // Works for inputs and combo boxes, whose text field takes the same style type. The last
    // branch goes through with(), so another kind trips the assertion there.
    return std::move(set([&] {
      if (auto* i = props_as<TextInputProps>())
        i->style = std::move(f);
      else
        with<ComboBoxProps>([&](ComboBoxProps& p) { p.field_style = std::move(f); });
    }));
  }
  Element style(TextEditorStyleFn f) && {
    return std::move(with<TextEditorProps>([&](TextEditorProps& p) { p.style = std::move(f); }));
  }
  Element style(ScrollableStyleFn f) && {
    return std::move(with<ScrollableProps>([&](ScrollableProps& p) { p.style = std::move(f); }));
  }
  Element style(SvgStyleFn f) && {
    return std::move(with<SvgProps>([&](SvgProps& p) { p.style = std::move(f); }));
  }
  Element style(SwitchStyleFn f) && {
    return std::move(with<TogglerProps>([&](TogglerProps& p) { p.style = std::move(f); }));
  }
  Element style(RuleStyle s) && {
    return std::move(with<RuleProps>([&](RuleProps& p) { p.style = s; }));
  }
  Element style(ProgressBarStyle s) && {
    return std::move(with<ProgressBarProps>([&](ProgressBarProps& p) { p.style = s; }));
  }
  Element style(MenuStyle s) && {
    return std::move(set([&] {
      if (auto* l = props_as<PickListProps>())
        l->menu_style = s;
      else
        with<ComboBoxProps>([&](ComboBoxProps& p) { p.menu_style = s; });
    }));
  }

  // Scrollables.
  Element direction(ScrollDirection d) && {
    return std::move(with<ScrollableProps>([&](ScrollableProps& p) { p.direction = d; }));
  }
  Element scrollbar(Scrollbar bar) && {
    return std::move(with<ScrollableProps>([&](ScrollableProps& p) { p.bar = bar; }));
  }

  // SVG.
  Element rotation(float radians) && {
    return std::move(with<SvgProps>([&](SvgProps& p) { p.rotation = radians; }));
  }
  Element opacity(float o) && {
    return std::move(with<SvgProps>([&](SvgProps& p) { p.opacity = o; }));
  }

  // Mouse areas.
  Element interaction(CursorShape cursor) && {
    return std::move(with<MouseAreaProps>([&](MouseAreaProps& p) { p.cursor = cursor; }));
  }

  // Messages. A button without on_press is disabled.
  Element on_press(Msg m) && {
    return std::move(set([&] {
      press().on_press = std::move(m);
      node.enabled = true;
    }));
  }
  Element on_press_maybe(std::optional<Msg> m) && {
    return std::move(set([&] {
      // An empty `m` does not disable anything: a node already enabled by on_double_click() stays
      // enabled, though an on_press message set earlier is cleared. If nothing has enabled the
      // node yet, it stays disabled.
      node.enabled = node.enabled || m.has_value();
      press().on_press = std::move(m);
    }));
  }
  Element on_double_click(Msg m) && {
    return std::move(set([&] {
      press().on_double_click = std::move(m);
      node.enabled = true;
    }));
  }
  Element on_input(InlineFunction<Msg(std::string)> f) && {
    return std::move(set([&] {
      // input() on a combo box would replace the SelectHandlers record and lose an on_select set
      // earlier in the chain.
      if (node.role == Role::combo_box)
        select().on_input = std::move(f);
      else
        input().on_input = std::move(f);
      node.enabled = true;
    }));
  }
  Element on_submit(Msg m) && {
    // Does not enable the node: an input with on_submit alone stays as its builder left it until
    // on_input is set.
    return std::move(set([&] { input().on_submit = std::move(m); }));
  }
  Element on_shift_submit(Msg m) && {
    return std::move(set([&] { input().on_shift_submit = std::move(m); }));
  }
  Element on_edit(InlineFunction<Msg(EditorAction)> f) && {
    return std::move(set([&] { ensure<EditHandlers<Msg>>().on_edit = std::move(f); }));
  }
  Element on_toggle(InlineFunction<Msg(bool)> f) && {
    return std::move(set([&] {
      ensure<ToggleHandlers<Msg>>().on_toggle = std::move(f);
      node.enabled = true;
    }));
  }
  Element on_select(InlineFunction<Msg(std::size_t)> f) && {
    return std::move(set([&] {
      select().on_select = std::move(f);
      node.enabled = true;
    }));
  }
  Element on_option_hovered(InlineFunction<Msg(std::size_t)> f) && {
    // Neither this nor on_close() enables the node; on_select() does that, so a pick list with
    // only these two set stays as it was.
    return std::move(set([&] { select().on_hover = std::move(f); }));
  }
  Element on_close(Msg m) && {
    return std::move(set([&] { select().on_close = std::move(m); }));
  }
  Element on_pane_event(InlineFunction<Msg(PaneEvent)> f) && {
    return std::move(set([&] { ensure<PaneHandlers<Msg>>().on_event = std::move(f); }));
  }

  // Handler access for hosts and probes.
  const PressHandlers<Msg>* press_handlers() const { return find<PressHandlers<Msg>>(); }
  const InputHandlers<Msg>* input_handlers() const { return find<InputHandlers<Msg>>(); }
  const EditHandlers<Msg>* edit_handlers() const { return find<EditHandlers<Msg>>(); }
  const ToggleHandlers<Msg>* toggle_handlers() const { return find<ToggleHandlers<Msg>>(); }
  const SelectHandlers<Msg>* select_handlers() const { return find<SelectHandlers<Msg>>(); }
  const PaneHandlers<Msg>* pane_handlers() const { return find<PaneHandlers<Msg>>(); }

 private:
  // Applies to the props of kind P; a setter used on a kind without that property is a
  // programming error, caught in debug builds and ignored otherwise.
  template <class P, class F>
  Element& with(F&& apply) {
    P* p = props_as<P>();
    assert(p && "this setter does not apply to this element kind");
    if (p) apply(*p);
    return *this;
  }
  template <class F>
  Element& set(F&& apply) {
    // Runs before the return, so the setters' lambdas may capture parameters by reference and move
    // from them.
    apply();
    return *this;
  }
  // Kinds whose props have no `font` member are left alone without an assertion, unlike in setters
  // built on with().
  template <class F>
  void with_font(F&& apply) {
    std::visit(
        [&](auto& p) {
          // The test is made at compile time for each props type; a plain if would not compile for
          // those without a `font` member.
          if constexpr (requires { p.font; }) apply(p.font);
        },
        node.props);
  }
  template <class H>
  H& ensure() {
    using Stored = StoredHandlers<H>;
    // emplace() destroys whatever record was held: after on_press(), a call to on_toggle() leaves
    // the toggle mapper in place and the press message gone. When the kind already matches, the
    // record is kept, so on_submit() after on_input() adds to the same one.
    if (!std::holds_alternative<Stored>(handlers)) handlers.template emplace<Stored>();
    if constexpr (kBoxedHandlers<H>) {
      return *std::get<Stored>(handlers);
    } else {
      return std::get<Stored>(handlers);
    }
  }
  // Leaves the element unchanged and returns null when it holds another kind of record or none. A
  // non-null result says only that the record exists; its fields may still be empty, as in an
  // element fresh from the button builder.
  template <class H>
  const H* find() const {
    const auto* stored = std::get_if<StoredHandlers<H>>(&handlers);
    if constexpr (kBoxedHandlers<H>) {
      // The first star gives the Boxed, the second the record inside it, so callers get a pointer
      // to the record however it is stored. `stored` is null on a mismatch and has to be tested
      // before either.
      return stored ? &**stored : nullptr;
    } else {
      return stored;
    }
  }
  PressHandlers<Msg>& press() { return ensure<PressHandlers<Msg>>(); }
  InputHandlers<Msg>& input() { return ensure<InputHandlers<Msg>>(); }
  SelectHandlers<Msg>& select() { return ensure<SelectHandlers<Msg>>(); }
};

}  // namespace velbrin::element
