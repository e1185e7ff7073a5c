#include "app_qt/window_host.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app_qt/choice_field.h"
#include "app_qt/pane_scrollbar.h"
#include "app_qt/pane_surface.h"
#include "app_qt/standard_text_editor.h"
#include "app_qt/standard_text_input.h"
#include "app_qt/tree_painter.h"
#include "app_qt/window_input.h"
#include "element/default_styles.h"
#include "element/operations.h"
#include "element/pixel_span.h"
#include "element/stacked_above.h"
#include "pane_state/pane_grid.h"
#include "runtime/window_action.h"

// The host's Qt children: made for the nodes that need a real widget, kept while their node
// matches, given the properties that changed, placed at their rectangles.

namespace velbrin::app_qt {
namespace {

using namespace element;

bool is_child_role(Role role) {
  return role == Role::text_input || role == Role::text_editor || role == Role::combo_box ||
         role == Role::terminal_pane || role == Role::pane_scrollbar;
}

// The field's box is the host's painting; the widget draws only its text on it.
void set_text_colours(QWidget& widget, const Color& text, const Color& placeholder, const Color& selection) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Button, Qt::transparent);
  palette.setColor(QPalette::Text, qt_color(text));
  palette.setColor(QPalette::ButtonText, qt_color(text));
  palette.setColor(QPalette::PlaceholderText, qt_color(placeholder));
  palette.setColor(QPalette::Highlight, qt_color(selection));
  // Selected text keeps the field's text colour: Qt's white vanishes on a light theme's selection.
  palette.setColor(QPalette::HighlightedText, qt_color(text));
  if (palette != widget.palette()) widget.setPalette(palette);
}

// Qt's style fills the arrow's panel of an editable drop-down opaque from the button colour, so a
// transparent one comes out black: it takes the field's own ground.
void set_arrow_ground(QWidget& widget, const Color& ground) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Button, qt_color(ground));
  if (palette != widget.palette()) widget.setPalette(palette);
}

EditorContent content_of(const TextEditorProps& props) { return {props.content, props.cursor, props.anchor}; }

// Widget pixels of a rectangle of logical units: the whole pixels it touches.
QRect widget_rect(const Rect& rect, float scale) {
  const PixelSpan x = pixel_span(rect.x, rect.width, scale);
  const PixelSpan y = pixel_span(rect.y, rect.height, scale);
  return QRect(x.low, y.low, x.length(), y.length());
}

}  // namespace

void WindowHost::set_menu_runner(EditMenuRunner runner) {
  menu_runner_ = std::move(runner);
  for (auto& [key, child] : children_) {
    if (auto* input = dynamic_cast<StandardTextInput*>(child.widget.data()))
      input->set_menu_runner(menu_runner_);
    if (auto* editor = dynamic_cast<StandardTextEditor*>(child.widget.data()))
      editor->set_menu_runner(menu_runner_);
  }
}

std::uint32_t WindowHost::node_of(std::uint64_t key) const {
  const auto found = children_.find(key);
  return found == children_.end() ? kNoNode : found->second.node;
}

void WindowHost::reconcile_children() {
  const FlatTree& flat = tree_->flat();
  const std::size_t created_before = widgets_created_;
  const auto small = [&](int pixels) { return pixels > 0 && pixels / scale_ < collapsed_below_; };
  // Unshown, the host keeps its first size until the window's own is given at the show.
  const bool collapsed = isVisible() && (small(width()) || small(height()));
  for (auto& [key, child] : children_) child.seen = false;
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    if (!is_child_role(flat.node(i).role)) continue;
    Child& child = child_for(i);
    child.seen = true;
    child.node = i;
    if (!child.pushed || !same_properties(*child.pushed, flat.node(i))) push(child, i);
    // Placed, masked and shown or hidden before its value is synced: a pane refreshed there is
    // offered to the native surface as it is now, not as it was before an overlay opened.
    const bool in_clip = !collapsed && place(child, i);
    const bool shown = in_clip && !mask_stacked_layers(child, i);
    if (child.widget->isVisibleTo(this) != shown) child.widget->setVisible(shown);
    sync_value(child, i);
  }
  // A scroll bar stays above its pane, also when the pane's surface was made after it.
  if (widgets_created_ != created_before) {
    for (auto& [key, child] : children_) {
      if (child.seen && child.role == Role::pane_scrollbar) child.widget->raise();
    }
  }
  for (auto it = children_.begin(); it != children_.end();) {
    if (it->second.seen && it->second.widget) {
      ++it;
      continue;
    }
    // Out of the table first: callbacks the hiding sets off find no node for it.
    const QPointer<QWidget> gone = it->second.widget;
    it = children_.erase(it);
    if (gone) retire_child(*gone);
  }
}

