/*
 * Builds a fresh element tree for each `window(pass)` call; the class keeps nothing between calls
 * except the message factory. Private helpers return subtrees by value, and `window` moves them
 * into rows and columns, then into a stack with the dialog after the main column. Button and tab
 * messages are made while the tree is built, whereas input and pane handlers hold a copy of the
 * factory and call it when their event arrives. The pass number reaches only colours and one
 * input's text, so the node structure is the same for every pass.
 */
#pragma once

// A busy window's element tree for the view benchmarks: a sidebar of 50 session rows with icons,
// four panes each under a tab strip of 8 tabs, a title row and a dialog with 10 inputs (about 660
// nodes). `make(kind, text)` builds the message type's values; `pass` varies the selected row,
// the active tab and the first input's text as consecutive rebuilds would.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "element/builders.h"

namespace velbrin::bench {

using element::Align;
using element::Border;
using element::ButtonStatus;
using element::ButtonStyle;
using element::ButtonStyleFn;
using element::Color;
using element::ContainerStyle;
using element::Length;
using element::Padding;
using element::PaneEvent;
using element::Radius;
using element::Scrollbar;
using element::ScrollDirection;
using element::SvgHandle;
using element::SvgStatus;
using element::SvgStyle;

// `Make` is called from const methods and copied into handlers, so it must be copyable and
// callable through a const object with an int and a string.
template <class Msg, class Make>
class BusyWindow {
 public:
  using ui = element::Ui<Msg>;
  using E = element::Element<Msg>;

  explicit BusyWindow(Make make) : make_(std::move(make)) {}

  // Pass 53 selects row 3, activates tab 5 and drafts "draft 2". The three cycles of 50, 8 and 3
  // line up again after 600 passes. `pass` should not be negative, because `%` would then give a
  // negative index that matches no row or tab.
  E window(int pass) const {
    const int selected = pass % 50;
    // Only the first pane follows the pass; the other three keep tab 0 active, so their strips are
    // equal from one rebuild to the next.
    E panes = ui::row(pane(0, pass % 8), pane(1, 0), pane(2, 0), pane(3, 0)).spacing(4).width(Length::fill());
    E body = ui::row(sidebar(selected), std::move(panes)).width(Length::fill()).height(Length::fill());
    E title = ui::row(ui::text("Velbrin").size(12), ui::horizontal_space(), ui::text("100%").size(10))
                  .padding(6)
                  .width(Length::fill());
    E main = ui::column(std::move(title), std::move(body)).width(Length::fill()).height(Length::fill());
    return ui::stack(std::move(main), dialog("draft " + std::to_string(pass % 3)))
        .id("manager-setup-window-1");
  }

 private:
  // A view of a string literal, so the characters stay valid for the whole program however long a
  // tree lives.
  static constexpr std::string_view kIcon =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="m6 9 6 6 6-6"/></svg>)";

  static constexpr Color kSurface{0.12f, 0.12f, 0.13f, 1};
  static constexpr Color kHover{0.2f, 0.2f, 0.22f, 1};
  static constexpr Color kText{0.9f, 0.9f, 0.9f, 1};
  static constexpr Color kMuted{0.6f, 0.6f, 0.6f, 1};
  static constexpr Color kBorder{0.3f, 0.3f, 0.3f, 1};

  // The returned closure captures by value, so it can outlive this call inside a tree. Outside the
  // hovered and pressed states the background keeps the default of `ButtonStyle`. `s` scales the
  // corner radius: 1 gives 4.
  static ButtonStyleFn hover_style(Color hover, Color text, float s) {
    return [hover, text, s](ButtonStatus status) {
      ButtonStyle out;
      if (status == ButtonStatus::hovered || status == ButtonStatus::pressed) out.background = hover;
      out.text_color = text;
      out.border.radius = Radius::all(4 * s);
      return out;
    };
  }

  // Selection changes just the hover colour passed to the button style; texts and nodes are the
  // same either way. Paths repeat every seven rows, so rows 2 and 9 both show project-2.
  E session_row(int i, int selected) const {
    E dot = ui::container(ui::text("")).width(8).height(8).style(ContainerStyle{.background = kMuted});
    E titles = ui::column(ui::text("Session " + std::to_string(i)).size(12).color(kText),
                          ui::text("~/work/project-" + std::to_string(i % 7)).size(10).color(kMuted))
                   .spacing(2)
                   .width(Length::fill());
    E row = ui::row(ui::svg(SvgHandle{kIcon}, 14, 14).style([](SvgStatus) { return SvgStyle{kText}; }),
                    std::move(titles), std::move(dot))
                .spacing(6)
                .align_y(Align::center);
    return ui::button(std::move(row))
        .width(Length::fill())
        .padding(Padding::symmetric(4, 8))
        .style(hover_style(i == selected ? kBorder : kHover, kText, 1))
        .on_press(make_(1, std::to_string(i)));
  }

