/*
 * Builds the strip of view buttons from a fixed table, with one tooltip-bearing button per entry.
 * side_panel_strip works out which entry is selected and gives every button a message with its
 * window and view; side_panel_tab_button turns that into an element. Pressing changes nothing
 * here: the new selection appears when the strip is built again from changed state.
 */
#include "workspace/side_panel_strip.h"

#include <string>

#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/side_panel_messages.h"
#include "workspace/view_icons.h"

namespace velbrin::workspace {
namespace {

constexpr float kButtonHeight = 32;
constexpr float kIconSize = 24;

struct StripTab {
  runtime::SidePanelView view;
  std::string_view label;
};
// The buttons stand from top to bottom in this order. Hidden has no entry, as it is not a view to
// pick.
constexpr StripTab kStripTabs[] = {{runtime::SidePanelView::AgentDock, "Agent Dock"},
                                   {runtime::SidePanelView::Projects, "Projects"},
                                   {runtime::SidePanelView::Managers, "Orchestrators"}};

// Managers and Hidden leave the switch and share the last icon, so the function returns one for
// any value. With no default case, a compiler that warns about unhandled enumerators can point out
// a new view.
std::string_view icon_of(runtime::SidePanelView view) {
  switch (view) {
    case runtime::SidePanelView::Projects:
      return kProjectsViewSvg;
    case runtime::SidePanelView::AgentDock:
      return kAgentDockViewSvg;
    case runtime::SidePanelView::Managers:
    case runtime::SidePanelView::Hidden:
      break;
  }
  return kOrchestratorsViewSvg;
}

}  // namespace

runtime::AppElement side_panel_tab_button(runtime::SidePanelView view, std::string_view label, bool selected,
                                          runtime::AppMessage message, const theme::ThemeTokens& theme) {
  // One colour serves both the icon and the button style, so they change together with the
  // selection.
  const element::Color tint =
      theme.color(selected ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_muted);
  runtime::AppElement icon = runtime::ui::svg(element::SvgHandle{icon_of(view)}, kIconSize, kIconSize)
                                 .style(widget_style::svg_tint(tint));
  runtime::AppElement button = runtime::ui::button(runtime::ui::container(std::move(icon))
                                                       .width(element::Length::fill())
                                                       .height(kButtonHeight)
                                                       .center())
                                   .width(element::Length::fill())
                                   .padding(0)
                                   .style(widget_style::text_only_button_style(tint, 4))
                                   .on_press(std::move(message));
  return runtime::ui::tooltip(std::move(button),
                              shared_widgets::tooltip_tip<runtime::AppMessage>(std::string(label), theme, 1),
                              element::TooltipPosition::right);
}

runtime::AppElement side_panel_strip(const runtime::LookState& look, runtime::WindowId id,
                                     const runtime::WindowState& window) {
  std::vector<runtime::AppElement> buttons;
  for (const StripTab& tab : kStripTabs) {
    // While the panel is not shown no button is selected, even though side_panel_view may still
    // name a view.
    const bool selected = runtime::side_panel_shown(window) && window.side_panel_view == tab.view;
    // The message is the same whether or not the view is selected; its handler has to tell opening
    // from closing. The element id uses the enumerator's number, so reordering SidePanelView
    // changes the ids.
    buttons.push_back(side_panel_tab_button(tab.view, tab.label, selected,
                                            ToggleWindowSidePanelView{id, tab.view}, look.theme)
                          .id("side-panel-view-" + std::to_string(static_cast<int>(tab.view))));
  }
  // These are the same background slots as in the side panel's own style, so strip and panel look
  // like one surface.
  const bool dark = runtime::theme_is_dark(look);
  return runtime::ui::container(
             runtime::ui::column(std::move(buttons)).spacing(4).padding(element::Padding{6, 0, 6, 0}))
      .width(runtime::kSidePanelStripWidth)
      .height(element::Length::fill())
      .style(widget_style::fill_style(
          runtime::token(look, dark ? theme::ThemeSlot::bg_base : theme::ThemeSlot::bg_surface)));
}

}  // namespace velbrin::workspace