void WindowHost::retire_child(QWidget& widget) {
  // Deletion waits for the event loop; until then a focused field would still take the keys.
  const QWidget* focused = window()->focusWidget();
  if (focused == &widget || widget.isAncestorOf(focused)) focus_window();
  widget.hide();
  widget.deleteLater();
}

WindowHost::Child& WindowHost::child_for(std::uint32_t node) {
  const std::uint64_t key = keys_[node];
  const Role role = tree_->flat().node(node).role;
  auto found = children_.find(key);
  if (found != children_.end() && found->second.widget && found->second.role == role && !found->second.seen)
    return found->second;
  if (found != children_.end()) {
    const QPointer<QWidget> gone = found->second.widget;
    children_.erase(found);
    if (gone) retire_child(*gone);
  }
  Child& child = children_[key];
  child.role = role;
  child.widget = create_child(node, key);
  ++widgets_created_;
  return child;
}

QWidget* WindowHost::create_child(std::uint32_t node, std::uint64_t key) {
  const Role role = tree_->flat().node(node).role;
  // Callbacks find their node again by key: the tree changes under a kept widget.
  const auto at_node = [this, key](auto&& act) {
    if (const std::uint32_t n = node_of(key); n != kNoNode && tree_) act(n);
  };
  QWidget* widget = nullptr;
  if (role == Role::text_input) {
    auto* input = new StandardTextInput(this);
    if (menu_runner_) input->set_menu_runner(menu_runner_);
    QObject::connect(input, &QLineEdit::returnPressed, this, [at_node, this] {
      // Emitted while the Enter press is handled: the modifiers are that press's.
      const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
      at_node([&](std::uint32_t n) { tree_->submit(n, shift); });
    });
    widget = input;
  } else if (role == Role::text_editor) {
    auto* editor = new StandardTextEditor(this);
    if (menu_runner_) editor->set_menu_runner(menu_runner_);
    editor->set_callbacks({[at_node, this](EditorAction action) {
                             at_node([&](std::uint32_t n) { tree_->edit(n, std::move(action)); });
                           },
                           [this](const QKeyEvent& event) { report(key_pressed_event(event), true); }});
    editor->viewport()->installEventFilter(this);  // an editor's pointer events arrive at its viewport
    editor->viewport()->setAcceptDrops(false);
    widget = editor;
  } else if (role == Role::combo_box) {
    auto* field = new ChoiceField(this);
    field->set_callbacks(
        {[at_node, this](std::string query) {
           at_node([&](std::uint32_t n) { tree_->input(n, std::move(query)); });
         },
         [at_node, this](std::size_t k) { at_node([&](std::uint32_t n) { tree_->select(n, k); }); },
         [at_node, this](std::size_t k) { at_node([&](std::uint32_t n) { tree_->hover_option(n, k); }); },
         [at_node, this] { at_node([&](std::uint32_t n) { tree_->close_menu(n); }); }});
    field->lineEdit()->installEventFilter(this);
    widget = field;
  } else if (role == Role::pane_scrollbar) {
    auto* bar = new PaneScrollbar(this);
    bar->set_sources(scroll_sources_);
    bar->set_on_scrolled([this](std::uint64_t pane) { refresh_panes(pane); });
    widget = bar;
  } else {
    auto* pane = new PaneSurface(this);
    pane->set_sources(pane_sources_);
    pane->set_link_sources(link_sources_);
    pane->set_drawn(drawn_);
    pane->set_view_listener([this](std::uint64_t pane_id) { refresh_panes(pane_id); });
    pane->set_scroll_listener([this](std::uint64_t pane_id) { refresh_scroll_bars(pane_id); });
    pane->set_reporter([at_node, this](PaneEvent event) {
      at_node([&](std::uint32_t n) { tree_->pane_event(n, std::move(event)); });
    });
    widget = pane;
  }
  widget->installEventFilter(this);
  // Dropped files are the window's (they become attachments), not text for a field.
  widget->setAcceptDrops(false);
  // Shown only once placed: shown now, it would first be sized at Qt's default for a child, and a
  // pane would report that size, which its terminal would take on the way to its own.
  return widget;
}

