#include "app_qt/window_host.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app_qt/choice_field.h"
#include "app_qt/menu_palette.h"
#include "app_qt/pane_surface.h"
#include "app_qt/scrollbar_geometry.h"
#include "app_qt/standard_text_editor.h"
#include "app_qt/standard_text_input.h"
#include "app_qt/tree_painter.h"
#include "element/default_styles.h"
#include "element/hit_test.h"
#include "element/operations.h"
#include "element/reconcile.h"
#include "element/same_picture.h"
#include "runtime/input_trace.h"
#include "runtime/key_conversion.h"
#include "shortcuts/chord_match.h"
#include "tab_strip/tab_scroll.h"

namespace velbrin::app_qt {
namespace {

using namespace element;

// Logical pixels one wheel notch scrolls.
constexpr float kWheelStep = 48;

bool is_tab_strip(const NodeBase& node) {
  const auto* scrollable = std::get_if<ScrollableProps>(&node.props);
  return scrollable != nullptr && scrollable->tab_scroll.has_value();
}

Qt::CursorShape qt_cursor(CursorShape shape) {
  switch (shape) {
    case CursorShape::none:
      return Qt::ArrowCursor;
    case CursorShape::text:
      return Qt::IBeamCursor;
    case CursorShape::not_allowed:
      return Qt::ForbiddenCursor;
    case CursorShape::pointer:
      return Qt::PointingHandCursor;
    case CursorShape::resize_horizontal:
      return Qt::SizeHorCursor;
    case CursorShape::resize_vertical:
      return Qt::SizeVerCursor;
    case CursorShape::resize_diagonal_ne_sw:
      return Qt::SizeBDiagCursor;
    case CursorShape::resize_diagonal_nw_se:
      return Qt::SizeFDiagCursor;
  }
  return Qt::ArrowCursor;
}

}  // namespace

WindowHost::WindowHost(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // Keys and input-method events outside the fields belong to the window itself.
  setFocusPolicy(Qt::NoFocus);
}

WindowHost::~WindowHost() = default;

void WindowHost::set_scale(float scale) {
  if (!(scale > 0) || scale == scale_) return;
  scale_ = scale;
  measurer_.set_scale(scale);
  for (auto& [key, child] : children_) child.pushed.reset();  // fonts follow the scale
  relayout();
}

void WindowHost::set_toolkit_theme(const element::ToolkitTheme& theme) {
  if (theme == toolkit_theme_) return;
  toolkit_theme_ = theme;
  for (auto& [key, child] : children_) child.pushed.reset();  // fields follow the stock colours
  update();
}

void WindowHost::show_tree(std::unique_ptr<HostTree> tree, std::optional<element::Size> built_for) {
  retired_ = std::move(tree_);
  tree_ = std::move(tree);
  tree_built_for_ = built_for;
  const std::uint32_t hovered_before = hovered_;
  const std::vector<std::uint32_t> looks_before = std::move(hover_looks_);
  hovered_ = kNoNode;
  hover_looks_.clear();  // indices of the previous tree
  std::swap(retired_layout_, layout_);
  // Texts and icons of the previous pass stay until a pass that no longer uses them.
  texts_.trim();
  svgs_.trim();
  assign_keys();
  // Before the layout hides a field a dialog now covers: the toolkit would hand its focus on to
  // the next control, the dialog's first button.
  take_keys_beneath_dialogs();
  lay_out_tree();
  give_keys_back_from_dialogs();
  follow_keyboard_pane();
  follow_pointer(pointer_);
  // Most new trees (a typed key, terminal output) paint exactly what is shown already, and each
  // repaint costs the whole window a composition with its pane surfaces.
  const bool unchanged = retired_ && hovered_ == hovered_before && hover_looks_ == looks_before &&
                         paints_same(retired_->flat(), retired_layout_, tree_->flat(), layout_, diff_);
  if (!unchanged) update();
}

void WindowHost::assign_keys() {
  // A node keeps the key of the node it matches in the previous tree, so its widget, scroll
  // offset and tab-strip state carry over; an unmatched node gets a new key.
  const FlatTree& flat = tree_->flat();
  std::vector<std::uint64_t> previous_keys = std::move(keys_);
  keys_.assign(flat.size(), 0);
  if (retired_) reconcile_into(retired_->flat(), flat, diff_);
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    const std::uint32_t match = retired_ ? diff_.previous[i] : kNoNode;
    keys_[i] = match != kNoNode ? previous_keys[match] : next_key_++;
  }
  if (!retired_ || diff_.removed > 0) forget_gone_keys();
  // Tab marks a control of a dialog only: once its dialog is gone, a control of the window that
  // took over its key must not hold the keys back from the pane.
  if (focused_control_) {
    const std::uint32_t node = node_with_key(*focused_control_);
    if (node == kNoNode || focus_layer(flat, node) == 0) focused_control_.reset();
  }
}

