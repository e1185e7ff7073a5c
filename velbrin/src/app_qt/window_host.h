#pragma once

// The content of one window: lays out the window's element tree, paints its plain nodes, keeps
// real Qt children for text inputs, editors, searchable drop-downs and terminal panes, and turns
// pointer events into the tree's messages through hit-testing. Each node keeps its identity across rebuilds
// while it matches a node of the previous tree (same role and widget id under a matched parent), so children,
// focus, cursor, selection, scroll offsets and composition survive; a rebuild only pushes the properties that
// changed.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app_qt/edit_menu.h"
#include "app_qt/held_keys.h"
#include "app_qt/host_tree.h"
#include "app_qt/pane_sources.h"
#include "app_qt/qt_text.h"
#include "app_qt/svg_pictures.h"
#include "app_qt/window_input.h"
#include "element/default_styles.h"
#include "element/layout.h"
#include "element/reconcile.h"
#include "element/stacked_above.h"
#include "runtime/runtime_event.h"
#include "tab_strip/tab_scroll.h"

namespace velbrin::app_qt {

class StandardTextInput;

class WindowHost final : public QWidget {
 public:
  using Reporter = std::function<void(const runtime::RuntimeEvent&, runtime::Capture)>;

  explicit WindowHost(QWidget* parent = nullptr);
  ~WindowHost() override;

  // Pointer and key events the host saw, with whether a widget took them.
  void set_reporter(Reporter reporter) { reporter_ = std::move(reporter); }
  // Logical units to widget pixels (the window's interface scale).
  void set_scale(float scale);
  float scale() const { return scale_; }
  // A window narrower or lower than this (in logical units) shows nothing. Its children hide as
  // soon as it shrinks there, before its view hears of the size: a pane laid out that small would
  // otherwise still be drawn at it (its native surface resized and presented once more).
  void set_collapsed_below(float length) { collapsed_below_ = length; }
  // The stock look of nodes whose view sets no style.
  void set_toolkit_theme(const element::ToolkitTheme& theme);
  // Where the terminal panes find what to draw; each new tree repaints them.
  void set_pane_sources(PaneSources sources);
  // `built_for`: the window's logical size the tree was made for, when the tree depends on it.
  void show_tree(std::unique_ptr<HostTree> tree, std::optional<element::Size> built_for = std::nullopt);
  // Whether anyone sees the window: its terminal panes draw only while it is seen.
  void set_drawn(bool drawn);
  // Repaints the pane surfaces and scroll bars (only those of `pane` when given) whose picture
  // changed: terminal output, or a scroll or selection one of them made.
  void refresh_panes(std::optional<std::uint64_t> pane = std::nullopt);
  // Repaints the scroll bars of `pane` whose thumb changed.
  void refresh_scroll_bars(std::uint64_t pane);

  // Focuses the field with this widget id, looked up inside the container `scope_id` when given
  // (ids repeated in every window are told apart by their window's root container).
  bool focus_widget(std::string_view id, std::string_view scope_id = {});
  // Takes the focus from the child fields when the tree holds a node with the id.
  bool focus_container(std::string_view id);
  // Moves the focus to the next (or previous) field or control of the layer that holds it.
  void cycle_focus(bool forward);
  // While a control the host draws itself (a button, choice list, switch or check box) has the
  // keyboard focus, Tab and Shift+Tab move it on and Space and Enter press the control. True when
  // the key was taken.
  bool focused_control_key(const QKeyEvent& key);
  bool control_has_focus() const { return focused_control() != element::kNoNode; }
  // The id of the focused field inside the node with `scope_id` (see runtime::FocusWithin).
  std::optional<std::string> focused_widget_within(std::string_view scope_id) const;
  bool scroll_to(std::string_view id, element::Point offset);
  // `relative` runs from 0 (start) to 1 (end) of the content on each axis.
  bool snap_to(std::string_view id, element::Point relative);
  // Replaces the text fields' native menu (tests answer it themselves).
  void set_menu_runner(EditMenuRunner runner);
  // Hands the event to `deliver`. When the shown tree's root asks for its window's input to be
  // traced (the isolated GUI), the process's first mouse events get a line before and after.
  void trace_input(const runtime::RuntimeEvent& event, runtime::Capture capture,
                   const std::function<void()>& deliver) const;

  // A key pressed anywhere in the window: the tooltip at the pointer goes, as at a click, and
  // stays away until the pointer leaves its anchor. A modifier alone types nothing and leaves it.
  void hide_tip_for_key(const QKeyEvent& key);

  // A key a field or control let pass went to the application: the window's keys wait until
  // what it made of that key is shown (see HeldKeys).
  void hold_keys() { held_keys_.hold(); }
  // True when the key, or an input method's text, waits, a copy kept: the event goes no further.
  bool key_waits(const QEvent& event) { return held_keys_.keep(event); }
  void release_held_keys();

