/*
 * Builds the Orchestrators side panel as an element tree from the window's browser state, changing
 * no state itself. One `PanelContext` is passed down through the builders: the body stacks the
 * workbench row, navigation, the registered list, the section tabs and a state block that shows
 * either a notice or the loaded view. Buttons send an `OrchestratorBrowserEvent` stamped with the
 * window and the browser's request generation, so what a press does is decided where that message
 * is handled.
 */
#include "orchestrator/panel_view.h"

#include <array>

#include "manager_browser/nav_targets.h"
#include "orchestrator/messages.h"
#include "orchestrator/workbench.h"
#include "runtime/sidebar_panel.h"
#include "runtime/sidebar_widgets.h"
#include "widget_style/button_styles.h"

namespace velbrin::orchestrator {
namespace {

namespace mb = manager_browser;
// Text sizes, paddings and gaps below are multiplied by this; the scrollbar's width of 10 is not.
constexpr float kScale = 1;

// What every button of one panel pass needs.
struct PanelContext {
  // Held by reference, so a context must not outlive the pass that draws the panel. The elements
  // take messages and texts built from it, not the context.
  const orchestrator_state::OrchestratorState& orchestrator;
  const runtime::LookState& look;
  runtime::WindowId window;
  const mb::ManagerBrowserState& browser;
  float s = kScale;

