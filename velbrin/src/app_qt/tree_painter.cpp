/*
 * Draws a laid-out element tree in one recursive pass from the root, parents before children. Each
 * step of the recursion takes a node index, reads its properties and its layout entry, and passes
 * down the text colour that descendants inherit. Sizes stay in logical units until a drawing
 * helper multiplies them by the scale, so style radii and widths must reach those helpers
 * unscaled. The pass keeps its own record of the clip set on the painter, which saves needless
 * clip changes. The shown tooltip's tip is queued during the pass and painted after it.
 */
#include "app_qt/tree_painter.h"

#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app_qt/qt_text.h"
#include "app_qt/scrollbar_geometry.h"
#include "app_qt/svg_pictures.h"
#include "element/default_styles.h"
#include "element/status.h"

namespace velbrin::app_qt {
namespace {

using namespace element;

// Lives for one paint call: it borrows the painter, tree, layout and state by reference, and its
// clip record and queued tips start out empty.
class Painter {
 public:
  Painter(QPainter& p, const FlatTree& tree, const Layout& layout, const PaintState& state)
      : p_(p), tree_(tree), layout_(layout), state_(state), s_(state.scale), tooltip_(state.tooltip) {}

  // An empty tree must stop here, since node 0 is read without a further check. The loop over the
  // queue stays valid while tips are painted, because only the tooltip named by the state adds an
  // entry and that node cannot lie inside its own tip.
  void run() {
    if (tree_.size() == 0) return;
    paint(0, state_.toolkit.text);
    // Tooltip tips, above everything and unclipped.
    for (const auto& [tip, color] : overlays_) paint_overlay(tip, color);
  }

 private:
  QRectF px(const Rect& r) const { return QRectF(r.x * s_, r.y * s_, r.width * s_, r.height * s_); }
  // The clip counts as well as the bounds, so a node scrolled partly out of view does not react to
  // a pointer over its hidden part. With no pointer the answer is false.
  bool pointer_in(std::uint32_t i) const {
    return state_.pointer && layout_[i].bounds.contains(*state_.pointer) &&
           layout_[i].clip.contains(*state_.pointer);
  }

  // Takes a pixel rectangle but logical radii, in the order top left, top right, bottom right,
  // bottom left.
  QPainterPath rounded(const QRectF& r, const Radius& radius) const {
    QPainterPath path;
    // No corner may pass half the shorter side, or neighbouring arcs would overlap: a radius of 8
    // on a 40 by 10 pixel box at scale 1 becomes 5, giving a pill.
    const float limit = static_cast<float>(std::min(r.width(), r.height()) / 2);
    const auto c = [&](int k) { return std::clamp(radius.corners[k] * s_, 0.0f, limit); };
    const float tl = c(0), tr = c(1), br = c(2), bl = c(3);
    // The outline runs clockwise from the top edge. Qt measures arc angles anticlockwise from
    // three o'clock, so each corner sweeps by -90.
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
  }

  void box(const QRectF& r, std::optional<Color> background, const Border& border) {
    if (background && background->a > 0) p_.fillPath(rounded(r, border.radius), qt_color(*background));
    if (border.width > 0 && border.color.a > 0) {
      // A stroke is centred on its path, so the path moves in by half the width to keep the whole
      // border inside the box. A width of 2 at scale 1.5 gives a 3 pixel pen on a path inset by
      // 1.5.
      const float w = border.width * s_;
      const QRectF inset = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
      p_.strokePath(rounded(inset, border.radius), QPen(qt_color(border.color), w));
    }
  }

  void text_block(const QRectF& r, std::string_view text, const TextFont& font, Wrapping wrapping,
                  Color color, Align ax, Align ay) {
    // The layout is asked for in logical width, hence the division of the pixel width by the
    // scale.
    const LaidOutText& laid = state_.texts.get(text, font, static_cast<float>(r.width()) / s_, wrapping, s_);
    // One vertical shift serves the whole block, as the lines carry their own positions in the
    // layout: a 16 pixel text centred in 40 pixels moves down by 12. The horizontal shift is
    // worked out per line, because each has its own natural width.
    float dy = 0;
    if (ay == Align::center) dy = static_cast<float>(r.height() - laid.height) / 2;
    if (ay == Align::end) dy = static_cast<float>(r.height() - laid.height);
    p_.setPen(qt_color(color));
    for (const auto& paragraph : laid.paragraphs) {
      for (int k = 0; k < paragraph->lineCount(); ++k) {
        const QTextLine line = paragraph->lineAt(k);
        float dx = 0;
        if (ax == Align::center) dx = static_cast<float>(r.width() - line.naturalTextWidth()) / 2;
        if (ax == Align::end) dx = static_cast<float>(r.width() - line.naturalTextWidth());
        line.draw(&p_, r.topLeft() + QPointF(dx, dy));
      }
    }
  }