void WindowHost::forget_gone_keys() {
  const std::unordered_set<std::uint64_t> present(keys_.begin(), keys_.end());
  std::erase_if(scroll_offsets_, [&](const auto& entry) { return !present.contains(entry.first); });
  std::erase_if(tab_states_, [&](const auto& entry) { return !present.contains(entry.first); });
}

void WindowHost::lay_out() {
  const Size viewport{static_cast<float>(width()) / scale_, static_cast<float>(height()) / scale_};
  layout_into(
      tree_->flat(), viewport, measurer_,
      [this](std::uint32_t i) {
        const auto found = scroll_offsets_.find(keys_[i]);
        return found == scroll_offsets_.end() ? Point{} : found->second;
      },
      layout_);
}

void WindowHost::relayout() {
  lay_out_tree();
  update();
}

void WindowHost::lay_out_tree() {
  if (!tree_) return;
  const FlatTree& flat = tree_->flat();
  lay_out();
  // Tab strips bring their active tab into view, which needs a second pass when one moved.
  bool moved = false;
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    if (!is_tab_strip(flat.node(i))) continue;
    if (const auto x = tab_strip::tab_scroll_keep_active(flat, layout_, i, tab_states_[keys_[i]])) {
      scroll_offsets_[keys_[i]].x = *x;
      moved = true;
    }
  }
  if (moved) lay_out();
  // Offsets are kept clamped, so a shrunk content scrolls back into view.
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    if (flat.node(i).role == Role::scrollable) {
      if (auto found = scroll_offsets_.find(keys_[i]); found != scroll_offsets_.end())
        found->second = layout_[i].scroll;
    }
  }
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    if (is_tab_strip(flat.node(i))) tab_strip::publish_tab_metrics(flat, layout_, i, layout_[i].scroll.x);
  }
  reconcile_children();
}

std::uint32_t WindowHost::find_scrollable(std::string_view id) const {
  if (!tree_) return kNoNode;
  const std::uint32_t node = find_widget(tree_->flat(), id);
  return node != kNoNode && tree_->flat().node(node).role == Role::scrollable ? node : kNoNode;
}

bool WindowHost::scroll_to(std::string_view id, Point offset) {
  const std::uint32_t node = find_scrollable(id);
  if (node == kNoNode) return false;
  scroll_offsets_[keys_[node]] = offset;
  relayout();
  return true;
}

bool WindowHost::snap_to(std::string_view id, Point relative) {
  const std::uint32_t node = find_scrollable(id);
  return node != kNoNode && scroll_to(id, snap_offset(layout_, node, relative));
}

Point WindowHost::logical(QPointF point) const {
  return {static_cast<float>(point.x()) / scale_, static_cast<float>(point.y()) / scale_};
}

void WindowHost::report(const runtime::RuntimeEvent& event, bool captured) {
  if (reporter_) reporter_(event, captured ? runtime::Capture::Captured : runtime::Capture::Ignored);
}

void WindowHost::report_pane_composition(const std::vector<runtime::RuntimeEvent>& events) {
  for (const runtime::RuntimeEvent& event : events) {
    if (std::holds_alternative<runtime::ImeCommit>(event)) report(event, false);
    if (std::holds_alternative<runtime::ImeClosed>(event)) report(event, true);
  }
}

