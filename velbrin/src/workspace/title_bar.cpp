/*
 * Builds the element tree of a window's caption strip from the state passed in, which it only
 * reads. title_bar_view lays the pieces side by side in one row: the name row, the search field
 * when the window is wide enough, and the window controls. The workspace's caption layout decides
 * between square buttons at the right end and round dots at the left end. Nothing is acted on
 * here: a press sends a message that carries the window's id, or for the search field the message
 * the caller supplied.
 */
#include "workspace/title_bar.h"

#include <filesystem>

#include "panes/session_names.h"
#include "runtime/window_focused_pane.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/side_panel_messages.h"
#include "workspace/view_icons.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {
namespace {

// The close button's red is fixed and does not come from the theme. The channels are fractions of
// 255: 196, 43, 28 under the pointer, and 156, 34, 23 while pressed.
constexpr element::Color kCloseHover{0.7686f, 0.1686f, 0.1098f, 1.0f};
constexpr element::Color kClosePressed{0.6118f, 0.1333f, 0.0902f, 1.0f};
// Also the width of the caption glyphs' 40 by 28 drawing area, so at this width and
// kTitleBarHeight a glyph is drawn unscaled. title_bar_view counts it three times when it works
// out the room for the controls.
constexpr float kCaptionButtonWidth = 40;
// The three dot measures set the layout in compact_controls and are summed again in
// title_bar_view: 3 * 12 + 2 * 7.8 + 2 * 8 = 67.6. A fourth dot would need that sum changed too.
constexpr float kDotSize = 12;
constexpr float kDotSpacing = 7.8f;
constexpr float kDotsPadding = 8;
// Room the search field takes at the centre, with a margin: a window without it beside the
// window controls on either side leaves the field out (the palette has its own key).
constexpr float kSearchFieldRoom = 120;

runtime::AppElement tinted_svg(std::string_view document, float size, element::Color colour) {
  return runtime::ui::svg(element::SvgHandle{document}, size, size).style(widget_style::svg_tint(colour));
}

// The container fills the button, so the small icon sits in the middle of the whole 40 wide,
// strip-high press area. The message names the side panel view the window state holds when the
// strip is built.
runtime::AppElement panel_toggle(const runtime::LookState& look, runtime::WindowId id,
                                 const runtime::WindowState& window) {
  runtime::AppElement icon =
      tinted_svg(kPanelToggleSvg, 11, runtime::token(look, theme::ThemeSlot::text_muted));
  return runtime::ui::button(runtime::ui::container(std::move(icon))
                                 .width(element::Length::fill())
                                 .height(element::Length::fill())
                                 .center())
      .width(40)
      .height(element::Length::fill())
      .padding(0)
      .style(widget_style::hover_button_style(runtime::token(look, theme::ThemeSlot::hover),
                                              runtime::token(look, theme::ThemeSlot::text_muted), 1))
      .on_press(ToggleWindowSidePanelView{id, window.side_panel_view})
      .id("side-panel-toggle");
}

// The folder appears only when the window has a focused pane, that pane has a session, the session
// knows its working directory and the directory has a last component. If one of these is missing,
// the row is just the logo and the program's name.
runtime::AppElement name_row(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                             const runtime::LookState& look, const runtime::WindowState& window) {
  std::vector<runtime::AppElement> items;
  items.push_back(runtime::ui::svg(element::SvgHandle{kLogoSvg}, 15, 15));
  items.push_back(runtime::label("Velbrin", 12, runtime::token(look, theme::ThemeSlot::text_primary)));
  if (const auto pane = runtime::window_focused_pane(window)) {
    const pane_table::PaneSession* session = panes.panes.find(*pane);
    if (const auto directory = session ? pane_table::working_directory(*session) : std::nullopt) {
      std::string folder = title_folder_name(*directory);
      if (!folder.empty()) {
        // Numbered as its tab is, so that two tabs of one folder are told apart ("home 2").
        folder += panes::session_name_tail(panes::session_name(panes, agents, *pane), kTitleFolderLimit);
        // The number was added after title_folder_name had shortened the folder, so the label can
        // be longer than kTitleFolderLimit; eliding then fits it to the width there is.
        items.push_back(
            runtime::label(std::move(folder), 11, runtime::token(look, theme::ThemeSlot::text_secondary))
                .wrapping(element::Wrapping::elide));
      }
    }
  }
  return runtime::ui::row(std::move(items))
      .spacing(8)
      .align_y(element::Align::center)
      .height(element::Length::fill());
}

// The windows layout: an outline glyph per control in a button 40 wide.
runtime::AppElement glyph_control(std::string id, std::string_view glyph, element::ButtonStyleFn style,
                                  runtime::AppMessage message, element::SvgStyleFn face_style) {
  // The face is as large as the button, so the drawing itself decides where the glyph sits in it.
  runtime::AppElement face = runtime::ui::svg(element::SvgHandle{glyph}, kCaptionButtonWidth, kTitleBarHeight)
                                 .style(std::move(face_style));
  return runtime::ui::button(std::move(face))
      .width(kCaptionButtonWidth)
      .height(element::Length::fill())
      .padding(0)
      .style(std::move(style))
      .on_press(std::move(message))
      .id(std::move(id));
}

// The middle button sends the same toggle and keeps the same id in both states; only its glyph
// follows window.maximized.
runtime::AppElement windows_controls(const runtime::LookState& look, runtime::WindowId id,
                                     const runtime::WindowState& window) {
  const element::Color glyph = runtime::token(look, theme::ThemeSlot::text_primary);
  const element::Color hover = runtime::token(look, theme::ThemeSlot::hover);
  // Caption buttons are square-cornered: the strip's edge is their edge.
  return runtime::ui::row(
             glyph_control("caption-minimize", kMinimizeGlyphSvg,
                           widget_style::dark_text_fill_button_style(hover), MinimizeWindow{id},
                           widget_style::svg_tint(glyph)),
             glyph_control("caption-maximize", window.maximized ? kRestoreGlyphSvg : kMaximizeGlyphSvg,
                           widget_style::dark_text_fill_button_style(hover), ToggleMaximizeWindow{id},
                           widget_style::svg_tint(glyph)),
             // The cross turns white on the red fill, whatever the theme's text colour.
             glyph_control(
                 "caption-close", kCloseGlyphSvg,
                 widget_style::flagged_hover_button_style(kCloseHover, kClosePressed, hover, glyph, true),
                 CloseWindowClicked{id}, widget_style::hover_white_svg_style(glyph, true)))
      .height(element::Length::fill());
}

runtime::AppElement caption_dot(std::string glyph, element::Color fill, runtime::AppMessage message) {
  // A line height of 1.0 keeps the text box at 9.84, inside the 12 high dot, so the sign can be
  // centred.
  runtime::AppElement face =
      runtime::ui::container(runtime::ui::text(std::move(glyph)).size(9.84f).line_height(1.0f))
          .width(kDotSize)
          .height(kDotSize)
          .center();
  return runtime::ui::button(std::move(face))
      .padding(0)
      .style(widget_style::pill_button_style(fill, element::kBlack, element::kBlack, kDotSize))
      .on_press(std::move(message));
}

// The third dot toggles fullscreen, where the windows layout toggles maximize, so no window state
// is needed to choose a glyph.
runtime::AppElement compact_controls(runtime::WindowId id) {
  return runtime::ui::row(caption_dot("×", {1.0f, 0.373f, 0.341f, 1.0f}, CloseWindowClicked{id}),
                          caption_dot("−", {0.996f, 0.737f, 0.180f, 1.0f}, MinimizeWindow{id}),
                          caption_dot("+", {0.157f, 0.784f, 0.251f, 1.0f}, ToggleFullscreenWindow{id}))
      .spacing(kDotSpacing)
      .padding(element::Padding{0, kDotsPadding, 0, kDotsPadding})
      .align_y(element::Align::center)
      .height(element::Length::fill());
}

runtime::AppElement search_field(const runtime::LookState& look, runtime::AppMessage pressed) {
  const element::Color muted = runtime::token(look, theme::ThemeSlot::text_muted);
  runtime::AppElement face =
      runtime::ui::row(runtime::label("⌕", 11, muted), runtime::fixed_label("Search…", 10, muted))
          .spacing(4)
          .align_y(element::Align::center);
  runtime::AppElement button =
      runtime::ui::button(std::move(face))
          .padding(element::Padding{4, 8, 4, 8})
          .max_width(600)
          .style(widget_style::hover_outline_button_style(
              element::kTransparent, runtime::token(look, theme::ThemeSlot::border_focus),
              runtime::token(look, theme::ThemeSlot::border), muted, 1, 8))
          .on_press(std::move(pressed));
  // The row takes the strip's height and centres the button in it, so the outline keeps to the
  // button's own height.
  return runtime::ui::row(std::move(button)).height(element::Length::fill()).align_y(element::Align::center);
}

// Press moves the window, double-click maximizes it.
runtime::AppElement drag_region(runtime::AppElement content, std::string id, runtime::WindowId window) {
  // The id comes from the caller because one strip can hold two of these regions, left and right
  // of the search field.
  return runtime::ui::mouse_area(std::move(content))
      .on_press(TitleBarDragStarted{window})
      .on_double_click(ToggleMaximizeWindow{window})
      .id(std::move(id));
}

// A part of the strip that shows what fits of its content and cuts the rest at its edge.
runtime::AppElement clipped(runtime::AppElement content) {
  return runtime::ui::container(std::move(content))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .clip();
}

}  // namespace