  // A question of another window takes this window's keys too (a close question takes every
  // window's): the field or control holding them gives them up, as under a dialog of the window's
  // own, and gets them back once the question goes.
  void set_keys_asked_elsewhere(bool asked);

  // The window lost the keyboard: a composition open in one of its panes ends with it.
  void end_pane_composition();

  std::size_t widgets_created() const { return widgets_created_; }
  QWidget* child_widget(std::string_view id) const;
  const element::Layout& current_layout() const { return layout_; }
  const HostTree* tree() const { return tree_.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab belongs to the application's own focus order.
  bool focusNextPrevChild(bool next) override;
  // The node whose child widget has the keyboard focus, else the drawn control that has it;
  // kNoNode when none has.
  std::uint32_t focused_node() const;

 private:
  bool drawn_ = true;
  struct Child {
    QPointer<QWidget> widget;
    element::Role role = element::Role::text_input;
    std::uint32_t node = element::kNoNode;    // in the current tree
    std::optional<element::NodeBase> pushed;  // the node as last pushed
    QRect geometry;
    bool seen = false;
  };

  void relayout();
  std::uint32_t find_scrollable(std::string_view id) const;
  void lay_out();
  void assign_keys();
  void forget_gone_keys();
  bool wheel_tab_strip(const QWheelEvent& event);
  // The keyboard is in one of this host's text fields (a line, an editor, a drop-down's query).
  bool field_has_focus() const;
  // The key a focused line let pass is the line's leave chord.
  bool leaves_focused_field(const runtime::KeyPressed& press) const;
  void reconcile_children();
  Child& child_for(std::uint32_t node);
  // A child whose node is gone: out of sight and out of the keyboard's way at once.
  void retire_child(QWidget& widget);
  // Made hidden: the caller places it and then shows it.
  QWidget* create_child(std::uint32_t node, std::uint64_t key);
  void push(Child& child, std::uint32_t node);
  void push_input(StandardTextInput& input, std::uint32_t node);
  void sync_value(Child& child, std::uint32_t node);
  // Gives the child its rectangle; true when part of it lies inside its clip.
  bool place(Child& child, std::uint32_t node);
  // The tree was made for another size of the window than the host has now.
  bool tree_behind_window() const;
  // Under a tint the child cannot draw over itself.
  bool under_tint(const Child& child, std::uint32_t node, const std::vector<element::Wash>& washes) const;
  // The wash fills the window: a modal layer's backdrop.
  bool is_backdrop(const element::Wash& wash) const;
  // A child covers what the host paints: cut out what stacks draw over it (a pane surface also
  // draws their tints over its picture). True when nothing of the child may show: it lies under a
  // tint it cannot draw, or under layers that leave none of it.
  bool mask_stacked_layers(Child& child, std::uint32_t node);
  std::uint32_t node_of(std::uint64_t key) const;
  element::Point logical(QPointF point) const;
  void press_at(element::Point point);
  std::uint32_t node_with_key(std::uint64_t key) const;
  // A left press on a scrollbar: the scroller follows the pointer until the button is let go.
  bool start_scroller_drag(element::Point point);
  void drag_scroller(element::Point point);
  void open_choices(std::uint32_t node);
  void update_pointer(std::optional<element::Point> pointer);
  // Follows the pointer (hovered node, pointer shape); true when a hover look changed.
  bool follow_pointer(std::optional<element::Point> pointer);
  // Lays the tree out and places the child widgets, painting nothing.
  void lay_out_tree();
  // The nodes whose look depends on the pointer being over them, hovered node first.
  std::vector<std::uint32_t> hover_looks() const;
  // The tip of the tooltip anchored at `point` stays away until the pointer leaves its anchor.
  void dismiss_tip_at(element::Point point);
  // The tooltip whose tip shows at the pointer: none over an anchor just pressed.
  std::uint32_t shown_tooltip() const;
  // The part of the window the tooltip shown at the pointer draws over; none when none shows.
  std::optional<element::Rect> tip_area() const;
  void report(const runtime::RuntimeEvent& event, bool captured);
  void report_pointer(QPointF at, bool captured);
  // A press is where the pointer is, also when the window moved under a still pointer since the
  // last move reported (a maximize, a restore): what measures from the press measures from there.
  void report_press_point(QPointF at, bool captured);
  // Of a pane's composition the window reports its commits, for whatever holds the keys, and its
  // end; the panes draw the text being composed themselves.
  void report_pane_composition(const std::vector<runtime::RuntimeEvent>& events);
  void drop_text_focus();
  void focus_window();
  // Typed keys reach the pane with the keyboard whatever child Qt focused, but the input method
  // composes in Qt's focus widget: outside the fields and the drawn controls, that is the pane's
  // surface.
  void follow_keyboard_pane();
  // A dialog drawn over the field or control holding the keyboard takes the keys from it at once;
  // once no dialog covers it, it gets them back, unless the application gave them elsewhere.
  void take_keys_beneath_dialogs();
  void give_keys_back_from_dialogs();
  // The keys back to what `taken` names once nothing covers it; it is forgotten then.
  void give_keys_back(std::optional<std::uint64_t>& taken);
  // Whether a dialog, of this window or another, takes the keys from the node.
  bool keys_covered(const element::FlatTree& flat, std::uint32_t node) const;
  // The drawn control holding the keyboard focus while it is still in the tree and focusable.
  std::uint32_t focused_control() const;
  // Gives the node the focus (its child widget's, or the window's with the node marked) and
  // scrolls it into view.
  void focus_node(std::uint32_t node);
  // Focuses the node's child widget, as the keys come and not as by Tab; false when it has none.
  bool focus_child_widget(std::uint32_t node);
  // Scrolls every scrollable the node lies in so that it shows.
  void reveal(std::uint32_t node);
  // Space or Enter on a drawn control: a press, or its list of choices opens.
  void activate(std::uint32_t node);
  void report_from_child(const QSinglePointEvent& event, const runtime::RuntimeEvent& runtime_event);
  // The event a child takes is reported once, by the child.
  void mark_child_event(const QSinglePointEvent& event);
  // True (once) for an event a child passed on after the host reported it.
  bool reported_by_child(const QSinglePointEvent& event);

  struct ChildEventMark {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    Qt::MouseButton button = Qt::NoButton;
    QPointF global;
    friend bool operator==(const ChildEventMark&, const ChildEventMark&) = default;
  };
  static ChildEventMark child_event_mark(const QSinglePointEvent& event);

  Reporter reporter_;
  ImeComposition pane_composition_;
  std::unique_ptr<HostTree> tree_;
  std::unique_ptr<HostTree> retired_;  // the previous tree, alive while a handler of it runs
  element::Layout layout_;
  TextLayouts texts_;
  QtTextMeasurer measurer_{texts_};
  SvgPictures svgs_;
  float scale_ = 1;
  std::optional<element::Size> tree_built_for_;
  float collapsed_below_ = 0;
  element::ToolkitTheme toolkit_theme_ = element::kDarkToolkitTheme;
  std::vector<std::uint64_t> keys_;  // per node of the current tree: its identity across rebuilds
  std::uint64_t next_key_ = 1;
  element::ReconcileDiff diff_;
  std::unordered_map<std::uint64_t, Child> children_;
  std::unordered_map<std::uint64_t, element::Point> scroll_offsets_;
  std::unordered_map<std::uint64_t, tab_strip::TabScrollState> tab_states_;
  std::optional<element::Point> pointer_;
  std::uint32_t hovered_ = element::kNoNode;
  std::vector<std::uint32_t> hover_looks_;
  std::optional<element::Rect> shown_tip_;  // cut out of the child widgets, which would cover it
  // A tooltip's anchor the left button went down on, or the pointer stood on at a key press: its
  // tip stays away, off what the press opened or the typing shows, until the pointer leaves it.
  std::optional<element::Rect> dismissed_anchor_;
  element::Layout retired_layout_;                // the previous tree's layout, while a new one is compared
  std::optional<std::uint64_t> pressed_key_;      // the node the left button went down on
  std::optional<std::uint64_t> focused_control_;  // a drawn control given the focus by Tab
  std::optional<std::uint64_t> covered_focus_;    // what held the keys when a dialog covered it
  std::optional<std::uint64_t> asked_focus_;      // what held them when another window asked
  bool keys_asked_elsewhere_ = false;
  std::size_t widgets_created_ = 0;
  std::optional<ChildEventMark> last_child_event_;
  std::optional<QPointF> reported_pointer_;  // where the last reported pointer move was, in pixels
  struct ScrollerDrag {
    std::uint64_t key = 0;
    element::Axis axis = element::Axis::vertical;
    float start_pointer = 0;
    float start_offset = 0;
    float travel = 0;
    float room = 0;
  };
  std::optional<ScrollerDrag> drag_;
  EditMenuRunner menu_runner_;
  std::shared_ptr<const PaneSourceLookup> pane_sources_;
  std::shared_ptr<const PaneScrollLookup> scroll_sources_;
  std::shared_ptr<const PaneLinkLookup> link_sources_;
  KeyboardPaneLookup keyboard_pane_;
  HeldKeys held_keys_;
};

}  // namespace velbrin::app_qt