void WindowHost::push(Child& child, std::uint32_t node) {
  const NodeBase& n = tree_->flat().node(node);
  child.widget->setObjectName(QString::fromStdString(n.id));
  if (auto* input = dynamic_cast<StandardTextInput*>(child.widget.data())) {
    push_input(*input, node);
  } else if (auto* editor = dynamic_cast<StandardTextEditor*>(child.widget.data())) {
    const auto& props = std::get<TextEditorProps>(n.props);
    editor->set_read_only(props.read_only || !tree_->has_edit(node));
    editor->setPlaceholderText(QString::fromStdString(props.placeholder));
    editor->setFont(qt_font(props.font, scale_));
    editor->setLineWrapMode(props.wrapping == Wrapping::none ? QPlainTextEdit::NoWrap
                                                             : QPlainTextEdit::WidgetWidth);
    const TextEditorStyle style =
        props.style ? props.style(TextInputStatus{}) : default_text_editor_style(toolkit_theme_, {});
    set_text_colours(*editor, style.value, style.placeholder, style.selection);
  } else if (auto* field = dynamic_cast<ChoiceField*>(child.widget.data())) {
    const auto& props = std::get<ComboBoxProps>(n.props);
    field->setFont(qt_font(props.font, scale_));
    field->set_options(props.labels);
    const TextInputStyle style = props.field_style ? props.field_style(TextInputStatus{})
                                                   : default_text_input_style(toolkit_theme_, {});
    set_text_colours(*field, style.value, style.placeholder, style.selection);
    set_arrow_ground(*field, style.background);
    field->set_menu_style(props.menu_style.value_or(default_menu_style(toolkit_theme_)));
  }
  child.pushed = n;
}

void WindowHost::push_input(StandardTextInput& input, std::uint32_t node) {
  const auto& props = std::get<TextInputProps>(tree_->flat().node(node).props);
  const bool editable = tree_->has_input(node);
  if (editable != input.editable()) {
    TextInputCallbacks callbacks;
    if (editable) {
      callbacks.on_input = [this, key = keys_[node]](std::string text) {
        if (const std::uint32_t n = node_of(key); n != kNoNode && tree_) tree_->input(n, std::move(text));
      };
    }
    callbacks.on_key_taken = [this](const QKeyEvent& event) { report(key_pressed_event(event), true); };
    input.set_callbacks(std::move(callbacks));
  }
  input.set_secure(props.secure);
  input.setPlaceholderText(QString::fromStdString(props.placeholder));
  input.setFont(qt_font(props.font, scale_));
  input.setAlignment(props.align_x == Align::center ? Qt::AlignHCenter
                     : props.align_x == Align::end  ? Qt::AlignRight
                                                    : Qt::AlignLeft);
  const TextInputStyle style =
      props.style ? props.style(TextInputStatus{}) : default_text_input_style(toolkit_theme_, {});
  set_text_colours(input, style.value, style.placeholder, style.selection);
}

