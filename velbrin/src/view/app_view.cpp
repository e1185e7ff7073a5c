#include "view/app_view.h"

#include "element/builders.h"

namespace velbrin::view {

AppElement app_view(const app::App& app, app::WindowId) {
  using ui = element::Ui<app::AppMessage>;
  // The window's base: its background fills it until the window frame is built on it.
  element::ContainerStyle base;
  base.background = app.theme.color(theme::ThemeSlot::bg_base);
  base.text_color = app.theme.color(theme::ThemeSlot::text_primary);
  return ui::container(ui::space(element::Length::fill(), element::Length::fill()))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .style(base);
}

}  // namespace velbrin::view