void WindowHost::end_pane_composition() { report_pane_composition(pane_composition_.on_focus_lost()); }

void WindowHost::trace_input(const runtime::RuntimeEvent& event, runtime::Capture capture,
                             const std::function<void()>& deliver) const {
  const ContainerProps* root = tree_ && !tree_->flat().nodes.empty()
                                   ? std::get_if<ContainerProps>(&tree_->flat().node(0).props)
                                   : nullptr;
  if (!root || !root->input_trace_window || layout_.nodes.empty()) {
    deliver();
    return;
  }
  const element::Rect& bounds = layout_[0].bounds;
  const runtime::InputTraceView view{
      .window = runtime::WindowId{*root->input_trace_window},
      .cursor =
          pointer_ ? std::optional<element::Point>(element::Point{pointer_->x, pointer_->y}) : std::nullopt,
      .origin = {bounds.x, bounds.y},
      .size = {bounds.width, bounds.height},
  };
  runtime::trace_input_event(runtime::ui_trace_state(), event, capture, view, deliver);
}

void WindowHost::paintEvent(QPaintEvent*) {
  if (!tree_) return;
  QPainter painter(this);
  PaintState state{texts_,
                   svgs_,
                   scale_,
                   pointer_,
                   hovered_,
                   pressed_key_ ? node_with_key(*pressed_key_) : kNoNode,
                   drag_ ? node_with_key(drag_->key) : kNoNode,
                   [this](std::uint32_t node) {
                     const auto found = children_.find(keys_[node]);
                     return found != children_.end() && found->second.widget &&
                            found->second.widget->hasFocus();
                   },
                   toolkit_theme_,
                   focused_control(),
                   shown_tooltip()};
  paint_tree(painter, tree_->flat(), layout_, state);
}

void WindowHost::resizeEvent(QResizeEvent*) { relayout(); }

bool WindowHost::tree_behind_window() const {
  if (!tree_built_for_ || tree_built_for_->width <= 0 || tree_built_for_->height <= 0) return false;
  // Logical sizes come from the same pixels divided by the same scale; a zoom rounds a little.
  constexpr float kSlack = 1;
  return std::fabs(tree_built_for_->width - static_cast<float>(width()) / scale_) > kSlack ||
         std::fabs(tree_built_for_->height - static_cast<float>(height()) / scale_) > kSlack;
}

void WindowHost::drop_text_focus() {
  // The window's focus child, also while the window system has not made the window active.
  QWidget* focused = window()->focusWidget();
  if (focused != nullptr && focused != this && isAncestorOf(focused)) focus_window();
}

void WindowHost::press_at(Point point) {
  if (!tree_) return;
  // Messages go to the tree the route was found in, which stays alive across one rebuild should a
  // message's handling hand the host a new tree at once.
  HostTree* routed = tree_.get();
  const PressRoute route = route_press(routed->flat(), layout_, point);
  if (route.target == kNoNode) {
    for (std::uint32_t catcher : route.catchers) routed->press(catcher);
    return;
  }
  const bool choices = routed->flat().node(route.target).role == Role::pick_list;
  if (!choices) pressed_key_ = keys_[route.target];  // by key: the pressed look outlasts a rebuild
  for (std::uint32_t catcher : route.catchers) routed->press(catcher);
  if (choices && tree_.get() == routed) {
    open_choices(route.target);
  } else if (!choices) {
    routed->press(route.target);
  }
}

