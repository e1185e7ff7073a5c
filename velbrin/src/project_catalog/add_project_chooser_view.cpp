#include "project_catalog/add_project_chooser_view.h"

#include "project_catalog/messages.h"
#include "project_catalog/target_chooser_rows.h"
#include "projects/project_groups.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

namespace target = projects::catalog_target;

AppElement header(const app::LookState& look) {
  AppElement titles = ui::column(fixed_label("Add project", 12, token(look, ThemeSlot::text_primary)),
                                 fixed_label("Choose a target", 10, token(look, ThemeSlot::text_muted)))
                          .spacing(2);
  AppElement close = ui::button(ui::text("\u00d7").line_height(1.3f))
                         .style(widget_style::three_fill_button_style(
                             token(look, ThemeSlot::hover), token(look, ThemeSlot::pressed),
                             element::kTransparent, token(look, ThemeSlot::text_secondary), 1))
                         .on_press(app::CloseAddProjectChooser{})
                         .id("velbrin-add-project-close");
  return ui::row(std::move(titles), ui::horizontal_space(), std::move(close)).align_y(element::Align::center);
}

std::vector<AppElement> target_list(const app::ProjectCatalogState& catalog,
                                    const std::vector<std::string>& distributions,
                                    const theme::ThemeTokens& theme) {
  std::vector<AppElement> list;
  list.push_back(target_option_row("L", ui_text::fixed_text("Local"), ui_text::fixed_text("This computer"),
                                   app::ChooseNewProjectTarget{target::Local{}}, theme));
  list.push_back(target_section_caption("WSL", theme));
  if (catalog.project_dialogs.add_project_chooser_loading) {
    list.push_back(target_hint_line("Discovering distributions\u2026", theme));
  } else if (distributions.empty()) {
    list.push_back(target_hint_line("No WSL distributions found", theme));
  }
  for (const std::string& name : distributions) {
    list.push_back(target_option_row("W", name, ui_text::fixed_text("WSL distribution"),
                                     app::ChooseNewProjectTarget{target::Wsl{name}}, theme));
  }
  list.push_back(target_section_caption("SSH HOSTS", theme));
  if (catalog.project_catalog.ssh_hosts.empty())
    list.push_back(target_hint_line("Add an SSH host from the Projects header first", theme));
  for (const projects::CatalogHost& host : catalog.project_catalog.ssh_hosts) {
    list.push_back(target_option_row("S", host.name, projects::host_label(host.connection),
                                     app::ChooseNewProjectTarget{target::Ssh{host.id}}, theme));
  }
  return list;
}

}  // namespace

std::optional<AppElement> add_project_chooser_view(const app::ProjectCatalogState& catalog,
                                                   const app::LookState& look) {
  const auto& chooser = catalog.project_dialogs.add_project_chooser;
  if (!chooser) return std::nullopt;
  AppElement list =
      ui::scrollable(ui::column(target_list(catalog, *chooser, look.theme)).spacing(4).width(Length::fill()));
  AppElement card = ui::container(ui::column(header(look), std::move(list)).spacing(8).padding(16))
                        .width(440)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("velbrin-add-project-chooser");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseAddProjectChooser{},
                                                      look.theme, Padding{});
}

}  // namespace velbrin::view
