#include "orchestrator/panel_view.h"

#include <array>

#include "app_runtime/sidebar_panel.h"
#include "app_runtime/sidebar_widgets.h"
#include "manager_browser/nav_targets.h"
#include "orchestrator/messages.h"
#include "orchestrator/workbench.h"
#include "widget_style/button_styles.h"

namespace velbrin::view {
namespace {

namespace mb = manager_browser;
constexpr float kScale = 1;

// What every button of one panel pass needs.
struct PanelContext {
  const app::OrchestratorState& orchestrator;
  const app::LookState& look;
  app::WindowId window;
  const mb::ManagerBrowserState& browser;
  float s = kScale;

  Color colour(ThemeSlot slot) const { return token(look, slot); }
  app::AppMessage message(mb::BrowserAction action) const {
    return app::OrchestratorBrowserEvent{app::browser_event::Action{std::move(action)}, window,
                                         browser.request_generation};
  }
  bool focused(const mb::BrowserAction& action) const {
    return browser.focus_highlight && *browser.focus_highlight == action;
  }
};

// A bordered command button; without an action it is disabled.
// The panel's buttons: a small filled button, its border marked while the keyboard is on it.
AppElement panel_button(const PanelContext& panel, std::string_view english, bool marked) {
  const float s = panel.s;
  return ui::button(fixed_button_label(english, 10 * s))
      .padding(4 * s)
      .style(widget_style::status_fill_button_style(
          panel.colour(ThemeSlot::hover), panel.colour(ThemeSlot::pressed), panel.colour(ThemeSlot::bg_input),
          panel.colour(ThemeSlot::bg_input), panel.colour(ThemeSlot::text_disabled),
          panel.colour(ThemeSlot::text_primary),
          panel.colour(marked ? ThemeSlot::border_focus : ThemeSlot::border), s));
}

AppElement browser_action_button(const PanelContext& panel, std::string_view english,
                                 std::optional<mb::BrowserAction> action) {
  const bool marked = action && panel.focused(*action);
  std::optional<app::AppMessage> press;
  if (action) press = panel.message(std::move(*action));
  return panel_button(panel, english, marked).on_press_maybe(std::move(press));
}

template <class Action>
std::optional<mb::BrowserAction> offered(bool enabled, Action action) {
  if (!enabled) return std::nullopt;
  return mb::BrowserAction(std::move(action));
}

bool usable(const mb::ManagerBrowserState& browser) { return !browser.loading && !browser.status; }

AppElement wrapping_row(std::vector<AppElement> items, float s) {
  return ui::row(std::move(items)).spacing(2 * s).wrap(2 * s).width(Length::fill());
}

AppElement navigation(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  std::vector<AppElement> column;
  std::vector<AppElement> history;
  history.push_back(
      browser_action_button(panel, "Back", offered(browser.can_go_back, mb::browser_action::Back{})));
  history.push_back(browser_action_button(
      panel, "Refresh", offered(browser.directory_label.has_value(), mb::browser_action::Refresh{})));
  column.push_back(wrapping_row(std::move(history), panel.s));
  column.push_back(
      browser_action_button(panel, "Open Orchestrator directory…", mb::browser_action::ChooseDirectory{}));
  if (browser.directory_label) {
    std::vector<AppElement> setup;
    setup.push_back(browser_action_button(
        panel, "Create Orchestrator", offered(usable(browser), mb::browser_action::CreateOrchestrator{})));
    const bool linkable = usable(browser) && browser.selected_orchestrator && browser.page_loaded;
    setup.push_back(browser_action_button(panel, "Add linked projects",
                                          offered(linkable, mb::browser_action::AddLinkedProjects{})));
    column.push_back(wrapping_row(std::move(setup), panel.s));
  }
  return ui::column(std::move(column)).spacing(8 * panel.s).width(Length::fill());
}

// A row button: its lines in a column, drawn checked or focused.
AppElement row_button(const PanelContext& panel, std::vector<AppElement> lines, mb::BrowserAction action,
                      bool checked, std::string widget_id) {
  const bool active = panel.focused(action);
  return ui::button(ui::column(std::move(lines)).spacing(2 * panel.s))
      .padding(4 * panel.s)
      .width(Length::fill())
      .style(selectable_row_style(panel.look, panel.s, checked, active))
      .on_press(panel.message(std::move(action)))
      .id(std::move(widget_id));
}

AppElement registered_orchestrators(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  std::vector<AppElement> column;
  column.push_back(secondary_text("Existing Orchestrators", panel.look, panel.s));
  if (!browser.selected_orchestrator) {
    column.push_back(fixed_label("Select an Orchestrator to verify its saved records.", 10 * panel.s,
                                 panel.colour(ThemeSlot::text_muted)));
  }
  for (std::size_t i = 0; i < browser.orchestrators.size(); ++i) {
    const mb::OrchestratorEntry& entry = browser.orchestrators[i];
    std::vector<AppElement> lines;
    lines.push_back(label(entry.label, 10 * panel.s, panel.colour(ThemeSlot::text_primary)));
    if (entry.id != entry.label)
      lines.push_back(label(entry.id, 10 * panel.s, panel.colour(ThemeSlot::text_muted)));
    const bool checked = browser.selected_orchestrator == entry.id;
    column.push_back(row_button(panel, std::move(lines), mb::browser_action::SelectOrchestrator{entry.id},
                                checked, "orchestrator-entry-" + std::to_string(i)));
  }
  return ui::column(std::move(column)).spacing(2 * panel.s).width(Length::fill());
}

AppElement section_tabs(const PanelContext& panel) {
  std::vector<AppElement> tabs;
  for (const mb::BrowserSection& section : mb::browser_sections())
    tabs.push_back(browser_action_button(panel, section.label, mb::browser_action::OpenView{section.view}));
  return wrapping_row(std::move(tabs), panel.s);
}

AppElement muted(const PanelContext& panel, std::string_view english) {
  return note_text(ui_text::fixed_text(english), panel.colour(ThemeSlot::text_muted), panel.s);
}

AppElement warning(const PanelContext& panel, mb::BrowserStatus status) {
  return note_text(ui_text::fixed_text(browser_status_text(status)), panel.colour(ThemeSlot::warning),
                   panel.s);
}

std::string snapshot_line(const mb::ManagerBrowserState& browser) {
  return ui_text::fixed_text("Saved snapshot") + " · " + ui_text::fixed_text("Configuration revision") + " " +
         std::to_string(browser.page_config_revision) + " · " + ui_text::fixed_text("Ledger revision") + " " +
         std::to_string(browser.page_ledger_revision);
}

AppElement loaded_view(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  const float s = panel.s;
  std::vector<AppElement> column;
  column.push_back(label(browser.title, 11 * s, panel.colour(ThemeSlot::text_primary)));
  if (browser.page_loaded)
    column.push_back(label(snapshot_line(browser), 9 * s, panel.colour(ThemeSlot::text_muted)));
  if (browser.page_loaded && browser.rows.empty() && browser.blocks.empty())
    column.push_back(muted(panel, "No records in this view."));
  for (std::size_t i = 0; i < browser.rows.size(); ++i) {
    const mb::BrowserRow& row = browser.rows[i];
    std::vector<AppElement> lines;
    lines.push_back(label(row.title, 10 * s, panel.colour(ThemeSlot::text_primary)));
    lines.push_back(label(row.subtitle, 10 * s, panel.colour(ThemeSlot::text_muted)));
    column.push_back(row_button(panel, std::move(lines), mb::browser_action::OpenView{row.target}, false,
                                "orchestrator-row-" + std::to_string(i)));
  }
  for (const mb::DetailBlock& block : browser.blocks) {
    column.push_back(ui::column(secondary_text(mb::detail_block_heading(block.kind), panel.look, s),
                                note_text(block.text, panel.colour(ThemeSlot::text_primary), s))
                         .spacing(4 * s)
                         .width(Length::fill()));
  }
  return ui::column(std::move(column)).spacing(8 * s).width(Length::fill());
}

AppElement state_block(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  if (browser.loading) return muted(panel, "Loading saved Orchestrator state…");
  if (browser.status) return warning(panel, *browser.status);
  if (!browser.directory_label) return muted(panel, "Open an existing Orchestrator directory.");
  if (browser.listing_state == mb::ListingState::DefaultRegistryMissing)
    return muted(panel, "No Orchestrators yet. Create an Orchestrator to begin.");
  if (!browser.orchestrators.empty() && browser.selected_orchestrator) return loaded_view(panel);
  if (!browser.orchestrators.empty()) return muted(panel, "Select an Orchestrator to view its saved state.");
  return muted(panel, "No Orchestrators are registered here.");
}

AppElement workbench_button(const PanelContext& panel, std::string_view english, app::WorkbenchButton button,
                            std::string widget_id) {
  return panel_button(panel, english, false)
      .on_press(app::OrchestratorBrowserEvent{app::browser_event::Workbench{button}, panel.window,
                                              panel.browser.request_generation})
      .id(std::move(widget_id));
}

// Where the running workbench answers, for another browser or a second look.
std::optional<AppElement> workbench_row(const PanelContext& panel) {
  std::optional<std::string> address = handlers::running_workbench_address(panel.orchestrator);
  if (!address) return std::nullopt;
  std::vector<AppElement> buttons;
  buttons.push_back(workbench_button(panel, "Copy", app::WorkbenchButton::CopyAddress, "workbench-copy"));
  buttons.push_back(workbench_button(panel, "Open", app::WorkbenchButton::Open, "workbench-open"));
  return ui::column(secondary_text("Workbench address", panel.look, panel.s),
                    note_text(std::move(*address), panel.colour(ThemeSlot::text_muted), panel.s),
                    wrapping_row(std::move(buttons), panel.s))
      .spacing(4 * panel.s)
      .width(Length::fill());
}

AppElement panel_body(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  std::vector<AppElement> body;
  if (std::optional<AppElement> workbench = workbench_row(panel)) body.push_back(std::move(*workbench));
  body.push_back(navigation(panel));
  if (browser.directory_status != mb::kDirectoryOpening) {
    if (!browser.orchestrators.empty()) body.push_back(registered_orchestrators(panel));
    if (browser.selected_orchestrator) body.push_back(section_tabs(panel));
    if (browser.directory_status < mb::kDirectoryIdle)
      body.push_back(warning(panel, static_cast<mb::BrowserStatus>(browser.directory_status)));
  }
  body.push_back(state_block(panel));
  if (!browser.loading && browser.has_next_page && !browser.status)
    body.push_back(browser_action_button(panel, "Next page", mb::browser_action::NextPage{}));
  return ui::column(std::move(body)).spacing(8 * panel.s).padding(8 * panel.s).width(Length::fill());
}

}  // namespace

std::string_view browser_status_text(mb::BrowserStatus status) {
  static constexpr std::array<std::string_view, 5> kTexts{
      "Orchestrator records could not be read.",
      "No Orchestrator was found in that folder. Use Create Orchestrator for a new one.",
      "This Orchestrator view exceeds the size limit.",
      "Saved state changed. Refresh to start a new page.",
      "Orchestrator records are damaged or unsupported.",
  };
  return kTexts.at(static_cast<std::size_t>(status));
}

AppElement orchestrators_panel(const app::OrchestratorState& orchestrator, const app::LookState& look,
                               app::WindowId id, const app::WindowState& window) {
  const PanelContext panel{orchestrator, look, id, window.manager_browser};
  AppElement scroll = ui::scrollable(panel_body(panel))
                          .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10})
                          .height(Length::fill());
  return sidebar_panel("Orchestrators", ui::text(""), std::move(scroll), look, kScale);
}

}  // namespace velbrin::view