  element::Color colour(theme::ThemeSlot slot) const { return runtime::token(look, slot); }
  // Stamps the generation current at drawing time, which lets the receiver tell a press on an
  // outdated panel from one on the present one.
  runtime::AppMessage message(mb::BrowserAction action) const {
    return OrchestratorBrowserEvent{browser_event::Action{std::move(action)}, window,
                                    browser.request_generation};
  }
  // Compares whole actions, payload included: with the highlight on `SelectOrchestrator` for one
  // id, the row of another id stays unmarked.
  bool focused(const mb::BrowserAction& action) const {
    return browser.focus_highlight && *browser.focus_highlight == action;
  }
};

// A bordered command button; without an action it is disabled.
// The panel's buttons: a small filled button, its border marked while the keyboard is on it.
runtime::AppElement panel_button(const PanelContext& panel, std::string_view english, bool marked) {
  const float s = panel.s;
  return runtime::ui::button(runtime::fixed_button_label(english, 10 * s))
      .padding(4 * s)
      .style(widget_style::status_fill_button_style(
          panel.colour(theme::ThemeSlot::hover), panel.colour(theme::ThemeSlot::pressed),
          panel.colour(theme::ThemeSlot::bg_input), panel.colour(theme::ThemeSlot::bg_input),
          panel.colour(theme::ThemeSlot::text_disabled), panel.colour(theme::ThemeSlot::text_primary),
          panel.colour(marked ? theme::ThemeSlot::border_focus : theme::ThemeSlot::border), s));
}

runtime::AppElement browser_action_button(const PanelContext& panel, std::string_view english,
                                          std::optional<mb::BrowserAction> action) {
  // Has to be worked out before the action is moved into the message below.
  const bool marked = action && panel.focused(*action);
  // Stays empty when there is no action, and the button is then drawn without a press message,
  // which disables it.
  std::optional<runtime::AppMessage> press;
  if (action) press = panel.message(std::move(*action));
  return panel_button(panel, english, marked).on_press_maybe(std::move(press));
}

// Turns a condition into the optional that `browser_action_button` expects: false gives no action
// and so a disabled button, true gives the action wrapped in the variant.
template <class Action>
std::optional<mb::BrowserAction> offered(bool enabled, Action action) {
  if (!enabled) return std::nullopt;
  return mb::BrowserAction(std::move(action));
}

// A load under way or a reported status blocks the setup actions, since the state on show may then
// be incomplete.
bool usable(const mb::ManagerBrowserState& browser) { return !browser.loading && !browser.status; }

runtime::AppElement wrapping_row(std::vector<runtime::AppElement> items, float s) {
  return runtime::ui::row(std::move(items)).spacing(2 * s).wrap(2 * s).width(element::Length::fill());
}

// Back and Refresh stay in place and are merely disabled when they do not apply, while the setup
// row is left out until a directory is known. Choosing a directory is offered in every state, as
// it is the way out of an empty or failed one.
runtime::AppElement navigation(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  std::vector<runtime::AppElement> column;
  std::vector<runtime::AppElement> history;
  history.push_back(
      browser_action_button(panel, "Back", offered(browser.can_go_back, mb::browser_action::Back{})));
  history.push_back(browser_action_button(
      panel, "Refresh", offered(browser.directory_label.has_value(), mb::browser_action::Refresh{})));
  column.push_back(wrapping_row(std::move(history), panel.s));
  column.push_back(
      browser_action_button(panel, "Open Orchestrator directory…", mb::browser_action::ChooseDirectory{}));
  if (browser.directory_label) {
    std::vector<runtime::AppElement> setup;
    setup.push_back(browser_action_button(
        panel, "Create Orchestrator", offered(usable(browser), mb::browser_action::CreateOrchestrator{})));
    // Linking needs a settled browser, a selected Orchestrator and its loaded page. With one
    // selected but its page not loaded, "Add linked projects" is disabled while "Create
    // Orchestrator" stays enabled.
    const bool linkable = usable(browser) && browser.selected_orchestrator && browser.page_loaded;
    setup.push_back(browser_action_button(panel, "Add linked projects",
                                          offered(linkable, mb::browser_action::AddLinkedProjects{})));
    column.push_back(wrapping_row(std::move(setup), panel.s));
  }
  return runtime::ui::column(std::move(column)).spacing(8 * panel.s).width(element::Length::fill());
}

// A row button: its lines in a column, drawn checked or focused.
runtime::AppElement row_button(const PanelContext& panel, std::vector<runtime::AppElement> lines,
                               mb::BrowserAction action, bool checked, std::string widget_id) {
  // Read before `action` is moved into the press message; afterwards the comparison would see a
  // moved-from value. `checked` marks the selection and `active` the keyboard highlight, so one
  // row can have both.
  const bool active = panel.focused(action);
  return runtime::ui::button(runtime::ui::column(std::move(lines)).spacing(2 * panel.s))
      .padding(4 * panel.s)
      .width(element::Length::fill())
      .style(runtime::selectable_row_style(panel.look, panel.s, checked, active))
      .on_press(panel.message(std::move(action)))
      .id(std::move(widget_id));
}

runtime::AppElement registered_orchestrators(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::secondary_text("Existing Orchestrators", panel.look, panel.s));
  if (!browser.selected_orchestrator) {
    column.push_back(runtime::fixed_label("Select an Orchestrator to verify its saved records.", 10 * panel.s,
                                          panel.colour(theme::ThemeSlot::text_muted)));
  }
  for (std::size_t i = 0; i < browser.orchestrators.size(); ++i) {
    const mb::OrchestratorEntry& entry = browser.orchestrators[i];
    std::vector<runtime::AppElement> lines;
    lines.push_back(runtime::label(entry.label, 10 * panel.s, panel.colour(theme::ThemeSlot::text_primary)));
    // The id gets a line of its own just when it adds something: label "Build" with id "b-1" gives
    // two lines, label and id both "b-1" give one.
    if (entry.id != entry.label)
      lines.push_back(runtime::label(entry.id, 10 * panel.s, panel.colour(theme::ThemeSlot::text_muted)));
    // An empty selection compares unequal to every id, so no row is checked then.
    const bool checked = browser.selected_orchestrator == entry.id;
    // The widget id follows the position, not the entry: the third row is "orchestrator-entry-2"
    // whichever Orchestrator it shows, so it may name another one after the list changes.
    column.push_back(row_button(panel, std::move(lines), mb::browser_action::SelectOrchestrator{entry.id},
                                checked, "orchestrator-entry-" + std::to_string(i)));
  }
  return runtime::ui::column(std::move(column)).spacing(2 * panel.s).width(element::Length::fill());
}

// The tabs are always pressable and do not mark the open view; a marked border means the keyboard
// highlight. The caller leaves the whole row out until an Orchestrator is selected.
runtime::AppElement section_tabs(const PanelContext& panel) {
  std::vector<runtime::AppElement> tabs;
  for (const mb::BrowserSection& section : mb::browser_sections())
    tabs.push_back(browser_action_button(panel, section.label, mb::browser_action::OpenView{section.view}));
  return wrapping_row(std::move(tabs), panel.s);
}

runtime::AppElement muted(const PanelContext& panel, std::string_view english) {
  return runtime::note_text(ui_text::fixed_text(english), panel.colour(theme::ThemeSlot::text_muted),
                            panel.s);
}

runtime::AppElement warning(const PanelContext& panel, mb::BrowserStatus status) {
  return runtime::note_text(ui_text::fixed_text(browser_status_text(status)),
                            panel.colour(theme::ThemeSlot::warning), panel.s);
}

// With configuration revision 4 and ledger revision 17 the numbers land as "… 4 · … 17", each
// behind its fixed text. The two revisions tell the reader which saved state the page was read
// from.
std::string snapshot_line(const mb::ManagerBrowserState& browser) {
  return ui_text::fixed_text("Saved snapshot") + " · " + ui_text::fixed_text("Configuration revision") + " " +
         std::to_string(browser.page_config_revision) + " · " + ui_text::fixed_text("Ledger revision") + " " +
         std::to_string(browser.page_ledger_revision);
}

// The title is shown even before the page has loaded; the revisions wait for `page_loaded`, as
// they belong to the page.
runtime::AppElement loaded_view(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  const float s = panel.s;
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::label(browser.title, 11 * s, panel.colour(theme::ThemeSlot::text_primary)));
  if (browser.page_loaded)
    column.push_back(
        runtime::label(snapshot_line(browser), 9 * s, panel.colour(theme::ThemeSlot::text_muted)));
  // Asks for a loaded page first, so that one still missing is not reported as empty. Rows and
  // blocks are independent, and a page with either counts as having records.
  if (browser.page_loaded && browser.rows.empty() && browser.blocks.empty())
    column.push_back(muted(panel, "No records in this view."));
  for (std::size_t i = 0; i < browser.rows.size(); ++i) {
    const mb::BrowserRow& row = browser.rows[i];
    std::vector<runtime::AppElement> lines;
    lines.push_back(runtime::label(row.title, 10 * s, panel.colour(theme::ThemeSlot::text_primary)));
    lines.push_back(runtime::label(row.subtitle, 10 * s, panel.colour(theme::ThemeSlot::text_muted)));
    // Rows open another view rather than select something, hence never checked.
    column.push_back(row_button(panel, std::move(lines), mb::browser_action::OpenView{row.target}, false,
                                "orchestrator-row-" + std::to_string(i)));
  }
  for (const mb::DetailBlock& block : browser.blocks) {
    column.push_back(
        runtime::ui::column(runtime::secondary_text(mb::detail_block_heading(block.kind), panel.look, s),
                            runtime::note_text(block.text, panel.colour(theme::ThemeSlot::text_primary), s))
            .spacing(4 * s)
            .width(element::Length::fill()));
  }
  return runtime::ui::column(std::move(column)).spacing(8 * s).width(element::Length::fill());
}