void WindowHost::open_choices(std::uint32_t node) {
  const NodeBase& n = tree_->flat().node(node);
  const auto& pick = std::get<PickListProps>(n.props);
  const std::vector<std::string>* labels = &pick.labels;
  const std::optional<std::size_t> selected = pick.selected;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const MenuStyle style = pick.menu_style.value_or(default_menu_style(toolkit_theme_));
  menu->setPalette(menu_palette(menu->palette(), style));
  menu->setFont(qt_font(pick.font, scale_));
  // The tree may be rebuilt while the menu is open: the node is looked up again by its key.
  const auto with_node = [this, key = keys_[node]](auto&& act) {
    if (const std::uint32_t i = node_with_key(key); i != kNoNode && tree_) act(i);
  };
  for (std::size_t k = 0; k < labels->size(); ++k) {
    QAction* action = menu->addAction(QString::fromStdString((*labels)[k]));
    action->setCheckable(true);
    action->setChecked(selected == k);
    QObject::connect(action, &QAction::triggered, this,
                     [with_node, this, k] { with_node([&](std::uint32_t i) { tree_->select(i, k); }); });
    QObject::connect(action, &QAction::hovered, this, [with_node, this, k] {
      with_node([&](std::uint32_t i) { tree_->hover_option(i, k); });
    });
  }
  QObject::connect(menu, &QMenu::aboutToHide, this,
                   [with_node, this] { with_node([&](std::uint32_t i) { tree_->close_menu(i); }); });
  const Rect& b = layout_[node].bounds;
  menu->setMinimumWidth(static_cast<int>(b.width * scale_));
  menu->popup(mapToGlobal(QPointF(b.x * scale_, (b.y + b.height) * scale_).toPoint()));
}

std::uint32_t WindowHost::node_with_key(std::uint64_t key) const {
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  return found == keys_.end() ? kNoNode : static_cast<std::uint32_t>(found - keys_.begin());
}

bool WindowHost::start_scroller_drag(Point point) {
  const FlatTree& flat = tree_->flat();
  for (std::uint32_t i = static_cast<std::uint32_t>(flat.size()); i-- > 0;) {
    const auto* props = std::get_if<ScrollableProps>(&flat.node(i).props);
    if (props == nullptr || !layout_[i].clip.contains(point)) continue;
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
      const auto bar = scrollbar_geometry(layout_[i], *props, axis);
      if (!bar || !bar->rail.contains(point)) continue;
      const bool vertical = axis == Axis::vertical;
      const float along = vertical ? point.y : point.x;
      Point& offset = scroll_offsets_[keys_[i]];
      offset = layout_[i].scroll;
      if (!bar->scroller.contains(point) && bar->travel > 0) {
        // A press on the rail brings the scroller's middle under the pointer.
        const float start = vertical ? bar->rail.y : bar->rail.x;
        const float length = vertical ? bar->scroller.height : bar->scroller.width;
        const float at = std::clamp((along - start - length / 2) / bar->travel, 0.0f, 1.0f);
        (vertical ? offset.y : offset.x) = at * bar->room;
        relayout();
      }
      drag_ = ScrollerDrag{keys_[i], axis, along, vertical ? offset.y : offset.x, bar->travel, bar->room};
      return true;
    }
  }
  return false;
}

void WindowHost::drag_scroller(Point point) {
  if (drag_->travel <= 0) return;
  const bool vertical = drag_->axis == Axis::vertical;
  const float moved = (vertical ? point.y : point.x) - drag_->start_pointer;
  const float offset =
      std::clamp(drag_->start_offset + moved * drag_->room / drag_->travel, 0.0f, drag_->room);
  (vertical ? scroll_offsets_[drag_->key].y : scroll_offsets_[drag_->key].x) = offset;
  relayout();
}

void WindowHost::mousePressEvent(QMouseEvent* event) {
  const bool from_child = reported_by_child(*event);
  if (!from_child) report_press_point(event->position(), false);
  focused_control_.reset();  // the pointer takes over from the keyboard
  const Point point = logical(event->position());
  if (event->button() == Qt::LeftButton && !from_child && tree_ && start_scroller_drag(point)) {
    report(runtime::ButtonPressed{mouse_button_code(event->button())}, true);
    update();
    return;
  }
  const bool taken = tree_ && hit_test(tree_->flat(), layout_, point) != kNoNode;
  if (event->button() == Qt::LeftButton) {
    if (!from_child) focus_window();  // a left press outside a field ends its focus
    dismiss_tip_at(point);
    press_at(point);
    follow_pointer(point);  // the tip goes, and so does the room the child widgets left it
  } else if (event->button() == Qt::RightButton && !from_child) {
    drop_text_focus();
  }
  if (!from_child) report(runtime::ButtonPressed{mouse_button_code(event->button())}, taken);
  update();
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt hands a widget the second press of a double click only as this event: it is a press
  // first, or a quick second click on a button would be lost.
  mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !tree_) return;
  const std::uint32_t target = hit_test(tree_->flat(), layout_, logical(event->position()));
  if (target != kNoNode && tree_->has_double_click(target)) tree_->double_click(target);
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && drag_) {
    drag_.reset();
    update();
  }
  if (event->button() == Qt::LeftButton && pressed_key_) {
    pressed_key_.reset();
    update();
  }
  if (!reported_by_child(*event)) report(runtime::ButtonReleased{mouse_button_code(event->button())}, false);
}