  // A tooltip tip: drawn in its own clip, whatever its ancestors'.
  void paint_overlay(std::uint32_t i, Color inherited) {
    // Forgetting the recorded clip makes the next paint set the tip's own one. The painter itself
    // is already back in its starting state, since each paint restores what it saved.
    clip_.reset();
    paint(i, inherited);
  }

  void paint_children(std::uint32_t i, Color text_color) {
    tree_.for_each_child(i, [&](std::uint32_t c) { paint(c, text_color); });
  }

  // The text colour comes by value, so a container that changes it affects its descendants but not
  // its siblings.
  void paint(std::uint32_t i, Color text_color) {
    const NodeBase& n = tree_.node(i);
    const NodeLayout& l = layout_[i];
    // An empty clip drops the whole subtree, including a tooltip that would have queued its tip.
    if (l.clip.width <= 0 || l.clip.height <= 0) return;
    const QRectF r = px(l.bounds);
    // Layout's clip already holds the ancestors' clips: set it only where it changes.
    const std::optional<Rect> outer = clip_;
    // Nodes that share their parent's clip skip the save and restore. Setting a clip replaces the
    // former one rather than narrowing it, which is right only because the layout's clip is
    // already the final one.
    const bool reclip = !outer || !(*outer == l.clip);
    if (reclip) {
      p_.save();
      p_.setClipRect(px(l.clip));
      clip_ = l.clip;
    }
    switch (n.role) {
      case Role::container: {
        const auto& props = std::get<ContainerProps>(n.props);
        if (props.style) {
          box(r, props.style->background, props.style->border);
          if (props.style->text_color) text_color = *props.style->text_color;
        }
        paint_children(i, text_color);
        break;
      }
      case Role::button: {
        const auto& props = std::get<ButtonProps>(n.props);
        const ButtonStatus status = button_status(n, state_.hovered == i, state_.pressed == i);
        const ButtonStyle style =
            props.style ? props.style(status) : default_button_style(state_.toolkit, status);
        box(r, style.background, style.border);
        paint_children(i, style.text_color);
        break;
      }
      case Role::text: {
        const auto& t = std::get<TextProps>(n.props);
        text_block(r, t.content, t.font, t.wrapping, t.color.value_or(text_color), t.align_x, t.align_y);
        break;
      }
      case Role::rich_text:
        rich_text(r, std::get<RichTextProps>(n.props), text_color);
        break;
      case Role::rule: {
        const auto& rule = std::get<RuleProps>(n.props);
        const float t = rule.thickness * s_;
        const QRectF line = rule.axis == Axis::horizontal
                                ? QRectF(r.left(), r.center().y() - t / 2, r.width(), t)
                                : QRectF(r.center().x() - t / 2, r.top(), t, r.height());
        p_.fillPath(rounded(line, Radius::all(rule.style.radius)), qt_color(rule.style.color));
        break;
      }
      case Role::svg:
        svg(r, i, std::get<SvgProps>(n.props));
        break;
      case Role::image:
        image(r, std::get<ImageProps>(n.props));
        break;
      case Role::scrollable:
        scrollable(i, r, std::get<ScrollableProps>(n.props), text_color);
        break;
      case Role::tooltip: {
        // In the flat tree a first child directly follows its parent, so the anchor needs no
        // lookup.
        const std::uint32_t anchor = i + 1;
        if (tree_[i].child_count > 0) paint(anchor, text_color);
        // The tip keeps the colour it would have inherited here, as this is lost by the time the
        // queue is painted.
        if (tree_[i].child_count > 1 && i == tooltip_) overlays_.emplace_back(tree_.child(i, 1), text_color);
        break;
      }
      case Role::text_input:
      case Role::text_editor:
      case Role::combo_box:
        field_box(i, r);
        break;
      case Role::pick_list: {
        const auto& pick = std::get<PickListProps>(n.props);
        // A selection beyond the labels falls back to the placeholder: index 3 with three labels
        // counts as no choice.
        const std::string& label = pick.selected && *pick.selected < pick.labels.size()
                                       ? pick.labels[*pick.selected]
                                       : pick.placeholder;
        drop_down(i, r, label, pick.font);
        break;
      }
      case Role::toggler:
        toggler(i, r, std::get<TogglerProps>(n.props));
        break;
      case Role::checkbox:
        checkbox(i, r, std::get<CheckboxProps>(n.props), text_color);
        break;
      case Role::progress_bar: {
        const auto& bar = std::get<ProgressBarProps>(n.props);
        box(r, bar.style.track, bar.style.border);
        // A zero or reversed range gives an empty bar instead of a division by zero. A value of 50
        // between 0 and 200 fills a quarter, and values outside the range are held to its ends.
        const float span = bar.max - bar.min;
        const float fraction = span > 0 ? std::clamp((bar.value - bar.min) / span, 0.0f, 1.0f) : 0.0f;
        if (fraction > 0)
          box(QRectF(r.left(), r.top(), r.width() * fraction, r.height()), bar.style.bar,
              Border{kTransparent, 0, bar.style.border.radius});
        break;
      }
      default:  // rows, columns, stacks, mouse areas, spaces; terminal panes are child widgets
        paint_children(i, text_color);
        break;
    }
    // Drawn after the children, so it lies over them, and before the restore, so the node's clip
    // still cuts it.
    if (i == state_.focus_ring) focus_ring(r);
    if (reclip) {
      // The painter's clip and its record must go back together, or the next sibling would be
      // compared with a clip that is no longer set.
      p_.restore();
      clip_ = outer;
    }
  }

