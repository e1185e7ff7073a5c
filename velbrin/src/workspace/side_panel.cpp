/*
 * Builds the side panel's elements afresh from the look and window state on each call and keeps
 * nothing between calls. side_panel_view_frame stacks the header over the optional body in a
 * column, wraps that in a styled container and sets the resize handle to its right. Input leaves
 * as messages: the settings button sends the one handed in, and the handle sends
 * SidePanelSplitterPressed or SidePanelWidthAuto. The width is read from the window's state, so a
 * drag shows here when the state has changed and the frame is built again.
 */
#include "workspace/side_panel.h"

#include <utility>

#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/dock_messages.h"
#include "workspace/side_panel_strip.h"

namespace velbrin::workspace {
namespace {

// The header and the panel around it both take this style, so their backgrounds match in either
// theme.
element::ContainerStyle panel_style(const runtime::LookState& look) {
  return runtime::theme_is_dark(look)
             ? widget_style::bar_style(runtime::token(look, theme::ThemeSlot::bg_base),
                                       runtime::token(look, theme::ThemeSlot::window_border), 2)
             : widget_style::bar_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                       runtime::token(look, theme::ThemeSlot::border_subtle), 1);
}

// The 16 by 16 icon sits centred in a 24 by 24 box, and the padding of 4 on each side makes the
// pressable area 32 by 32.
runtime::AppElement settings_button(const runtime::LookState& look, runtime::AppMessage pressed) {
  runtime::AppElement icon =
      runtime::ui::svg(element::SvgHandle{icons::kSettingsSvg}, 16, 16)
          .style(widget_style::svg_tint(runtime::token(look, theme::ThemeSlot::text_muted)));
  runtime::AppElement button =
      runtime::ui::button(runtime::ui::container(std::move(icon)).width(24).height(24).center())
          .padding(4)
          .style(widget_style::hover_button_style(runtime::token(look, theme::ThemeSlot::hover),
                                                  runtime::token(look, theme::ThemeSlot::text_muted), 1))
          .on_press(std::move(pressed));
  return shared_widgets::attach_tooltip(std::move(button), "Settings", look.theme, 1);
}

// The flexible space comes first in the row and takes the spare width, which pushes the settings
// button to the right edge.
runtime::AppElement header(const runtime::LookState& look, runtime::AppMessage settings_pressed) {
  return runtime::ui::container(runtime::ui::row(runtime::ui::horizontal_space(),
                                                 settings_button(look, std::move(settings_pressed)))
                                    .spacing(8)
                                    .padding(element::Padding{8, 8, 8, 8})
                                    .width(element::Length::fill())
                                    .align_y(element::Align::center))
      .width(element::Length::fill())
      .height(kSidePanelHeaderHeight)
      .style(panel_style(look));
}

// The visible line is 1 wide and centred in a bar of kSidePanelHandleWidth. The mouse area wraps
// the whole bar, so a press beside the line still counts. side_panel_inset adds a handle width
// too, so the two have to stay in step.
runtime::AppElement resize_handle(const runtime::LookState& look, const runtime::WindowState& window) {
  const element::Color line = runtime::token(
      look, runtime::theme_is_dark(look) ? theme::ThemeSlot::window_border : theme::ThemeSlot::border_subtle);
  runtime::AppElement bar = runtime::ui::container(runtime::ui::container(runtime::ui::space())
                                                       .width(1)
                                                       .height(element::Length::fill())
                                                       .style(widget_style::fill_style(line)))
                                .width(runtime::kSidePanelHandleWidth)
                                .height(element::Length::fill())
                                .align_x(element::Align::center);
  runtime::AppElement area = runtime::ui::mouse_area(std::move(bar))
                                 .on_press(SidePanelSplitterPressed{})
                                 .on_double_click(SidePanelWidthAuto{})
                                 .interaction(element::CursorShape::resize_horizontal)
                                 .id("side-panel-handle");
  // Every mode other than Auto gets the Custom text.
  const char* tip = window.side_panel_mode == runtime::SidePanelMode::Auto
                        ? "Sidebar width: Auto · drag to customize"
                        : "Sidebar width: Custom · double-click for Auto";
  return runtime::ui::tooltip(std::move(area),
                              shared_widgets::tooltip_tip<runtime::AppMessage>(tip, look.theme, 1),
                              element::TooltipPosition::right, 5, 0);
}

}  // namespace

runtime::AppElement side_panel_view_frame(const runtime::LookState& look, const runtime::WindowState& window,
                                          std::optional<runtime::AppElement> body,
                                          runtime::AppMessage settings_pressed) {
  std::vector<runtime::AppElement> parts;
  parts.push_back(header(look, std::move(settings_pressed)));
  // A view without a body leaves the header alone in the column; the panel keeps its width and
  // full height.
  if (body) parts.push_back(std::move(*body));
  runtime::AppElement panel = runtime::ui::column(std::move(parts))
                                  .width(runtime::side_panel_width(window))
                                  .height(element::Length::fill());
  // The width is set on the column, while this container carries the background, so the colour
  // also fills the space below a short body.
  panel = runtime::ui::container(std::move(panel)).height(element::Length::fill()).style(panel_style(look));
  // The handle stands outside the panel's width, so the row is as wide as both together.
  return runtime::ui::row(std::move(panel), resize_handle(look, window)).height(element::Length::fill());
}

}  // namespace velbrin::workspace