std::string title_folder_name(std::string_view folder) {
  // A trailing separator leaves a path without a filename, so "/srv/data/" steps up to "/srv/data"
  // and gives "data". The has_relative_path test ends the loop at a root: the parent of "/" is "/"
  // again, and without the test the loop would not finish. A root therefore gives an empty name,
  // which name_row leaves out.
  std::filesystem::path path{std::string(folder)};
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return ui_text::truncate_with_ellipsis(path.filename().string(), kTitleFolderLimit);
}

runtime::AppElement title_bar_view(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                   const runtime::LookState& look, const runtime::WorkspaceState& workspace,
                                   runtime::WindowId id, const runtime::WindowState& window,
                                   runtime::AppMessage search_pressed) {
  std::vector<runtime::AppElement> drag_items;
  // A detached window has no side panel to bring back.
  if (window.side_panel_collapsed && workspace.title_bar_panel_toggle &&
      window.kind != runtime::WindowKind::Detached)
    drag_items.push_back(panel_toggle(look, id, window));
  drag_items.push_back(name_row(panes, agents, look, window));
  // The row inside the drag region fills the width, so the empty stretch after the name moves the
  // window as well. Clipping keeps a long name from reaching into the next piece.
  runtime::AppElement name = clipped(drag_region(runtime::ui::row(std::move(drag_items))
                                                     .spacing(8)
                                                     .padding(element::Padding{0, 0, 0, 8})
                                                     .width(element::Length::fill())
                                                     .height(element::Length::fill()),
                                                 "title-bar-drag", id));
  const bool windows = workspace.windows_caption_layout;
  // Gives 3 * 40 = 120 for the caption buttons, or 67.6 for the dots with their gaps and padding.
  const float controls_width =
      windows ? 3 * kCaptionButtonWidth : 3 * kDotSize + 2 * kDotSpacing + 2 * kDotsPadding;
  // The pieces share one row, so none is drawn over another; the halves either side of the search
  // field are as wide as each other, which keeps it at the centre.
  std::vector<runtime::AppElement> pieces;
  if (windows) {
    pieces.push_back(std::move(name));
  } else {
    // The dots share the left half with the name. Filling the width together, they weigh the same
    // as the empty right half, where a separate piece for the dots would push the search field off
    // centre.
    pieces.push_back(runtime::ui::row(compact_controls(id), std::move(name))
                         .width(element::Length::fill())
                         .height(element::Length::fill()));
  }
  // The controls' width counts twice because both halves are equally wide and one of them must
  // hold the controls. The field needs a window at least 2 * 120 + 120 = 360 wide with caption
  // buttons, and 2 * 67.6 + 120 = 255.2 with dots.
  if (window.window_size.width >= 2 * controls_width + kSearchFieldRoom) {
    pieces.push_back(search_field(look, std::move(search_pressed)));
    // An empty region that fills the right half, so the strip can be dragged on that side too.
    runtime::AppElement rest = drag_region(
        runtime::ui::space(element::Length::fill(), element::Length::fill()), "title-bar-drag-right", id);
    pieces.push_back(windows ? runtime::ui::row(std::move(rest), windows_controls(look, id, window))
                                   .width(element::Length::fill())
                                   .height(element::Length::fill())
                             : std::move(rest));
  } else if (windows) {
    // Without the field there are no halves to balance: the name piece fills what is left and
    // pushes the buttons to the right edge. The dots need no such branch, being already in the
    // left piece.
    pieces.push_back(windows_controls(look, id, window));
  }
  // A dark theme takes the base background for the strip, any other theme the surface one.
  const element::Color background = runtime::token(
      look, runtime::theme_is_dark(look) ? theme::ThemeSlot::bg_base : theme::ThemeSlot::bg_surface);
  return runtime::ui::container(runtime::ui::row(std::move(pieces))
                                    .width(element::Length::fill())
                                    .height(element::Length::fill()))
      .width(element::Length::fill())
      .height(kTitleBarHeight)
      .style(widget_style::fill_style(background));
}

}  // namespace velbrin::workspace