  // Just outside the control, in the focus colour: it shows on a filled button as on a bare one.
  void focus_ring(const QRectF& r) {
    // Moving the path out by half the pen width puts the ring's inner edge on the control's edge:
    // at scale 1 it covers the 2 pixels around it.
    const float w = kFocusRingWidth * s_;
    const QRectF ring = r.adjusted(-w / 2, -w / 2, w / 2, w / 2);
    p_.strokePath(rounded(ring, Radius::all(4)), QPen(qt_color(state_.toolkit.focus), w));
  }

  // An unset focus callback counts as not focused.
  TextInputStatus input_status(std::uint32_t i) const {
    return text_input_status(tree_.node(i), state_.focused && state_.focused(i), pointer_in(i));
  }

  void field_box(std::uint32_t i, const QRectF& r) {
    const NodeBase& n = tree_.node(i);
    const TextInputStatus status = input_status(i);
    if (const auto* input = std::get_if<TextInputProps>(&n.props)) {
      const TextInputStyle style =
          input->style ? input->style(status) : default_text_input_style(state_.toolkit, status);
      box(r, style.background, style.border);
      if (input->icon) {
        const Padding pad = n.layout.padding;
        const QRectF room(r.left() + pad.left * s_, r.top() + pad.top * s_, input_icon_room(*input) * s_,
                          r.height() - pad.vertical() * s_);
        text_block(room, *input->icon, input->font, Wrapping::none, style.icon, Align::center, Align::center);
      }
    } else if (const auto* combo = std::get_if<ComboBoxProps>(&n.props)) {
      const TextInputStyle style =
          combo->field_style ? combo->field_style(status) : default_text_input_style(state_.toolkit, status);
      box(r, style.background, style.border);
    } else {
      // Whatever is neither an input nor a combo box must hold editor properties here; std::get
      // throws otherwise.
      const auto& editor = std::get<TextEditorProps>(n.props);
      const TextEditorStyle style =
          editor.style ? editor.style(status) : default_text_editor_style(state_.toolkit, status);
      box(r, style.background, style.border);
    }
  }