void WindowHost::sync_value(Child& child, std::uint32_t node) {
  // Against the widget's own text, not the last pushed one: the user may have changed it since.
  const NodeBase& n = tree_->flat().node(node);
  if (auto* input = dynamic_cast<StandardTextInput*>(child.widget.data())) {
    input->set_value(std::get<TextInputProps>(n.props).value);
  } else if (auto* editor = dynamic_cast<StandardTextEditor*>(child.widget.data())) {
    editor->set_content(content_of(std::get<TextEditorProps>(n.props)));
  } else if (auto* field = dynamic_cast<ChoiceField*>(child.widget.data())) {
    const auto& props = std::get<ComboBoxProps>(n.props);
    field->set_query(props.query, props.selection.empty() ? props.placeholder : props.selection);
  } else if (auto* pane = dynamic_cast<PaneSurface*>(child.widget.data())) {
    // Every new tree follows a batch of messages, terminal output among them.
    pane->set_pane(std::get<TerminalPaneProps>(n.props).pane);
    pane->refresh();
  } else if (auto* bar = dynamic_cast<PaneScrollbar*>(child.widget.data())) {
    bar->set_pane(std::get<PaneScrollbarProps>(n.props).pane);
    bar->refresh();
  }
}

void WindowHost::set_pane_sources(PaneSources sources) {
  pane_sources_ = std::make_shared<const PaneSourceLookup>(std::move(sources.frames));
  scroll_sources_ = std::make_shared<const PaneScrollLookup>(std::move(sources.scroll_bars));
  link_sources_ = std::make_shared<const PaneLinkLookup>(std::move(sources.links));
  keyboard_pane_ = std::move(sources.keyboard);
  for (auto& [key, child] : children_) {
    if (auto* pane = dynamic_cast<PaneSurface*>(child.widget.data())) {
      pane->set_sources(pane_sources_);
      pane->set_link_sources(link_sources_);
    }
    if (auto* bar = dynamic_cast<PaneScrollbar*>(child.widget.data())) bar->set_sources(scroll_sources_);
  }
}

void WindowHost::follow_keyboard_pane() {
  if (!keyboard_pane_ || field_has_focus() || control_has_focus()) return;
  const std::optional<std::uint64_t> pane = keyboard_pane_();
  if (!pane) return;
  for (auto& [key, child] : children_) {
    auto* surface = dynamic_cast<PaneSurface*>(child.widget.data());
    if (surface == nullptr || surface->pane() != *pane || !surface->isVisible()) continue;
    // The window's focus child, also while the window system has not made the window active.
    if (window()->focusWidget() != surface) surface->setFocus(Qt::OtherFocusReason);
    return;
  }
}

void WindowHost::set_drawn(bool drawn) {
  // Told after every step: panes made since took the host's word when they were made.
  if (drawn == drawn_) return;
  drawn_ = drawn;
  for (auto& [key, child] : children_) {
    if (auto* pane = dynamic_cast<PaneSurface*>(child.widget.data())) pane->set_drawn(drawn);
  }
}

void WindowHost::refresh_panes(std::optional<std::uint64_t> pane) {
  for (auto& [key, child] : children_) {
    if (child.role == Role::terminal_pane) {
      if (auto* surface = dynamic_cast<PaneSurface*>(child.widget.data());
          surface && pane.value_or(surface->pane()) == surface->pane())
        surface->refresh();
    } else if (child.role == Role::pane_scrollbar) {
      if (auto* bar = dynamic_cast<PaneScrollbar*>(child.widget.data());
          bar && pane.value_or(bar->pane()) == bar->pane())
        bar->refresh();
    }
  }
}

void WindowHost::refresh_scroll_bars(std::uint64_t pane) {
  for (auto& [key, child] : children_) {
    if (auto* bar = dynamic_cast<PaneScrollbar*>(child.widget.data()); bar && bar->pane() == pane)
      bar->refresh();
  }
}