// The first matching case wins, so the order matters: loading hides an older status, a status
// hides the saved data, and the directory is checked before its list. The last line is reached
// when a directory is open, its registry is not the missing default one and the list is empty.
runtime::AppElement state_block(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  if (browser.loading) return muted(panel, "Loading saved Orchestrator state…");
  if (browser.status) return warning(panel, *browser.status);
  if (!browser.directory_label) return muted(panel, "Open an existing Orchestrator directory.");
  if (browser.listing_state == mb::ListingState::DefaultRegistryMissing)
    return muted(panel, "No Orchestrators yet. Create an Orchestrator to begin.");
  // The loaded view needs both a non-empty list and a selection; the next line then covers the
  // list without a selection.
  if (!browser.orchestrators.empty() && browser.selected_orchestrator) return loaded_view(panel);
  if (!browser.orchestrators.empty()) return muted(panel, "Select an Orchestrator to view its saved state.");
  return muted(panel, "No Orchestrators are registered here.");
}

runtime::AppElement workbench_button(const PanelContext& panel, std::string_view english,
                                     WorkbenchButton button, std::string widget_id) {
  // Never marked, because the highlight holds a `BrowserAction` and the workbench buttons send a
  // different kind of event.
  return panel_button(panel, english, false)
      .on_press(OrchestratorBrowserEvent{browser_event::Workbench{button}, panel.window,
                                         panel.browser.request_generation})
      .id(std::move(widget_id));
}