  // Pick lists show the toolkit's field look with the choice and an arrow.
  void drop_down(std::uint32_t i, const QRectF& r, const std::string& label, const TextFont& font) {
    const TextInputStyle style = default_text_input_style(
        state_.toolkit,
        {state_.hovered == i ? TextInputStatus::Kind::hovered : TextInputStatus::Kind::active, false});
    box(r, style.background, style.border);
    const Padding pad = tree_.node(i).layout.padding;
    // Label and arrow share this padded room, one aligned to its start and the other to its end.
    const QRectF inner = r.adjusted(pad.left * s_, pad.top * s_, -pad.right * s_, -pad.bottom * s_);
    text_block(inner, label, font, Wrapping::none, style.value, Align::start, Align::center);
    text_block(inner, "\u25BE", font, Wrapping::none, style.value, Align::end, Align::center);
  }

  void toggler(std::uint32_t i, const QRectF& r, const TogglerProps& t) {
    const SwitchStatus status = switch_status(tree_.node(i), state_.hovered == i);
    const SwitchStyle style = t.style ? t.style(status) : default_switch_style(state_.toolkit, status);
    const float h = t.size * s_;
    const QRectF track(r.left(), r.center().y() - h / 2, 2 * h, h);
    // Worked out in pixels and divided by the scale again below, because the border takes logical
    // radii. Size 20 at scale 1.5 gives a 60 by 30 pixel track with a radius of 15 pixels, passed
    // on as 10.
    const float radius = style.radius ? *style.radius * s_ : h / 2;
    box(track, style.track, Border{style.track_border, style.track_border_width, Radius::all(radius / s_)});
    // With that 30 pixel height and a ratio of 0.1, the padding is 3 and the knob 24, placed 3
    // pixels from the left when off and 33 when on.
    const float pad = h * style.knob_padding_ratio;
    const float knob = h - 2 * pad;
    const QRectF knob_rect(t.on ? track.right() - pad - knob : track.left() + pad, track.top() + pad, knob,
                           knob);
    box(knob_rect, style.knob,
        Border{style.knob_border, style.knob_border_width, Radius::all(knob / 2 / s_)});
  }

