#include "workspace/title_bar.h"

#include <filesystem>

#include "panes/session_names.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/side_panel_messages.h"
#include "workspace/view_icons.h"
#include "workspace/window_focused_pane.h"
#include "workspace/window_messages.h"

namespace velbrin::view {
namespace {

constexpr Color kCloseHover{0.7686f, 0.1686f, 0.1098f, 1.0f};
constexpr Color kClosePressed{0.6118f, 0.1333f, 0.0902f, 1.0f};
constexpr float kCaptionButtonWidth = 40;
constexpr float kDotSize = 12;
constexpr float kDotSpacing = 7.8f;
constexpr float kDotsPadding = 8;
// Room the search field takes at the centre, with a margin: a window without it beside the
// window controls on either side leaves the field out (the palette has its own key).
constexpr float kSearchFieldRoom = 120;

AppElement tinted_svg(std::string_view document, float size, Color colour) {
  return ui::svg(element::SvgHandle{document}, size, size).style(widget_style::svg_tint(colour));
}

AppElement panel_toggle(const app::LookState& look, app::WindowId id, const app::WindowState& window) {
  AppElement icon = tinted_svg(kPanelToggleSvg, 11, token(look, ThemeSlot::text_muted));
  return ui::button(ui::container(std::move(icon)).width(Length::fill()).height(Length::fill()).center())
      .width(40)
      .height(Length::fill())
      .padding(0)
      .style(widget_style::hover_button_style(token(look, ThemeSlot::hover),
                                              token(look, ThemeSlot::text_muted), 1))
      .on_press(app::ToggleWindowSidePanelView{id, window.side_panel_view})
      .id("side-panel-toggle");
}

AppElement name_row(const app::PanesState& panes, const app::AgentsState& agents, const app::LookState& look,
                    const app::WindowState& window) {
  std::vector<AppElement> items;
  items.push_back(ui::svg(element::SvgHandle{kLogoSvg}, 15, 15));
  items.push_back(label("Velbrin", 12, token(look, ThemeSlot::text_primary)));
  if (const auto pane = window_focused_pane(window)) {
    const pane_table::PaneSession* session = panes.panes.find(*pane);
    if (const auto directory = session ? pane_table::working_directory(*session) : std::nullopt) {
      std::string folder = title_folder_name(*directory);
      if (!folder.empty()) {
        // Numbered as its tab is, so that two tabs of one folder are told apart ("home 2").
        folder += actions::session_name_tail(actions::session_name(panes, agents, *pane), kTitleFolderLimit);
        items.push_back(label(std::move(folder), 11, token(look, ThemeSlot::text_secondary))
                            .wrapping(element::Wrapping::elide));
      }
    }
  }
  return ui::row(std::move(items)).spacing(8).align_y(element::Align::center).height(Length::fill());
}

// The windows layout: an outline glyph per control in a button 40 wide.
AppElement glyph_control(std::string id, std::string_view glyph, element::ButtonStyleFn style,
                         app::AppMessage message, element::SvgStyleFn face_style) {
  AppElement face =
      ui::svg(element::SvgHandle{glyph}, kCaptionButtonWidth, kTitleBarHeight).style(std::move(face_style));
  return ui::button(std::move(face))
      .width(kCaptionButtonWidth)
      .height(Length::fill())
      .padding(0)
      .style(std::move(style))
      .on_press(std::move(message))
      .id(std::move(id));
}

AppElement windows_controls(const app::LookState& look, app::WindowId id, const app::WindowState& window) {
  const Color glyph = token(look, ThemeSlot::text_primary);
  const Color hover = token(look, ThemeSlot::hover);
  // Caption buttons are square-cornered: the strip's edge is their edge.
  return ui::row(glyph_control("caption-minimize", kMinimizeGlyphSvg,
                               widget_style::dark_text_fill_button_style(hover), app::MinimizeWindow{id},
                               widget_style::svg_tint(glyph)),
                 glyph_control("caption-maximize", window.maximized ? kRestoreGlyphSvg : kMaximizeGlyphSvg,
                               widget_style::dark_text_fill_button_style(hover),
                               app::ToggleMaximizeWindow{id}, widget_style::svg_tint(glyph)),
                 // The cross turns white on the red fill, whatever the theme's text colour.
                 glyph_control(
                     "caption-close", kCloseGlyphSvg,
                     widget_style::flagged_hover_button_style(kCloseHover, kClosePressed, hover, glyph, true),
                     app::CloseWindowClicked{id}, widget_style::hover_white_svg_style(glyph, true)))
      .height(Length::fill());
}

AppElement caption_dot(std::string glyph, Color fill, app::AppMessage message) {
  AppElement face = ui::container(ui::text(std::move(glyph)).size(9.84f).line_height(1.0f))
                        .width(kDotSize)
                        .height(kDotSize)
                        .center();
  return ui::button(std::move(face))
      .padding(0)
      .style(widget_style::pill_button_style(fill, element::kBlack, element::kBlack, kDotSize))
      .on_press(std::move(message));
}

AppElement compact_controls(app::WindowId id) {
  return ui::row(caption_dot("×", {1.0f, 0.373f, 0.341f, 1.0f}, app::CloseWindowClicked{id}),
                 caption_dot("−", {0.996f, 0.737f, 0.180f, 1.0f}, app::MinimizeWindow{id}),
                 caption_dot("+", {0.157f, 0.784f, 0.251f, 1.0f}, app::ToggleFullscreenWindow{id}))
      .spacing(kDotSpacing)
      .padding(Padding{0, kDotsPadding, 0, kDotsPadding})
      .align_y(element::Align::center)
      .height(Length::fill());
}

AppElement search_field(const app::LookState& look, app::AppMessage pressed) {
  const Color muted = token(look, ThemeSlot::text_muted);
  AppElement face = ui::row(label("⌕", 11, muted), fixed_label("Search…", 10, muted))
                        .spacing(4)
                        .align_y(element::Align::center);
  AppElement button = ui::button(std::move(face))
                          .padding(Padding{4, 8, 4, 8})
                          .max_width(600)
                          .style(widget_style::hover_outline_button_style(
                              element::kTransparent, token(look, ThemeSlot::border_focus),
                              token(look, ThemeSlot::border), muted, 1, 8))
                          .on_press(std::move(pressed));
  return ui::row(std::move(button)).height(Length::fill()).align_y(element::Align::center);
}

// Press moves the window, double-click maximizes it.
AppElement drag_region(AppElement content, std::string id, app::WindowId window) {
  return ui::mouse_area(std::move(content))
      .on_press(app::TitleBarDragStarted{window})
      .on_double_click(app::ToggleMaximizeWindow{window})
      .id(std::move(id));
}

// A part of the strip that shows what fits of its content and cuts the rest at its edge.
AppElement clipped(AppElement content) {
  return ui::container(std::move(content)).width(Length::fill()).height(Length::fill()).clip();
}

}  // namespace

std::string title_folder_name(std::string_view folder) {
  std::filesystem::path path{std::string(folder)};
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return ui_text::truncate_with_ellipsis(path.filename().string(), kTitleFolderLimit);
}

AppElement title_bar_view(const app::PanesState& panes, const app::AgentsState& agents,
                          const app::LookState& look, const app::WorkspaceState& workspace, app::WindowId id,
                          const app::WindowState& window, app::AppMessage search_pressed) {
  std::vector<AppElement> drag_items;
  // A detached window has no side panel to bring back.
  if (window.side_panel_collapsed && workspace.title_bar_panel_toggle &&
      window.kind != app::WindowKind::Detached)
    drag_items.push_back(panel_toggle(look, id, window));
  drag_items.push_back(name_row(panes, agents, look, window));
  AppElement name = clipped(drag_region(ui::row(std::move(drag_items))
                                            .spacing(8)
                                            .padding(Padding{0, 0, 0, 8})
                                            .width(Length::fill())
                                            .height(Length::fill()),
                                        "title-bar-drag", id));
  const bool windows = workspace.windows_caption_layout;
  const float controls_width =
      windows ? 3 * kCaptionButtonWidth : 3 * kDotSize + 2 * kDotSpacing + 2 * kDotsPadding;
  // The pieces share one row, so none is drawn over another; the halves either side of the search
  // field are as wide as each other, which keeps it at the centre.
  std::vector<AppElement> pieces;
  if (windows) {
    pieces.push_back(std::move(name));
  } else {
    pieces.push_back(
        ui::row(compact_controls(id), std::move(name)).width(Length::fill()).height(Length::fill()));
  }
  if (window.window_size.width >= 2 * controls_width + kSearchFieldRoom) {
    pieces.push_back(search_field(look, std::move(search_pressed)));
    AppElement rest = drag_region(ui::space(Length::fill(), Length::fill()), "title-bar-drag-right", id);
    pieces.push_back(windows ? ui::row(std::move(rest), windows_controls(look, id, window))
                                   .width(Length::fill())
                                   .height(Length::fill())
                             : std::move(rest));
  } else if (windows) {
    pieces.push_back(windows_controls(look, id, window));
  }
  const Color background = token(look, theme_is_dark(look) ? ThemeSlot::bg_base : ThemeSlot::bg_surface);
  return ui::container(ui::row(std::move(pieces)).width(Length::fill()).height(Length::fill()))
      .width(Length::fill())
      .height(kTitleBarHeight)
      .style(widget_style::fill_style(background));
}

}  // namespace velbrin::view
