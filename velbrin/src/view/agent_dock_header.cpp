/*
 * Builds two launcher buttons that differ in their label and in the flag their
 * ToggleLauncherOverlay message carries. The app is read for colours alone, so the header looks
 * the same whether or not the launcher is showing.
 */
#include "view/agent_dock_header.h"

#include "widget_style/button_styles.h"

namespace velbrin::view {
namespace {

AppElement launcher_button(const app::App& app, std::string_view english, bool new_session) {
  return ui::button(fixed_label(english, 10, token(app, ThemeSlot::text_primary)))
      .padding(Padding{2, 4, 2, 4})
      .style(widget_style::selectable_button_style(
          token(app, ThemeSlot::accent), token(app, ThemeSlot::text_primary), token(app, ThemeSlot::hover),
          token(app, ThemeSlot::text_muted), 4, false))
      .on_press(app::ToggleLauncherOverlay{new_session});
}

}  // namespace

AppElement agent_dock_header(const app::App& app) {
  return ui::row(launcher_button(app, "Recent \u25be", false), launcher_button(app, "+ New \u25be", true))
      .spacing(4)
      .padding(Padding{4, 8, 4, 8});
}

}  // namespace velbrin::view