// Where the running workbench answers, for another browser or a second look.
std::optional<runtime::AppElement> workbench_row(const PanelContext& panel) {
  // No address means that no row is drawn at all, rather than one with disabled buttons.
  std::optional<std::string> address = running_workbench_address(panel.orchestrator);
  if (!address) return std::nullopt;
  std::vector<runtime::AppElement> buttons;
  buttons.push_back(workbench_button(panel, "Copy", WorkbenchButton::CopyAddress, "workbench-copy"));
  buttons.push_back(workbench_button(panel, "Open", WorkbenchButton::Open, "workbench-open"));
  return runtime::ui::column(
             runtime::secondary_text("Workbench address", panel.look, panel.s),
             runtime::note_text(std::move(*address), panel.colour(theme::ThemeSlot::text_muted), panel.s),
             wrapping_row(std::move(buttons), panel.s))
      .spacing(4 * panel.s)
      .width(element::Length::fill());
}

runtime::AppElement panel_body(const PanelContext& panel) {
  const mb::ManagerBrowserState& browser = panel.browser;
  std::vector<runtime::AppElement> body;
  if (std::optional<runtime::AppElement> workbench = workbench_row(panel))
    body.push_back(std::move(*workbench));
  body.push_back(navigation(panel));
  // While a directory is opening, the list, the tabs and the directory's warning are held back;
  // navigation and the state block remain on show.
  if (browser.directory_status != mb::kDirectoryOpening) {
    if (!browser.orchestrators.empty()) body.push_back(registered_orchestrators(panel));
    if (browser.selected_orchestrator) body.push_back(section_tabs(panel));
    // `directory_status` shares one number range between failures and its special values: numbers
    // below `kDirectoryIdle` are read as a `BrowserStatus`. A special value added below it would
    // be shown as a warning. This is separate from `browser.status`, so the panel can carry two
    // warnings.
    if (browser.directory_status < mb::kDirectoryIdle)
      body.push_back(warning(panel, static_cast<mb::BrowserStatus>(browser.directory_status)));
  }
  body.push_back(state_block(panel));
  // Unlike Back and Refresh, this button disappears when it does not apply: during a load, after a
  // failure and on the last page.
  if (!browser.loading && browser.has_next_page && !browser.status)
    body.push_back(browser_action_button(panel, "Next page", mb::browser_action::NextPage{}));
  return runtime::ui::column(std::move(body))
      .spacing(8 * panel.s)
      .padding(8 * panel.s)
      .width(element::Length::fill());
}

}  // namespace

// The texts are indexed by the status's number, so their order must follow the enumeration: number
// 3 gives "Saved state changed. Refresh to start a new page." A new status needs its text and a
// larger array here, since `at` throws for a number past 4.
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

runtime::AppElement orchestrators_panel(const orchestrator_state::OrchestratorState& orchestrator,
                                        const runtime::LookState& look, runtime::WindowId id,
                                        const runtime::WindowState& window) {
  // Built on the stack for this one pass, with `s` left at its default, `kScale`. The browser
  // state is the window's own, so two windows can show different Orchestrators.
  const PanelContext panel{orchestrator, look, id, window.manager_browser};
  runtime::AppElement scroll = runtime::ui::scrollable(panel_body(panel))
                                   .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10})
                                   .height(element::Length::fill());
  return runtime::sidebar_panel("Orchestrators", runtime::ui::text(""), std::move(scroll), look, kScale);
}

}  // namespace velbrin::orchestrator