void WindowHost::update_pointer(std::optional<Point> pointer) {
  if (follow_pointer(pointer)) update();
}

bool WindowHost::follow_pointer(std::optional<Point> pointer) {
  pointer_ = pointer;
  if (dismissed_anchor_ && !(pointer && dismissed_anchor_->contains(*pointer))) dismissed_anchor_.reset();
  if (!tree_) return false;
  const std::uint32_t hovered = pointer ? hit_test(tree_->flat(), layout_, *pointer) : kNoNode;
  const CursorShape shape = pointer ? cursor_at(tree_->flat(), layout_, *pointer) : CursorShape::none;
  setCursor(qt_cursor(shape));
  hovered_ = hovered;
  // Hover looks (buttons, tooltips, icons, scrollbars, field borders) follow the pointer: repaint
  // only when the set of nodes showing one changed.
  std::vector<std::uint32_t> looks = hover_looks();
  if (const std::optional<Rect> tip = tip_area(); tip != shown_tip_) {
    shown_tip_ = tip;
    reconcile_children();
  }
  if (looks == hover_looks_) return false;
  hover_looks_ = std::move(looks);
  return true;
}

void WindowHost::dismiss_tip_at(Point point) {
  if (const std::uint32_t tooltip = tree_ ? tooltip_at(tree_->flat(), layout_, point) : kNoNode;
      tooltip != kNoNode)
    dismissed_anchor_ = layout_[tooltip + 1].bounds;
}

void WindowHost::hide_tip_for_key(const QKeyEvent& key) {
  // Most keys come with no tip shown: they cost one test.
  if (!shown_tip_ || !pointer_ || is_lone_modifier(key)) return;
  dismiss_tip_at(*pointer_);
  follow_pointer(pointer_);
  update();  // the tip is the host's own drawing, whether or not a hover look changed
}

std::uint32_t WindowHost::shown_tooltip() const {
  if (!pointer_ || (dismissed_anchor_ && dismissed_anchor_->contains(*pointer_))) return kNoNode;
  return tooltip_at(tree_->flat(), layout_, *pointer_);
}

std::optional<Rect> WindowHost::tip_area() const {
  const FlatTree& flat = tree_->flat();
  const std::uint32_t tooltip = shown_tooltip();
  if (tooltip == kNoNode || flat[tooltip].child_count < 2) return std::nullopt;
  const NodeLayout& tip = layout_[flat.child(tooltip, 1)];
  const Rect shown = tip.bounds.intersect(tip.clip);
  if (shown.width <= 0 || shown.height <= 0) return std::nullopt;
  return shown;
}

std::vector<std::uint32_t> WindowHost::hover_looks() const {
  std::vector<std::uint32_t> looks{hovered_};
  if (!pointer_) return looks;
  const FlatTree& flat = tree_->flat();
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    switch (flat.node(i).role) {
      case Role::tooltip:
      case Role::scrollable:
      case Role::svg:
      case Role::text_input:
      case Role::text_editor:
      case Role::combo_box: {
        // A tooltip's look follows its anchor.
        const std::uint32_t area = flat.node(i).role == Role::tooltip ? i + 1 : i;
        if (area < flat.size() && layout_[area].bounds.contains(*pointer_) &&
            layout_[area].clip.contains(*pointer_))
          looks.push_back(i);
        break;
      }
      default:
        break;
    }
  }
  return looks;
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
  const Point point = logical(event->position());
  if (drag_ && tree_) drag_scroller(point);
  update_pointer(point);
  if (reported_by_child(*event)) return;
  report_pointer(event->position(), false);
}