bool WindowHost::under_tint(const Child& child, std::uint32_t node, const std::vector<Wash>& washes) const {
  // A pane surface draws the tints over its picture itself, a modal backdrop's too: its screen
  // shows dimmed like the rest of the window. Its scroll bar dims its thumb beneath a backdrop.
  if (child.role == Role::terminal_pane) return false;
  const Rect visible = layout_[node].bounds.intersect(layout_[node].clip);
  return std::any_of(washes.begin(), washes.end(), [&](const Wash& wash) {
    if (child.role == Role::pane_scrollbar && is_backdrop(wash)) return false;
    const Rect over = wash.rect.intersect(visible);
    return over.width > 0 && over.height > 0;
  });
}

bool WindowHost::is_backdrop(const Wash& wash) const {
  const Rect& window = layout_[0].bounds;
  return wash.rect.intersect(window) == window;
}

bool WindowHost::place(Child& child, std::uint32_t node) {
  const NodeBase& n = tree_->flat().node(node);
  const NodeLayout& l = layout_[node];
  // Inputs and editors draw their text inside the node's padding; the host paints the box.
  Padding pad =
      n.role == Role::terminal_pane || n.role == Role::pane_scrollbar ? Padding{} : n.layout.padding;
  if (const auto* input = std::get_if<TextInputProps>(&n.props)) pad.left += input_icon_room(*input);
  const QRect geometry = widget_rect({l.bounds.x + pad.left, l.bounds.y + pad.top,
                                      l.bounds.width - pad.horizontal(), l.bounds.height - pad.vertical()},
                                     scale_);
  const Rect visible = l.bounds.intersect(l.clip);
  if (auto* pane = dynamic_cast<PaneSurface*>(child.widget.data())) {
    const float inset = std::get<TerminalPaneProps>(n.props).right_inset;
    // Laid out by a tree of the window's old size, the pane's size is one it only passes through
    // until the tree for the new size comes: its program is told the size that tree gives.
    pane->hold_size_reports(tree_behind_window());
    pane->place(geometry, pane_state::grid_widget_width(l.bounds.x, l.bounds.width, inset, scale_));
  } else if (geometry != child.geometry) {
    child.widget->setGeometry(geometry);
  }
  child.geometry = geometry;
  return visible.width > 0 && visible.height > 0;
}

bool WindowHost::mask_stacked_layers(Child& child, std::uint32_t node) {
  const std::vector<Wash> washes = washes_above(tree_->flat(), layout_, node);
  if (under_tint(child, node, washes)) return true;
  const auto local = [&](const Rect& rect) {
    return widget_rect(rect, scale_).translated(-child.geometry.topLeft());
  };
  if (auto* bar = dynamic_cast<PaneScrollbar*>(child.widget.data())) {
    std::vector<QColor> backdrops;
    for (const Wash& wash : washes)
      if (is_backdrop(wash)) backdrops.push_back(qt_color(wash.color));
    bar->set_backdrops(std::move(backdrops));
  }
  std::vector<Rect> above = drawn_above(tree_->flat(), layout_, node);
  if (shown_tip_) above.push_back(*shown_tip_);
  if (auto* surface = dynamic_cast<PaneSurface*>(child.widget.data())) {
    std::vector<QPair<QRect, QColor>> drawn;
    for (const Wash& wash : washes) drawn.emplace_back(local(wash.rect), qt_color(wash.color));
    surface->set_washes(std::move(drawn));
    // A backdrop takes the presses over it, those over the pane's place as well.
    surface->set_takes_pointer(
        std::none_of(washes.begin(), washes.end(), [&](const Wash& wash) { return is_backdrop(wash); }));
    std::vector<Rect> over = above;
    for (const Wash& wash : washes) over.push_back(wash.rect);
    for (const Rect& bar : scroll_bars_above(tree_->flat(), layout_, node)) over.push_back(bar);
    const std::optional<Rect> area = native_area(layout_[node].bounds.intersect(layout_[node].clip), over);
    surface->set_native_area(area ? std::optional(local(*area)) : std::nullopt);
  }
  const QRect whole(0, 0, child.geometry.width(), child.geometry.height());
  // A field scrolled partly out of its scrollable shows only the part inside: its text is drawn
  // by the child, which the scrollable's clip does not reach.
  const QRect inside = child.role == Role::terminal_pane || child.role == Role::pane_scrollbar
                           ? whole
                           : whole.intersected(local(layout_[node].bounds.intersect(layout_[node].clip)));
  if (above.empty() && inside == whole) {
    if (!child.widget->mask().isEmpty()) child.widget->clearMask();
    return false;
  }
  QRegion shown(inside);
  for (const Rect& rect : above) shown -= local(rect);
  // An empty mask would show the whole child.
  if (shown.isEmpty()) return true;
  if (child.widget->mask() != shown) child.widget->setMask(shown);
  return false;
}

