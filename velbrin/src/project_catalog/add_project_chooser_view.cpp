/*
 * Builds the chooser's card from the catalog state alone and changes nothing itself. A fixed
 * header stands above a scrolling list of targets, and every press leaves as a message: a row
 * sends ChooseNewProjectTarget with the target it stands for, the close button
 * CloseAddProjectChooser. The loading flag and the two lists decide whether a section shows rows
 * or a hint.
 */
#include "project_catalog/add_project_chooser_view.h"

#include "project_catalog/messages.h"
#include "project_catalog/target_chooser_rows.h"
#include "projects/project_groups.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

namespace target = projects::catalog_target;

runtime::AppElement header(const runtime::LookState& look) {
  runtime::AppElement titles =
      runtime::ui::column(
          runtime::fixed_label("Add project", 12, runtime::token(look, theme::ThemeSlot::text_primary)),
          runtime::fixed_label("Choose a target", 10, runtime::token(look, theme::ThemeSlot::text_muted)))
          .spacing(2);
  runtime::AppElement close =
      runtime::ui::button(runtime::ui::text("\u00d7").line_height(1.3f))
          .style(widget_style::three_fill_button_style(
              runtime::token(look, theme::ThemeSlot::hover), runtime::token(look, theme::ThemeSlot::pressed),
              element::kTransparent, runtime::token(look, theme::ThemeSlot::text_secondary), 1))
          .on_press(CloseAddProjectChooser{})
          .id("velbrin-add-project-close");
  return runtime::ui::row(std::move(titles), runtime::ui::horizontal_space(), std::move(close))
      .align_y(element::Align::center);
}

// The sections keep their order, and the WSL and SSH captions stay even when there is nothing
// under them, so an empty section explains itself with a hint instead of vanishing.
std::vector<runtime::AppElement> target_list(const catalog_state::ProjectCatalogState& catalog,
                                             const std::vector<std::string>& distributions,
                                             const theme::ThemeTokens& theme) {
  std::vector<runtime::AppElement> list;
  list.push_back(target_option_row("L", ui_text::fixed_text("Local"), ui_text::fixed_text("This computer"),
                                   ChooseNewProjectTarget{target::Local{}}, theme));
  list.push_back(target_section_caption("WSL", theme));
  // The names are empty while the listing runs as well, so the flag has to be tested first;
  // otherwise a running search would read as "No WSL distributions found".
  if (catalog.project_dialogs.add_project_chooser_loading) {
    list.push_back(target_hint_line("Discovering distributions\u2026", theme));
  } else if (distributions.empty()) {
    list.push_back(target_hint_line("No WSL distributions found", theme));
  }
  for (const std::string& name : distributions) {
    // A distribution has no id apart from its name: a row labelled "Ubuntu" sends Wsl{"Ubuntu"}.
    list.push_back(target_option_row("W", name, ui_text::fixed_text("WSL distribution"),
                                     ChooseNewProjectTarget{target::Wsl{name}}, theme));
  }
  list.push_back(target_section_caption("SSH HOSTS", theme));
  if (catalog.project_catalog.ssh_hosts.empty())
    list.push_back(target_hint_line("Add an SSH host from the Projects header first", theme));
  for (const projects::CatalogHost& host : catalog.project_catalog.ssh_hosts) {
    // The row shows the host's name and connection but sends its id, so the pick does not depend
    // on the text shown.
    list.push_back(target_option_row("S", host.name, projects::host_label(host.connection),
                                     ChooseNewProjectTarget{target::Ssh{host.id}}, theme));
  }
  return list;
}

}  // namespace

std::optional<runtime::AppElement> add_project_chooser_view(const catalog_state::ProjectCatalogState& catalog,
                                                            const runtime::LookState& look) {
  const auto& chooser = catalog.project_dialogs.add_project_chooser;
  if (!chooser) return std::nullopt;
  // Only the list scrolls; the title and the close button sit outside it and stay in place however
  // many hosts there are.
  runtime::AppElement list =
      runtime::ui::scrollable(runtime::ui::column(target_list(catalog, *chooser, look.theme))
                                  .spacing(4)
                                  .width(element::Length::fill()));
  // The padding of 16 on both sides leaves 408 of the card's 440 units for the list.
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(header(look), std::move(list)).spacing(8).padding(16))
          .width(440)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("velbrin-add-project-chooser");
  // The frame gets the same message as the close button, so both ways of closing end in the same
  // handler.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseAddProjectChooser{},
                                                          look.theme, element::Padding{});
}

}  // namespace velbrin::project_catalog
