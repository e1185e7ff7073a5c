#include "workspace/side_panel.h"

#include <utility>

#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/dock_messages.h"
#include "workspace/side_panel_strip.h"

namespace velbrin::view {
namespace {

element::ContainerStyle panel_style(const app::LookState& look) {
  return theme_is_dark(look) ? widget_style::bar_style(token(look, ThemeSlot::bg_base),
                                                       token(look, ThemeSlot::window_border), 2)
                             : widget_style::bar_style(token(look, ThemeSlot::bg_surface),
                                                       token(look, ThemeSlot::border_subtle), 1);
}

AppElement settings_button(const app::LookState& look, app::AppMessage pressed) {
  AppElement icon = ui::svg(element::SvgHandle{icons::kSettingsSvg}, 16, 16)
                        .style(widget_style::svg_tint(token(look, ThemeSlot::text_muted)));
  AppElement button = ui::button(ui::container(std::move(icon)).width(24).height(24).center())
                          .padding(4)
                          .style(widget_style::hover_button_style(token(look, ThemeSlot::hover),
                                                                  token(look, ThemeSlot::text_muted), 1))
                          .on_press(std::move(pressed));
  return shared_widgets::attach_tooltip(std::move(button), "Settings", look.theme, 1);
}

AppElement header(const app::LookState& look, app::AppMessage settings_pressed) {
  return ui::container(ui::row(ui::horizontal_space(), settings_button(look, std::move(settings_pressed)))
                           .spacing(8)
                           .padding(Padding{8, 8, 8, 8})
                           .width(Length::fill())
                           .align_y(element::Align::center))
      .width(Length::fill())
      .height(kSidePanelHeaderHeight)
      .style(panel_style(look));
}

AppElement resize_handle(const app::LookState& look, const app::WindowState& window) {
  const Color line = token(look, theme_is_dark(look) ? ThemeSlot::window_border : ThemeSlot::border_subtle);
  AppElement bar =
      ui::container(
          ui::container(ui::space()).width(1).height(Length::fill()).style(widget_style::fill_style(line)))
          .width(kSidePanelHandleWidth)
          .height(Length::fill())
          .align_x(element::Align::center);
  AppElement area = ui::mouse_area(std::move(bar))
                        .on_press(app::SidePanelSplitterPressed{})
                        .on_double_click(app::SidePanelWidthAuto{})
                        .interaction(element::CursorShape::resize_horizontal)
                        .id("side-panel-handle");
  const char* tip = window.side_panel_mode == app::SidePanelMode::Auto
                        ? "Sidebar width: Auto · drag to customize"
                        : "Sidebar width: Custom · double-click for Auto";
  return ui::tooltip(std::move(area), shared_widgets::tooltip_tip<app::AppMessage>(tip, look.theme, 1),
                     element::TooltipPosition::right, 5, 0);
}

}  // namespace

AppElement side_panel_view_frame(const app::LookState& look, const app::WindowState& window,
                                 std::optional<AppElement> body, app::AppMessage settings_pressed) {
  std::vector<AppElement> parts;
  parts.push_back(header(look, std::move(settings_pressed)));
  if (body) parts.push_back(std::move(*body));
  AppElement panel = ui::column(std::move(parts)).width(side_panel_width(window)).height(Length::fill());
  panel = ui::container(std::move(panel)).height(Length::fill()).style(panel_style(look));
  return ui::row(std::move(panel), resize_handle(look, window)).height(Length::fill());
}

}  // namespace velbrin::view