QWidget* WindowHost::child_widget(std::string_view id) const {
  for (const auto& [key, child] : children_) {
    if (child.widget &&
        child.widget->objectName() == QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())))
      return child.widget.data();
  }
  return nullptr;
}

bool WindowHost::focus_widget(std::string_view id, std::string_view scope_id) {
  if (!tree_) return false;
  const std::uint32_t node = find_widget(tree_->flat(), id, scope_id);
  return node != kNoNode && focus_child_widget(node);
}

bool WindowHost::focus_child_widget(std::uint32_t node) {
  const auto found = children_.find(keys_[node]);
  if (found == children_.end() || !found->second.widget) return false;
  covered_focus_.reset();
  asked_focus_.reset();
  found->second.widget->setFocus(Qt::OtherFocusReason);
  return true;
}

std::uint32_t WindowHost::focused_node() const {
  const QWidget* focused = window()->focusWidget();
  if (!tree_) return kNoNode;
  const FlatTree& flat = tree_->flat();
  for (std::uint32_t node = 0; focused != nullptr && node < flat.size(); ++node) {
    const auto found = children_.find(keys_[node]);
    // A choice field's line edit is a child of the field's own widget.
    if (found != children_.end() && found->second.widget &&
        (found->second.widget == focused || found->second.widget->isAncestorOf(focused)))
      return node;
  }
  return focused_control();
}

std::uint32_t WindowHost::focused_control() const {
  if (!focused_control_ || !tree_) return kNoNode;
  const std::uint32_t node = node_with_key(*focused_control_);
  return node != kNoNode && is_focusable(tree_->flat().node(node)) ? node : kNoNode;
}

void WindowHost::set_keys_asked_elsewhere(bool asked) {
  if (asked == keys_asked_elsewhere_) return;
  keys_asked_elsewhere_ = asked;
  take_keys_beneath_dialogs();
  give_keys_back_from_dialogs();
}

bool WindowHost::keys_covered(const FlatTree& flat, std::uint32_t node) const {
  return keys_asked_elsewhere_ || beneath_dialog(flat, node);
}

void WindowHost::take_keys_beneath_dialogs() {
  // Most trees come while a pane has the keys: nothing to look up.
  if (!tree_ || (!field_has_focus() && !focused_control_)) return;
  const FlatTree& flat = tree_->flat();
  const std::uint32_t focused = focused_node();
  if (focused == kNoNode || !is_focusable(flat.node(focused))) return;
  // Kept apart: a control of the window's dialog that another window's question takes goes back
  // to the dialog, and the field the dialog covers still gets the keys once the dialog goes.
  if (beneath_dialog(flat, focused)) {
    covered_focus_ = keys_[focused];
  } else if (keys_asked_elsewhere_) {
    asked_focus_ = keys_[focused];
  } else {
    return;
  }
  focused_control_.reset();
  focus_window();
}

void WindowHost::give_keys_back_from_dialogs() {
  if (!tree_) return;
  if (!keys_asked_elsewhere_) give_keys_back(asked_focus_);
  give_keys_back(covered_focus_);
}

