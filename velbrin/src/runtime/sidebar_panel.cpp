#include "runtime/sidebar_panel.h"

#include "widget_style/container_styles.h"

namespace velbrin::runtime {

AppElement sidebar_panel(std::string_view title, AppElement actions, AppElement body, const LookState& look,
                         float scale) {
  const bool dark = theme_is_dark(look);
  const Color background = token(look, dark ? ThemeSlot::bg_base : ThemeSlot::bg_surface);
  const Color divider = token(look, dark ? ThemeSlot::window_border : ThemeSlot::border_subtle);
  AppElement header =
      ui::container(ui::row(fixed_label(title, 11 * scale, token(look, ThemeSlot::text_primary)),
                            ui::horizontal_space(), std::move(actions))
                        .width(Length::fill())
                        .spacing(4 * scale)
                        .padding(8 * scale)
                        .align_y(element::Align::center))
          .width(Length::fill())
          .style(widget_style::fill_style(background));
  AppElement line =
      ui::container(ui::space()).width(Length::fill()).height(scale).style(widget_style::fill_style(divider));
  return ui::column(std::move(header), std::move(line), std::move(body))
      .width(Length::fill())
      .height(Length::fill());
}

}  // namespace velbrin::runtime
