#include "workspace/side_panel_strip.h"

#include <string>

#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/side_panel_messages.h"
#include "workspace/view_icons.h"

namespace velbrin::view {
namespace {

constexpr float kButtonHeight = 32;
constexpr float kIconSize = 24;

struct StripTab {
  app::SidePanelView view;
  std::string_view label;
};
constexpr StripTab kStripTabs[] = {{app::SidePanelView::AgentDock, "Agent Dock"},
                                   {app::SidePanelView::Projects, "Projects"},
                                   {app::SidePanelView::Managers, "Orchestrators"}};

std::string_view icon_of(app::SidePanelView view) {
  switch (view) {
    case app::SidePanelView::Projects:
      return kProjectsViewSvg;
    case app::SidePanelView::AgentDock:
      return kAgentDockViewSvg;
    case app::SidePanelView::Managers:
    case app::SidePanelView::Hidden:
      break;
  }
  return kOrchestratorsViewSvg;
}

}  // namespace

AppElement side_panel_tab_button(app::SidePanelView view, std::string_view label, bool selected,
                                 app::AppMessage message, const theme::ThemeTokens& theme) {
  const Color tint = theme.color(selected ? ThemeSlot::text_primary : ThemeSlot::text_muted);
  AppElement icon =
      ui::svg(element::SvgHandle{icon_of(view)}, kIconSize, kIconSize).style(widget_style::svg_tint(tint));
  AppElement button =
      ui::button(ui::container(std::move(icon)).width(Length::fill()).height(kButtonHeight).center())
          .width(Length::fill())
          .padding(0)
          .style(widget_style::text_only_button_style(tint, 4))
          .on_press(std::move(message));
  return ui::tooltip(std::move(button),
                     shared_widgets::tooltip_tip<app::AppMessage>(std::string(label), theme, 1),
                     element::TooltipPosition::right);
}

AppElement side_panel_strip(const app::LookState& look, app::WindowId id, const app::WindowState& window) {
  std::vector<AppElement> buttons;
  for (const StripTab& tab : kStripTabs) {
    const bool selected = side_panel_shown(window) && window.side_panel_view == tab.view;
    buttons.push_back(side_panel_tab_button(tab.view, tab.label, selected,
                                            app::ToggleWindowSidePanelView{id, tab.view}, look.theme)
                          .id("side-panel-view-" + std::to_string(static_cast<int>(tab.view))));
  }
  const bool dark = theme_is_dark(look);
  return ui::container(ui::column(std::move(buttons)).spacing(4).padding(Padding{6, 0, 6, 0}))
      .width(kSidePanelStripWidth)
      .height(Length::fill())
      .style(widget_style::fill_style(token(look, dark ? ThemeSlot::bg_base : ThemeSlot::bg_surface)));
}

}  // namespace velbrin::view