void WindowHost::give_keys_back(std::optional<std::uint64_t>& taken) {
  if (!taken) return;
  const FlatTree& flat = tree_->flat();
  // A control of the dialog, or one the program focused meanwhile, holds the keys.
  if (const std::uint32_t focused = focused_node(); focused != kNoNode && is_focusable(flat.node(focused)))
    return;
  const std::uint32_t node = node_with_key(*taken);
  if (node != kNoNode && keys_covered(flat, node)) return;
  taken.reset();
  if (node == kNoNode || !is_focusable(flat.node(node))) return;
  // Given back as the keys came, not as by Tab: a field would select all it holds.
  if (!focus_child_widget(node)) focus_node(node);
}

void WindowHost::cycle_focus(bool forward) {
  if (!tree_) return;
  const std::uint32_t next = tab_target(tree_->flat(), focused_node(), forward);
  if (next != kNoNode) focus_node(next);
}

void WindowHost::focus_node(std::uint32_t node) {
  // First into view: a field's widget takes the focus once it is shown.
  reveal(node);
  const auto found = children_.find(keys_[node]);
  if (found != children_.end() && found->second.widget) {
    focused_control_.reset();
    found->second.widget->setFocus(Qt::TabFocusReason);
    return;
  }
  // The keys go to the window, which hands Space and Enter to the marked control. Its focus child,
  // also while the window system has not made the window active.
  if (const QWidget* focused = window()->focusWidget(); focused != nullptr && isAncestorOf(focused))
    focus_window();
  focused_control_ = keys_[node];
  update();
}

void WindowHost::reveal(std::uint32_t node) {
  // The ring around a drawn control shows too.
  const std::vector<element::ScrollMove> moves =
      element::reveal_offsets(tree_->flat(), layout_, node, kFocusRingWidth);
  for (const element::ScrollMove& move : moves) scroll_offsets_[keys_[move.scrollable]] = move.offset;
  if (!moves.empty()) relayout();
}

bool WindowHost::focused_control_key(const QKeyEvent& key) {
  const std::uint32_t node = focused_control();
  if (node == kNoNode) return false;
  const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if ((held & ~Qt::ShiftModifier) != Qt::NoModifier) return false;
      cycle_focus(key.key() == Qt::Key_Tab && held == Qt::NoModifier);
      return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (held != Qt::NoModifier) return false;
      activate(node);
      return true;
    default:
      return false;
  }
}

void WindowHost::activate(std::uint32_t node) {
  if (tree_->flat().node(node).role == Role::pick_list) {
    open_choices(node);
  } else {
    tree_->press(node);
  }
}

bool WindowHost::focusNextPrevChild(bool next) {
  // Tab in a field of a dialog moves on at once, before a key typed right after it arrives; Tab
  // anywhere else is the application's.
  const std::uint32_t current = focused_node();
  if (current == kNoNode || focus_layer(tree_->flat(), current) == 0) return false;
  cycle_focus(next);
  return true;
}

bool WindowHost::focus_container(std::string_view id) {
  if (!tree_ || find_widget(tree_->flat(), id) == kNoNode) return false;
  covered_focus_.reset();
  asked_focus_.reset();
  drop_text_focus();
  // A control Tab marked in a bar over the pane left behind would keep Space and Enter.
  if (focused_control_) {
    focused_control_.reset();
    update();
  }
  return true;
}

std::optional<std::string> WindowHost::focused_widget_within(std::string_view scope_id) const {
  if (!tree_) return std::nullopt;
  const FlatTree& flat = tree_->flat();
  const std::uint32_t scope = find_widget(flat, scope_id);
  if (scope == kNoNode) return std::nullopt;
  std::optional<std::string> seen;
  for (std::uint32_t node = scope + 1; node < flat.nodes[scope].subtree_end; ++node) {
    const auto found = children_.find(keys_[node]);
    if (found == children_.end() || !found->second.widget || !found->second.widget->hasFocus()) continue;
    const std::string& id = flat.node(node).id;
    seen = !seen && !id.empty() ? id : std::string(runtime::kUnknownObservedFocus);
  }
  return seen;
}

}  // namespace velbrin::app_qt