void WindowHost::report_pointer(QPointF at, bool captured) {
  reported_pointer_ = at;
  report(runtime::CursorMoved{{static_cast<float>(at.x()), static_cast<float>(at.y())}}, captured);
}

void WindowHost::report_press_point(QPointF at, bool captured) {
  if (reported_pointer_ != at) report_pointer(at, captured);
}

void WindowHost::leaveEvent(QEvent*) { update_pointer(std::nullopt); }

void WindowHost::enterEvent(QEnterEvent* event) { QWidget::enterEvent(event); }

void WindowHost::wheelEvent(QWheelEvent* event) {
  bool taken = false;
  if (tree_ && wheel_tab_strip(*event)) {
    taken = true;
  } else if (tree_) {
    const std::uint32_t target = scroll_target(tree_->flat(), layout_, logical(event->position()));
    if (target != kNoNode && tree_->flat().node(target).role == Role::scrollable) {
      const QPoint pixels = event->pixelDelta();
      const QPoint notches = event->angleDelta();
      const float dx = pixels.isNull() ? notches.x() / 120.0f * kWheelStep : pixels.x() / scale_;
      const float dy = pixels.isNull() ? notches.y() / 120.0f * kWheelStep : pixels.y() / scale_;
      const auto& props = std::get<ScrollableProps>(tree_->flat().node(target).props);
      Point& offset = scroll_offsets_[keys_[target]];
      offset = layout_[target].scroll;
      if (props.direction == ScrollDirection::horizontal) {
        offset.x -= dx != 0 ? dx : dy;  // a plain wheel scrolls a horizontal strip sideways
      } else {
        offset.x -= dx;
        offset.y -= dy;
      }
      offset.x = std::max(0.0f, offset.x);
      offset.y = std::max(0.0f, offset.y);
      relayout();
      update_pointer(pointer_);
      taken = true;
    }
  }
  if (reported_by_child(*event)) return;
  const QPoint delta = event->angleDelta();
  report(runtime::WheelScrolled{delta.x() / 120.0f, delta.y() / 120.0f, true}, taken);
}

bool WindowHost::wheel_tab_strip(const QWheelEvent& event) {
  const FlatTree& flat = tree_->flat();
  const QPoint pixels = event.pixelDelta();
  const bool in_lines = pixels.isNull();
  const Point delta = in_lines ? Point{event.angleDelta().x() / 120.0f, event.angleDelta().y() / 120.0f}
                               : Point{pixels.x() / scale_, pixels.y() / scale_};
  const Point pointer = logical(event.position());
  for (std::uint32_t i = static_cast<std::uint32_t>(flat.size()); i-- > 0;) {
    if (!is_tab_strip(flat.node(i))) continue;
    const auto outcome = tab_strip::tab_scroll_wheel(layout_, i, pointer, delta, in_lines);
    if (!outcome) continue;
    if (!outcome->captured) return false;
    scroll_offsets_[keys_[i]].x = outcome->offset;
    relayout();
    update_pointer(pointer_);
    return true;
  }
  return false;
}

void WindowHost::release_held_keys() { held_keys_.release(*window()); }

