/*
 * Computes a rectangle, clip and scroll offset for each node of a flattened tree, writing to an
 * array indexed like the tree. A bottom-up pass first settles which nodes fill and which give way
 * in a row. A recursive pass then hands limits down and gets sizes back, with each parent
 * positioning its children relative to itself. A last forward pass turns those positions into
 * window coordinates and derives clips. The order matters, as each pass reads what the one before
 * left in the shared output array.
 */
#include "element/layout.h"

#include <algorithm>
#include <cmath>

namespace velbrin::element {

namespace {

// Smallest and largest size a node may take, in which a maximum may be kUnbounded. What limits_for
// returns never has a minimum above its maximum.
struct Limits {
  Size min;
  Size max;
};

// The lower bound wins when the two cross: clamping 5 to a low of 8 and a high of 3 gives 8.
float clamp_to(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Picks the final extent on one axis. Fill takes the whole maximum, say 300, but with an endless
// maximum it falls back to its content, so no infinite size comes out of it.
float resolve(Length length, float lo, float hi, float content) {
  switch (length.kind) {
    case Length::Kind::fixed:
      return lo;  // limits_for pinned both ends
    case Length::Kind::fill:
    case Length::Kind::fill_portion:
      return std::isfinite(hi) ? hi : clamp_to(content, lo, hi);
    case Length::Kind::shrink:
      break;
  }
  return clamp_to(content, lo, hi);
}

// Free space may be negative when the content is too large: at -20, center gives -10 and the
// content sticks out equally on both sides.
float aligned(Align a, float free_space) {
  switch (a) {
    case Align::start:
      return 0;
    case Align::center:
      return free_space / 2;
    case Align::end:
      return free_space;
  }
  return 0;
}

float main_of(Size s, Axis a) { return a == Axis::horizontal ? s.width : s.height; }
float cross_of(Size s, Axis a) { return a == Axis::horizontal ? s.height : s.width; }
Size on_axis(float main, float cross, Axis a) {
  return a == Axis::horizontal ? Size{main, cross} : Size{cross, main};
}

// A node shown whole or not at all clips, so that when dropped nothing of it shows.
bool clips_children(const NodeBase& n) {
  return n.role == Role::scrollable || n.layout.clip || n.layout.whole_or_none;
}

// Works for a single run and keeps references to its arguments, so these must outlive it.
class Engine {
 public:
  Engine(const FlatTree& tree, Size viewport, const TextMeasurer& measurer, const ScrollLookup& scroll,
         std::vector<NodeLayout>& out)
      : tree_(tree), viewport_(viewport), measurer_(measurer), scroll_(scroll), out_(out) {}

  void run() {
    // Every entry is reset, because the caller may pass in an array still filled from an earlier
    // layout.
    out_.assign(tree_.size(), NodeLayout{});
    dropped_.assign(tree_.size(), false);
    if (tree_.size() == 0) return;
    claim_lengths();
    place(0, Limits{{0, 0}, viewport_});
    to_window();
  }

 private:
  // Bottom-up: a shrink wrapper around content that fills claims fill itself, and one around a
  // text that gives way gives way itself.
  void claim_lengths() {
    // Marks the nodes that a row lays out after their siblings; sequence reads these marks.
    yields_.assign(tree_.size(), false);
    // Children have higher indices than their parent, so the backward scan has settled them by the
    // time the parent looks at them.
    for (std::size_t k = tree_.size(); k-- > 0;) {
      const auto i = static_cast<std::uint32_t>(k);
      const NodeBase& n = tree_.node(i);
      bool fill_w = false;
      bool fill_h = false;
      auto take = [&](std::uint32_t c, bool w, bool h) {
        fill_w |= w && out_[c].width.is_fill();
        fill_h |= h && out_[c].height.is_fill();
      };
      switch (n.role) {
        case Role::container:
        case Role::button:
        case Role::mouse_area:
        case Role::row:
          tree_.for_each_child(i, [&](std::uint32_t c) {
            take(c, true, true);
            // A row or wrapper whose own width is fixed or filling does not give way on account of
            // a child, since its width does not follow the child's.
            if (yields_[c] && n.layout.width.kind == Length::Kind::shrink) yields_[i] = true;
          });
          break;
        case Role::column:
          tree_.for_each_child(i, [&](std::uint32_t c) { take(c, true, true); });
          break;
        case Role::text:
          yields_[i] = is_elided(std::get<TextProps>(n.props).wrapping);
          break;
        case Role::stack:  // the first layer sizes a stack
        case Role::tooltip:
          if (tree_[i].child_count > 0) take(i + 1, true, true);
          break;
        case Role::scrollable:
          if (tree_[i].child_count > 0) {
            // Only the axis that does not scroll can pass a fill claim up. Along the scrolling
            // axis the content gets endless room, where filling has no meaning; with both
            // directions on, neither axis passes.
            const auto dir = std::get<ScrollableProps>(n.props).direction;
            take(i + 1, dir == ScrollDirection::vertical, dir == ScrollDirection::horizontal);
          }
          break;
        default:
          break;
      }
      if (n.layout.whole_or_none) yields_[i] = true;
      // From here on sizing reads these effective lengths and not the ones in the node's spec. A
      // claim taken from a child is a plain fill: a shrink column around a fill_portion(3) child
      // competes in its own parent with a share of 1.
      out_[i].width = n.layout.width.kind == Length::Kind::shrink && fill_w ? Length::fill() : n.layout.width;
      out_[i].height =
          n.layout.height.kind == Length::Kind::shrink && fill_h ? Length::fill() : n.layout.height;
    }
  }

  // Narrows the parent's limits by the node's own. The maximum is settled first and caps the
  // minimum, so it wins a conflict: with a parent maximum of 400, a min_width of 300 and a
  // max_width of 200, both ends become 200. A fixed length then pins both ends, itself clamped to
  // that range.
  Limits limits_for(std::uint32_t i, Limits parent) const {
    const LayoutSpec& s = tree_.node(i).layout;
    Limits l = parent;
    l.max.width = std::min(l.max.width, s.max_width);
    l.max.height = std::min(l.max.height, s.max_height);
    l.min.width = std::min(std::max(l.min.width, s.min_width), l.max.width);
    l.min.height = std::min(std::max(l.min.height, s.min_height), l.max.height);
    if (out_[i].width.kind == Length::Kind::fixed) {
      l.min.width = l.max.width = clamp_to(out_[i].width.value, l.min.width, l.max.width);
    }
    if (out_[i].height.kind == Length::Kind::fixed) {
      l.min.height = l.max.height = clamp_to(out_[i].height.value, l.min.height, l.max.height);
    }
    return l;
  }

  Size resolve_size(std::uint32_t i, const Limits& l, Size content) const {
    return {resolve(out_[i].width, l.min.width, l.max.width, content.width),
            resolve(out_[i].height, l.min.height, l.max.height, content.height)};
  }

  // The room left for children inside the padding. Minimums drop to zero so that a parent's
  // minimum does not stretch its children, and padding wider than the room leaves zero, not a
  // negative size.
  static Limits inner(const Limits& l, const Padding& p) {
    return {{0, 0},
            {std::max(0.0f, l.max.width - p.horizontal()), std::max(0.0f, l.max.height - p.vertical())}};
  }

  void set_position(std::uint32_t i, float x, float y) {
    out_[i].bounds.x = x;
    out_[i].bounds.y = y;
  }

  // Lays out node i within the limits; its position relative to its parent is set by the parent.
  Size place(std::uint32_t i, Limits parent) {
    const Limits l = limits_for(i, parent);
    // A node can be placed more than once in a run, so the mark from an earlier placement is
    // cleared.
    dropped_[i] = false;
    if (!tree_.node(i).layout.whole_or_none || !std::isfinite(l.max.width)) return place_within(i, l);
    // Laid out as if the room were endless first: what does not fit then takes none at all.
    dropped_[i] = place_within(i, {l.min, {kUnbounded, l.max.height}}).width > l.max.width;
    // The second placement overwrites the sizes that the trial left in the whole subtree. A node
    // that wants 130 where 100 is available is placed in zero room and ends up 0 by 0. A fixed
    // width never drops, as limits_for has already clamped it to the maximum.
    return place_within(i, dropped_[i] ? Limits{{0, 0}, {0, 0}} : l);
  }

  // Takes the limits as given, without applying limits_for again, so that place can try an endless
  // width. It records the size only; the caller sets the position.
  Size place_within(std::uint32_t i, const Limits& l) {
    const NodeBase& n = tree_.node(i);
    Size size;
    switch (n.role) {
      case Role::container:
      case Role::button:
      case Role::mouse_area:
        size = single(i, l, n.layout.align_x, n.layout.align_y);
        break;
      case Role::row:
        size = n.layout.wrap ? wrapping_row(i, l) : sequence(i, l, Axis::horizontal);
        break;
      case Role::column:
        size = sequence(i, l, Axis::vertical);
        break;
      case Role::stack:
        size = stack(i, l);
        break;
      case Role::scrollable:
        size = scrollable(i, l);
        break;
      case Role::tooltip:
        size = tooltip(i, l);
        break;
      default:
        size = resolve_size(i, l, leaf_content(i, l));
        break;
    }
    out_[i].bounds.width = size.width;
    out_[i].bounds.height = size.height;
    return size;
  }

  Size single(std::uint32_t i, const Limits& l, Align ax, Align ay) {
    const Padding& pad = tree_.node(i).layout.padding;
    if (tree_[i].child_count == 0) return resolve_size(i, l, {pad.horizontal(), pad.vertical()});
    const std::uint32_t c = i + 1;
    const Size cs = place(c, inner(l, pad));
    const Size size = resolve_size(i, l, {cs.width + pad.horizontal(), cs.height + pad.vertical()});
    // Alignment uses the final size, which a minimum or a fill may have made larger than the
    // content. In a width of 200 with padding of 10 on each side, a centered child 60 wide has 120
    // free and starts at 10 + 60 = 70.
    set_position(c, pad.left + aligned(ax, size.width - pad.horizontal() - cs.width),
                 pad.top + aligned(ay, size.height - pad.vertical() - cs.height));
    return size;
  }

  // Lays out a row or a column in stages: children with a size of their own, then those that give
  // way, then those that fill, and positions last. `used` carries the main-axis space taken so far
  // from one stage to the next, so the stages can't be reordered.
  Size sequence(std::uint32_t i, const Limits& l, Axis axis) {
    const LayoutSpec& s = tree_.node(i).layout;
    const Padding& pad = s.padding;
    const Size room = inner(l, pad).max;
    const float main_max = main_of(room, axis);
    const float cross_max = cross_of(room, axis);
    // With an endless main axis there is no rest to share out, so fill children are placed by
    // their content in the first stage.
    const bool bounded = std::isfinite(main_max);
    const std::uint32_t count = tree_[i].child_count;
    // All the gaps are reserved up front. The test for zero children keeps the unsigned count - 1
    // from wrapping round.
    float used = count > 0 ? s.spacing * static_cast<float>(count - 1) : 0.0f;
    float cross = 0;
    std::uint32_t portions = 0;
    auto claimed = [&](std::uint32_t c) { return axis == Axis::horizontal ? out_[c].width : out_[c].height; };

    // What gives way is laid out after its siblings, in the room they leave.
    auto gives_way = [&](std::uint32_t c) { return bounded && axis == Axis::horizontal && yields_[c]; };
    auto place_in_rest = [&](std::uint32_t c) {
      const Size cs = place(c, {{0, 0}, on_axis(std::max(0.0f, main_max - used), cross_max, axis)});
      used += main_of(cs, axis);
      cross = std::max(cross, cross_of(cs, axis));
    };
    tree_.for_each_child(i, [&](std::uint32_t c) {
      if (bounded && claimed(c).is_fill()) {
        portions += claimed(c).fill_share();
        return;
      }
      if (!gives_way(c)) place_in_rest(c);
    });
    tree_.for_each_child(i, [&](std::uint32_t c) {
      // A child that both gives way and fills is left to the fill stage, so that it is not placed
      // and counted twice.
      if (gives_way(c) && !claimed(c).is_fill()) place_in_rest(c);
    });
    // A child shown not at all gives back the spacing it was given.
    tree_.for_each_child(i, [&](std::uint32_t c) {
      // This comes before the fill stage so that the filling siblings can use the space given
      // back.
      if (dropped_[c]) used = std::max(0.0f, used - s.spacing);
    });
    if (portions > 0) {
      // In a room of 300 with spacing 10, a child of 50 and two fills with shares 1 and 3, used is
      // 20 + 50 = 70, which leaves 230, split into 57.5 and 172.5.
      const float remaining = std::max(0.0f, main_max - used);
      tree_.for_each_child(i, [&](std::uint32_t c) {
        if (!claimed(c).is_fill()) return;
        const float share =
            remaining * static_cast<float>(claimed(c).fill_share()) / static_cast<float>(portions);
        const Size cs = place(c, {{0, 0}, on_axis(share, cross_max, axis)});
        used += main_of(cs, axis);
        cross = std::max(cross, cross_of(cs, axis));
      });
    }

    const Size pads{pad.horizontal(), pad.vertical()};
    const Size content = on_axis(used, cross, axis);
    const Size size = resolve_size(i, l, {content.width + pads.width, content.height + pads.height});
    const float inner_main = main_of(size, axis) - main_of(pads, axis);
    const float inner_cross = cross_of(size, axis) - cross_of(pads, axis);
    const Align main_align = axis == Axis::horizontal ? s.align_x : s.align_y;
    const Align cross_align = axis == Axis::horizontal ? s.align_y : s.align_x;
    // Positions wait until the node's own size is known, since the space to align in depends on
    // it.
    float cursor = aligned(main_align, inner_main - used);
    tree_.for_each_child(i, [&](std::uint32_t c) {
      const Size cs{out_[c].bounds.width, out_[c].bounds.height};
      const float across = aligned(cross_align, inner_cross - cross_of(cs, axis));
      if (axis == Axis::horizontal)
        set_position(c, pad.left + cursor, pad.top + across);
      else
        set_position(c, pad.left + across, pad.top + cursor);
      // Skipping the spacing of a dropped child here matches what was taken off `used` above.
      if (!dropped_[c]) cursor += main_of(cs, axis) + s.spacing;
    });
    return size;
  }

  // Fills lines from left to right and breaks when the next child would pass the room. With a room
  // of 100, spacing 10 and three children 40 wide, the first two sit at 0 and 50; the third would
  // start at 100 and goes to a new line. The alignment settings are not consulted.
  Size wrapping_row(std::uint32_t i, const Limits& l) {
    const LayoutSpec& s = tree_.node(i).layout;
    const Size room = inner(l, s.padding).max;
    float x = 0;
    float y = 0;
    float line = 0;
    float widest = 0;
    tree_.for_each_child(i, [&](std::uint32_t c) {
      const Size cs = place(c, {{0, 0}, room});
      // The x > 0 test keeps a child wider than the room on the line it would start, so no empty
      // line is put before it.
      if (x > 0 && x + cs.width > room.width) {
        y += line + s.line_spacing;
        x = 0;
        line = 0;
      }
      set_position(c, s.padding.left + x, s.padding.top + y);
      // Taken before the spacing is added, so the gap after a line's last child does not widen the
      // row.
      widest = std::max(widest, x + cs.width);
      x += cs.width + s.spacing;
      line = std::max(line, cs.height);
    });
    return resolve_size(i, l, {widest + s.padding.horizontal(), y + line + s.padding.vertical()});
  }

  // The first layer sizes the stack; the others are laid out within that size.
  Size stack(std::uint32_t i, const Limits& l) {
    const Padding& pad = tree_.node(i).layout.padding;
    if (tree_[i].child_count == 0) return resolve_size(i, l, {pad.horizontal(), pad.vertical()});
    const Size base = place(i + 1, inner(l, pad));
    const Size size = resolve_size(i, l, {base.width + pad.horizontal(), base.height + pad.vertical()});
    // Taken from the resolved size and not from the first layer's, so in a stack that fills its
    // parent the later layers can use all of it.
    const Size room{std::max(0.0f, size.width - pad.horizontal()),
                    std::max(0.0f, size.height - pad.vertical())};
    tree_.for_each_child(i, [&](std::uint32_t c) {
      // The first layer already has its size and is only positioned here.
      if (c != i + 1) place(c, {{0, 0}, room});
      set_position(c, pad.left, pad.top);
    });
    return size;
  }

  Size scrollable(std::uint32_t i, const Limits& l) {
    const auto& props = std::get<ScrollableProps>(tree_.node(i).props);
    const bool vertical = props.direction != ScrollDirection::horizontal;
    const bool horizontal = props.direction != ScrollDirection::vertical;
    // Room is set aside only when the bar has a spacing: a width of 8, margin of 2 and spacing of
    // 4 reserve 8 + 4 + 4 = 16. Without one, the content gets the full area.
    const float reserve =
        props.bar.spacing ? props.bar.width + props.bar.margin * 2 + *props.bar.spacing : 0.0f;
    // When both directions scroll, only the vertical bar reserves room.
    const Size reserved{vertical ? reserve : 0.0f, horizontal && !vertical ? reserve : 0.0f};
    Size content;
    if (tree_[i].child_count > 0) {
      // Endless room along a scrolling axis lets the content take its natural length, which the
      // scroll range below is computed from.
      const Size room{horizontal ? kUnbounded : std::max(0.0f, l.max.width - reserved.width),
                      vertical ? kUnbounded : std::max(0.0f, l.max.height - reserved.height)};
      content = place(i + 1, {{0, 0}, room});
      set_position(i + 1, 0, 0);
    }
    const Size size = resolve_size(i, l, {content.width + reserved.width, content.height + reserved.height});
    const Size view{size.width - reserved.width, size.height - reserved.height};
    // Without a lookup function the view stays at the start.
    const Point wanted = scroll_ ? scroll_(i) : Point{};
    out_[i].content = content;
    out_[i].viewport = view;
    // The wanted offset is held to the overflow: content 500 high in a view of 200 scrolls by at
    // most 300, so a request for 450 becomes 300. Content shorter than the view stays at 0.
    out_[i].scroll = {horizontal ? clamp_to(wanted.x, 0, std::max(0.0f, content.width - view.width)) : 0.0f,
                      vertical ? clamp_to(wanted.y, 0, std::max(0.0f, content.height - view.height)) : 0.0f};
    return size;
  }

  // The anchor sizes the tooltip; the tip is laid out against the window and placed later.
  Size tooltip(std::uint32_t i, const Limits& l) {
    if (tree_[i].child_count == 0) return resolve_size(i, l, {});
    const Size anchor = place(i + 1, {{0, 0}, l.max});
    set_position(i + 1, 0, 0);
    if (tree_[i].child_count > 1) {
      const float pad = std::get<TooltipProps>(tree_.node(i).props).padding;
      // The tip's padding is kept out of its bounds and so is taken off the window here on both
      // sides; place_tip adds it back when it positions the box.
      place(
          tree_.child(i, 1),
          {{0, 0}, {std::max(0.0f, viewport_.width - 2 * pad), std::max(0.0f, viewport_.height - 2 * pad)}});
    }
    return resolve_size(i, l, anchor);
  }

  Size measure(std::string_view text, const TextFont& font, float max_width, Wrapping wrapping) const {
    return measurer_.measure(text, font, max_width, wrapping);
  }

  // Natural size of a node without laid-out children, before resolve_size applies its lengths and
  // limits. Padding is included for the input, editor, pick list, combo box and default cases, but
  // not for texts, checkboxes, rules and images.
  Size leaf_content(std::uint32_t i, const Limits& l) const {
    const NodeBase& n = tree_.node(i);
    const Padding& pad = n.layout.padding;
    const float pads_w = pad.horizontal();
    const float pads_h = pad.vertical();
    switch (n.role) {
      case Role::text: {
        const auto& t = std::get<TextProps>(n.props);
        return measure(t.content, t.font, l.max.width, t.wrapping);
      }
      case Role::rich_text: {
        const auto& t = std::get<RichTextProps>(n.props);
        std::string joined;
        // Measuring the spans as one string lets lines break across span borders.
        for (const auto& span : t.spans) joined += span.text;
        return measure(joined, t.font, l.max.width, t.wrapping);
      }
      case Role::text_input: {
        const auto& t = std::get<TextInputProps>(n.props);
        const float line = t.font.size * t.font.line_height;
        const Size v = measure(t.value.empty() ? t.placeholder : t.value, t.font, kUnbounded, Wrapping::none);
        const float icon = t.icon ? t.font.size * 1.5f : 0.0f;
        // The height comes from the font and not from the measured text, so an input with nothing
        // to show is still one line high.
        return {v.width + icon + pads_w, line + pads_h};
      }
      case Role::text_editor: {
        const auto& t = std::get<TextEditorProps>(n.props);
        const std::string_view shown = t.content.empty() ? std::string_view(t.placeholder) : t.content;
        // The width has to be settled first, because the height of wrapped text depends on it.
        // Resolving the result again in resolve_size gives the same width.
        const float width = resolve(out_[i].width, l.min.width, l.max.width,
                                    measure(shown, t.font, kUnbounded, Wrapping::none).width + pads_w);
        const Size v = measure(shown, t.font, std::max(0.0f, width - pads_w), t.wrapping);
        return {width, std::max(v.height, t.font.size * t.font.line_height) + pads_h};
      }
      case Role::pick_list: {
        const auto& t = std::get<PickListProps>(n.props);
        // Every label is measured, not just the chosen one, so the width does not depend on the
        // selection.
        float widest = measure(t.placeholder, t.font, kUnbounded, Wrapping::none).width;
        for (const auto& label : t.labels)
          widest = std::max(widest, measure(label, t.font, kUnbounded, Wrapping::none).width);
        return {widest + t.font.size + pads_w, t.font.size * t.font.line_height + pads_h};
      }
      case Role::combo_box: {
        const auto& t = std::get<ComboBoxProps>(n.props);
        const Size v = measure(t.query.empty() ? t.selection : t.query, t.font, kUnbounded, Wrapping::none);
        return {v.width + pads_w, t.font.size * t.font.line_height + pads_h};
      }
      case Role::checkbox: {
        const auto& t = std::get<CheckboxProps>(n.props);
        // The label wraps in what the box and the spacing leave of the width.
        const Size label =
            measure(t.label, t.font, std::max(0.0f, l.max.width - t.box_size - t.spacing), Wrapping::word);
        return {t.box_size + t.spacing + label.width, std::max(t.box_size, label.height)};
      }
      case Role::rule: {
        const auto& r = std::get<RuleProps>(n.props);
        // A rule claims nothing along its own axis: a horizontal one of thickness 1 measures 0 by
        // 1 and takes its length from its width setting, such as fill.
        return r.axis == Axis::horizontal ? Size{0, r.thickness} : Size{r.thickness, 0};
      }
      case Role::image: {
        const auto& img = std::get<ImageProps>(n.props);
        return img.image ? Size{static_cast<float>(img.image->width), static_cast<float>(img.image->height)}
                         : Size{};
      }
      default:
        return {pads_w, pads_h};
    }
  }

  // Second pass, parents before children: relative positions become window coordinates.
  void to_window() {
    const Rect window{0, 0, viewport_.width, viewport_.height};
    for (std::uint32_t i = 0; i < tree_.size(); ++i) {
      NodeLayout& me = out_[i];
      const std::uint32_t p = tree_[i].parent;
      if (p == kNoNode) {
        // The root keeps its position of 0, 0 and is clipped to the window.
        me.clip = window;
        continue;
      }
      const NodeLayout& parent = out_[p];
      const NodeBase& pn = tree_.node(p);
      // The second child of a tooltip is its tip. It is placed against the window, not its parent,
      // while its descendants go through the usual path below.
      if (pn.role == Role::tooltip && tree_[i].child_index == 1) {
        place_tip(p, i, window);
        continue;
      }
      me.bounds.x += parent.bounds.x - parent.scroll.x;
      // The parent has a lower index, so its bounds are already in window coordinates. For a
      // parent at y 20 scrolled by 30, a child at 50 lands at 20 + 50 - 30 = 40.
      me.bounds.y += parent.bounds.y - parent.scroll.y;
      // A node's clip comes from its ancestors and not from its own bounds, so a clipping node
      // cuts its children but not itself.
      me.clip = clips_children(pn) ? parent.clip.intersect(parent.bounds) : parent.clip;
      // Passing the mark down lets hit-testing skip everything inside a tip.
      me.overlay = parent.overlay;
    }
  }

  void place_tip(std::uint32_t tooltip, std::uint32_t tip, const Rect& window) {
    const auto& props = std::get<TooltipProps>(tree_.node(tooltip).props);
    // The anchor's subtree precedes the tip in the tree, so its bounds are final by now.
    const Rect anchor = out_[tooltip + 1].bounds;
    NodeLayout& me = out_[tip];
    const float pad = props.padding;
    const Size box{me.bounds.width + 2 * pad, me.bounds.height + 2 * pad};
    // Both axes start out centered on the anchor; the switch then replaces the one that the chosen
    // side governs.
    float x = anchor.x + (anchor.width - box.width) / 2;
    float y = anchor.y + (anchor.height - box.height) / 2;
    // A tip that does not fit on its side goes to the other one rather than over what it explains.
    const float above = anchor.y - props.gap - box.height;
    const float below = anchor.y + anchor.height + props.gap;
    const float before = anchor.x - props.gap - box.width;
    const float after = anchor.x + anchor.width + props.gap;
    switch (props.position) {
      case TooltipPosition::top:
        // For an anchor at y 10 and 20 high, a gap of 4 and a box 30 high, above is -24 and below
        // is 34, so the tip goes below if the window is at least 64 high. If neither side fits,
        // the preferred one stays and the clamp further down pulls the box in.
        y = above >= 0 || below + box.height > window.height ? above : below;
        break;
      case TooltipPosition::bottom:
      case TooltipPosition::follow_cursor:
        y = below + box.height <= window.height || above < 0 ? below : above;
        break;
      case TooltipPosition::left:
        x = before >= 0 || after + box.width > window.width ? before : after;
        break;
      case TooltipPosition::right:
        x = after + box.width <= window.width || before < 0 ? after : before;
        break;
    }
    // A box larger than the window starts at 0, which keeps its beginning in view.
    x = clamp_to(x, 0, std::max(0.0f, window.width - box.width));
    y = clamp_to(y, 0, std::max(0.0f, window.height - box.height));
    me.bounds.x = x + pad;
    me.bounds.y = y + pad;
    // The whole window is the clip, so a scrollable around the anchor does not cut the tip off.
    me.clip = window;
    me.overlay = true;
  }

  const FlatTree& tree_;
  Size viewport_;
  const TextMeasurer& measurer_;
  const ScrollLookup& scroll_;
  std::vector<NodeLayout>& out_;
  std::vector<bool> yields_;   // per node: gives way to its siblings in a row
  std::vector<bool> dropped_;  // per node: shown not at all, as it could not be shown whole
};

}  // namespace

// Entry i of the result belongs to node i of this tree, so the layout must be made again whenever
// the tree is rebuilt.
void layout_into(const FlatTree& tree, Size viewport, const TextMeasurer& measurer,
                 const ScrollLookup& scroll, Layout& out) {
  Engine(tree, viewport, measurer, scroll, out.nodes).run();
}

Layout layout(const FlatTree& tree, Size viewport, const TextMeasurer& measurer, const ScrollLookup& scroll) {
  Layout out;
  layout_into(tree, viewport, measurer, scroll, out);
  return out;
}

}  // namespace velbrin::element