  // The reserve matches the loop count, so appending rows never reallocates; change both numbers
  // together.
  E sidebar(int selected) const {
    std::vector<E> rows;
    rows.reserve(50);
    for (int i = 0; i < 50; ++i) rows.push_back(session_row(i, selected));
    return ui::container(ui::scrollable(ui::column(std::move(rows)).spacing(2).padding(Padding{0, 4, 0, 0}))
                             .height(Length::fill()))
        .width(260)
        .height(Length::fill())
        .style(ContainerStyle{.background = kSurface});
  }

  E tab_strip(int active) const {
    std::vector<E> tabs;
    for (int t = 0; t < 8; ++t) {
      // The close button sits inside the tab's mouse area and has its own message, kind 2, without
      // the tab index. The surrounding area sends kind 3 with the index.
      E close = ui::button(ui::text("✕").size(10))
                    .padding(2)
                    .style(hover_style(kHover, kMuted, 1))
                    .on_press(make_(2, ""));
      tabs.push_back(ui::mouse_area(ui::container(ui::row(ui::text("tab " + std::to_string(t)).size(12),
                                                          std::move(close))
                                                      .spacing(4)
                                                      .align_y(Align::center))
                                        .padding(Padding::symmetric(4, 8))
                                        .style(ContainerStyle{.background = t == active ? kHover : kSurface}))
                         .on_press(make_(3, std::to_string(t))));
    }
    return ui::scrollable(ui::row(std::move(tabs)).spacing(1))
        .direction(ScrollDirection::horizontal)
        .scrollbar(Scrollbar{.width = 6, .scroller_width = 6, .margin = 0, .spacing = 1})
        .width(Length::fill());
  }

  E pane(int p, int active) const {
    return ui::column(
               tab_strip(active),
               ui::terminal_pane(static_cast<std::uint64_t>(p)).on_pane_event([make = make_](PaneEvent) {
                 // The handler owns a copy of the factory instead of capturing `this`, so it does
                 // not depend on this object's lifetime. The event's content is dropped.
                 return make(4, "");
               }))
        .width(Length::fill_portion(1))
        .height(Length::fill());
  }

  // Only field 0 shows `draft`. Inputs send kinds 10 to 19, clear of kinds 1 to 7 used by the
  // presses and pane events, and their ids "field-0" to "field-9" are distinct.
  E dialog(const std::string& draft) const {
    std::vector<E> fields;
    fields.push_back(ui::text("Connection").size(14).color(kText));
    for (int f = 0; f < 10; ++f) {
      fields.push_back(
          ui::row(ui::text("Field " + std::to_string(f)).size(11).width(100),
                  ui::text_input("value", f == 0 ? draft : "fixed")
                      .size(11)
                      .id("field-" + std::to_string(f))
                      .on_input([make = make_, f](std::string s) { return make(10 + f, std::move(s)); }))
              .spacing(8)
              .align_y(Align::center));
    }
    fields.push_back(ui::row(ui::horizontal_space(), ui::button(ui::text("Cancel")).on_press(make_(5, "")),
                             ui::button(ui::text("Save")).on_press(make_(6, "")))
                         .spacing(4));
    E card = ui::container(ui::column(std::move(fields)).spacing(8))
                 .width(440)
                 .padding(16)
                 .style(ContainerStyle{.background = kSurface, .border = {kBorder, 1, Radius::all(8)}});
    E backdrop = ui::mouse_area(ui::container(ui::space()).width(Length::fill()).height(Length::fill()))
                     .on_press(make_(7, ""));
    // Order matters: the backdrop is the first child and the centred card the second, so the card
    // is layered over it.
    return ui::stack(
        std::move(backdrop),
        ui::container(ui::opaque(std::move(card))).width(Length::fill()).height(Length::fill()).center());
  }

 private:
  Make make_;
};

}  // namespace velbrin::bench