  void checkbox(std::uint32_t i, const QRectF& r, const CheckboxProps& c, Color text_color) {
    const float size = c.box_size * s_;
    const QRectF square(r.left(), r.center().y() - size / 2, size, size);
    const TextInputStyle field = default_text_input_style(
        state_.toolkit,
        {state_.hovered == i ? TextInputStatus::Kind::hovered : TextInputStatus::Kind::active, false});
    box(square, c.checked ? state_.toolkit.primary : field.background,
        Border{c.checked ? state_.toolkit.primary : field.border.color, 1, Radius::all(2)});
    if (c.checked) {
      // A drawn mark: the icon font's check glyph is not on every system.
      QPainterPath mark;
      // Points are fractions of the square with y growing downwards, so the mark goes down to its
      // low point at 0.72 and then up to the right.
      mark.moveTo(square.left() + size * 0.22, square.top() + size * 0.52);
      mark.lineTo(square.left() + size * 0.42, square.top() + size * 0.72);
      mark.lineTo(square.left() + size * 0.78, square.top() + size * 0.3);
      p_.strokePath(
          mark, QPen(Qt::white, std::max(1.0f, size * 0.12f), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    const QRectF label(square.right() + c.spacing * s_, r.top(), r.right() - square.right() - c.spacing * s_,
                       r.height());
    text_block(label, c.label, c.font, Wrapping::none, text_color, Align::start, Align::center);
  }

  void rich_text(const QRectF& r, const RichTextProps& rich, Color text_color) {
    // Spans run on one after another in the text's font, each drawn in its own colour.
    QString all;
    // Ranges count QString's UTF-16 units in the joined text, not the bytes of the span's string.
    QList<QTextLayout::FormatRange> formats;
    for (const Span& span : rich.spans) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(all.size());
      all += QString::fromStdString(span.text);
      range.length = static_cast<int>(all.size()) - range.start;
      range.format.setForeground(qt_color(span.color.value_or(text_color)));
      formats.push_back(range);
    }
    // The spans are laid out as one text so that wrapping runs across their borders. Colours are
    // left out of the request and given only when drawing.
    const LaidOutText& laid =
        state_.texts.get(all.toStdString(), rich.font, static_cast<float>(r.width()) / s_, rich.wrapping, s_);
    int offset = 0;
    for (const auto& paragraph : laid.paragraphs) {
      QList<QTextLayout::FormatRange> local;
      const int length = static_cast<int>(paragraph->text().size());
      // Cuts each span to this paragraph and makes it relative to the paragraph's start. For spans
      // "ab" and "c\nde", the first paragraph gets 0 to 2 and 2 to 3; the second starts at offset
      // 4, skips the first span and gets 0 to 2 from the other.
      for (const auto& f : formats) {
        const int start = std::max(f.start, offset);
        const int end = std::min(f.start + f.length, offset + length);
        if (start < end) local.push_back({start - offset, end - start, f.format});
      }
      paragraph->draw(&p_, r.topLeft(), QList<QTextLayout::FormatRange>(local));
      offset += length + 1;  // the line feed
    }
  }

  void svg(const QRectF& r, std::uint32_t i, const SvgProps& props) {
    if (r.isEmpty()) return;
    SvgStyle style;
    if (props.style) style = props.style(pointer_in(i) ? SvgStatus::hovered : SvgStatus::idle);
    // The picture is requested in device pixels to stay sharp, then drawn into the widget-pixel
    // rectangle: 24 units wide at ratio 1.5 asks for 36.
    const qreal ratio = p_.device() != nullptr ? p_.device()->devicePixelRatioF() : 1.0;
    const QImage& picture = state_.svgs.get(props.handle.document, (r.size() * ratio).toSize(),
                                            style.tint ? std::optional(qt_color(*style.tint)) : std::nullopt);
    if (picture.isNull()) return;
    p_.save();
    p_.setOpacity(p_.opacity() * props.opacity);
    // With the origin at the centre, the rotation, given in radians, turns the picture in place.
    // The save and restore keep the opacity and transform from later nodes.
    p_.translate(r.center());
    p_.rotate(props.rotation * 180.0 / M_PI);
    p_.drawImage(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), picture);
    p_.restore();
  }

  void image(const QRectF& r, const ImageProps& props) {
    if (!props.image || props.image->width == 0 || props.image->height == 0) return;
    const RgbaImage& source = *props.image;
    // Too short a buffer would be read past its end, so it is not drawn; a 2 by 2 image needs 16
    // bytes. The cast widens the product before it is multiplied.
    if (source.pixels.size() < static_cast<std::size_t>(source.width) * source.height * 4) return;
    // This QImage borrows the pixels without copying them, so it must not outlive the drawing
    // below.
    const QImage picture(source.pixels.data(), static_cast<int>(source.width),
                         static_cast<int>(source.height), QImage::Format_RGBA8888);
    p_.setRenderHint(QPainter::SmoothPixmapTransform);
    p_.drawImage(r, picture);
  }

  void scrollable(std::uint32_t i, const QRectF& r, const ScrollableProps& props, Color text_color) {
    const NodeLayout& l = layout_[i];
    const ScrollableStatus status = scrollable_status(l, pointer_in(i), state_.dragged == i);
    const ScrollableStyle style =
        props.style ? props.style(status) : default_scrollable_style(state_.toolkit, status);
    box(r, style.container.background, style.container.border);
    if (style.container.text_color) text_color = *style.container.text_color;
    paint_children(i, text_color);
    // Bars come after the children so that they lie over the content. An axis without scrollbar
    // geometry draws nothing.
    for (const auto& [axis, rail] : {std::pair{Axis::vertical, &style.vertical_rail},
                                     std::pair{Axis::horizontal, &style.horizontal_rail}}) {
      if (const auto bar = scrollbar_geometry(l, props, axis)) {
        box(px(bar->rail), rail->background, rail->border);
        box(px(bar->scroller), rail->scroller.color, rail->scroller.border);
      }
    }
  }

  QPainter& p_;
  const FlatTree& tree_;
  const Layout& layout_;
  const PaintState& state_;
  // Widget pixels per logical unit.
  float s_;
  std::uint32_t tooltip_;  // the one tooltip whose tip shows
  // Each queued tip's node index, with the text colour it inherits.
  std::vector<std::pair<std::uint32_t, Color>> overlays_;
  // Must match the painter's real clip at each step of the pass; empty means that none has been
  // set.
  std::optional<Rect> clip_;  // the clip set on the painter, in logical units
};

}  // namespace

// The render hints stay set on the caller's painter afterwards.
void paint_tree(QPainter& painter, const FlatTree& tree, const Layout& layout, const PaintState& state) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Painter(painter, tree, layout, state).run();
}

}  // namespace velbrin::app_qt
