/*
 * Builds the sidebar's Orchestrators view for one window from that window's state. Its directory
 * buttons reach the app as OrchestratorBrowserEvent messages made by browser_message, which
 * returns nothing when an action isn't available, and panel_button then draws the button disabled.
 * The choice between setup form and directory panel is made anew on each build, from
 * window.setup_form.open.
 */
#include "view/orchestrators_side_panel.h"

#include "handlers/orchestrator_panel.h"
#include "view/orchestrator_setup_view.h"
#include "view/sidebar_panel.h"
#include "view/sidebar_widgets.h"

namespace velbrin::view {
namespace {

constexpr float kScale = 1;

// A button of the panel; without a message it is drawn disabled.
AppElement panel_button(const app::App& app, std::string_view english,
                        std::optional<app::AppMessage> message) {
  return ui::button(fixed_label(english, 10 * kScale, token(app, ThemeSlot::text_primary)))
      .padding(4 * kScale)
      .style(selectable_row_style(app, kScale, false, false))
      .on_press_maybe(std::move(message));
}

std::optional<app::AppMessage> browser_message(const app::ManagerBrowserState& browser, app::WindowId id,
                                               app::RecordsBrowserEvent event, bool enabled) {
  if (!enabled) return std::nullopt;
  // The event carries the window and the browser's request_generation as they were when this view
  // was built.
  return app::OrchestratorBrowserEvent{std::move(event), id, browser.request_generation};
}

// The Orchestrator directory the panel shows, with the ways into the setup form.
AppElement directory_panel(const app::App& app, app::WindowId id, const app::ManagerBrowserState& browser) {
  const Color muted = token(app, ThemeSlot::text_muted);
  std::vector<AppElement> column;
  if (!browser.directory) {
    column.push_back(
        note_text(ui_text::fixed_text("Open an existing Orchestrator directory."), muted, kScale));
  } else {
    // Falls back to the directory's path when it has no label.
    column.push_back(note_text(browser.directory_label.value_or(browser.directory->string()), muted, kScale));
    // Creating needs only the open directory, so its flag is simply true here; adding linked
    // projects also needs a selected orchestrator and is disabled without one.
    column.push_back(
        ui::row(panel_button(app, "Create Orchestrator",
                             browser_message(browser, id, app::browser_event::CreateOrchestrator{}, true)),
                panel_button(app, "Add linked projects",
                             browser_message(browser, id, app::browser_event::AddLinkedProjects{},
                                             browser.selected_orchestrator.has_value())))
            .spacing(2 * kScale)
            .wrap(2 * kScale));
  }
  AppElement body =
      ui::scrollable(
          ui::column(std::move(column)).spacing(8 * kScale).padding(8 * kScale).width(Length::fill()))
          .height(Length::fill());
  return sidebar_panel("Orchestrators", ui::space(), std::move(body), app, kScale);
}

}  // namespace

AppElement orchestrators_side_panel(const app::App& app, app::WindowId id, const app::WindowState& window) {
  AppElement content = window.setup_form.open ? orchestrator_setup_panel(app, id, window.setup_form)
                                              : directory_panel(app, id, window.manager_browser);
  // The id goes on the outer container, so it stays the same when the content switches between
  // form and panel.
  return ui::container(std::move(content))
      .width(Length::fill())
      .height(Length::fill())
      .id(handlers::setup_container_id(id));
}

}  // namespace velbrin::view