bool WindowHost::eventFilter(QObject* watched, QEvent* event) {
  if (key_waits(*event)) return true;
  switch (event->type()) {
    case QEvent::FocusIn:
      focused_control_.reset();
      update();  // field boxes show whether their field has focus
      break;
    case QEvent::FocusOut:
      update();
      break;
    case QEvent::Enter:
      // Qt tells the window nothing when the pointer goes from its own drawing straight into a
      // child (a pane): without this, what the pointer left, a tooltip among them, stays hovered.
      update_pointer(logical(mapFromGlobal(static_cast<QEnterEvent*>(event)->globalPosition())));
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A right press outside the focused field takes its focus away.
      QWidget* focused = QApplication::focusWidget();
      if (mouse->button() == Qt::RightButton && focused != nullptr && focused != watched &&
          isAncestorOf(focused) && !static_cast<QWidget*>(watched)->isAncestorOf(focused))
        focus_window();
      report_press_point(mapFromGlobal(mouse->globalPosition()), true);
      report_from_child(*mouse, runtime::ButtonPressed{mouse_button_code(mouse->button())});
      break;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      hide_tip_for_key(*key);
      // The drop-down's query line takes the keys it is given (Tab goes on to the application).
      if (dynamic_cast<ChoiceField*>(static_cast<QWidget*>(watched)->parentWidget()) != nullptr &&
          key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        report(key_pressed_event(*key), true);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      report_from_child(*mouse, runtime::ButtonReleased{mouse_button_code(mouse->button())});
      break;
    }
    case QEvent::InputMethod:
      if (dynamic_cast<PaneSurface*>(watched) != nullptr)
        report_pane_composition(pane_composition_.on_input_method(*static_cast<QInputMethodEvent*>(event)));
      break;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      mark_child_event(*mouse);
      report_pointer(mapFromGlobal(mouse->globalPosition()), true);
      break;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint delta = wheel->angleDelta();
      report_from_child(*wheel, runtime::WheelScrolled{delta.x() / 120.0f, delta.y() / 120.0f, true});
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void WindowHost::report_from_child(const QSinglePointEvent& event,
                                   const runtime::RuntimeEvent& runtime_event) {
  mark_child_event(event);
  report(runtime_event, true);
}

WindowHost::ChildEventMark WindowHost::child_event_mark(const QSinglePointEvent& event) {
  // Qt passes a copy on to the parent: the same kind, time, button and screen position.
  return ChildEventMark{event.type(), event.timestamp(), event.button(), event.globalPosition()};
}

void WindowHost::mark_child_event(const QSinglePointEvent& event) {
  // The child takes it first; should it pass the event on, the host's own handler sees the same
  // event again and must not report it twice.
  last_child_event_ = child_event_mark(event);
}

bool WindowHost::reported_by_child(const QSinglePointEvent& event) {
  if (last_child_event_ != child_event_mark(event)) return false;
  last_child_event_.reset();
  return true;
}

void WindowHost::keyPressEvent(QKeyEvent* event) {
  if (!field_has_focus()) {
    event->ignore();  // the window's own key: it goes on to the window
    return;
  }
  // What the focused field let pass stops here, marked as the field's, so that no terminal
  // behind the field's dialog or bar ever receives it.
  runtime::KeyPressed press = key_pressed_event(*event);
  press.from_field = true;
  report(press, false);
  event->accept();
  // The keys after it go to the window, reported after this one: they reach what the window
  // shows once this key has been handled, never the field it closes.
  if (leaves_focused_field(press)) focus_window();
}

bool WindowHost::leaves_focused_field(const runtime::KeyPressed& press) const {
  if (!tree_) return false;
  const std::uint32_t node = focused_node();
  if (node == kNoNode) return false;
  const auto* input = std::get_if<TextInputProps>(&tree_->flat().node(node).props);
  if (input == nullptr || !input->leave_chord) return false;
  const input::KeyPress key = runtime::to_input_key(press);
  return shortcuts::chord_matches(*input->leave_chord, key.key, key.modifiers, key.location);
}

bool WindowHost::field_has_focus() const {
  // The window's focus child, also while the window system has not made the window active: the
  // keys reach it all the same.
  QWidget* focused = window()->focusWidget();
  if (focused == nullptr || !isAncestorOf(focused)) return false;
  return dynamic_cast<StandardTextInput*>(focused) != nullptr ||
         dynamic_cast<StandardTextEditor*>(focused) != nullptr ||
         dynamic_cast<ChoiceField*>(focused) != nullptr ||
         dynamic_cast<ChoiceField*>(focused->parentWidget()) != nullptr;
}

void WindowHost::focus_window() { window()->setFocus(Qt::MouseFocusReason); }

}  // namespace velbrin::app_qt
