/*
 * Draws the setup form from a SetupFormState without changing it. orchestrator_setup_panel stacks
 * the settings, the project list, an error line and a block for the current phase inside a
 * scrolling sidebar panel. Controls share a FormContext, and the messages they send carry the
 * window and the generation of the form as drawn. Whether a button can be pressed follows the same
 * conditions that setup_form.cpp applies when the message arrives, so a change to one side has to
 * be made on the other too.
 */
#include "orchestrator/setup_view.h"

#include <array>

#include "base/overloaded.h"
#include "orchestrator/messages.h"
#include "orchestrator/setup.h"
#include "orchestrator/setup_form.h"
#include "runtime/sidebar_panel.h"
#include "runtime/sidebar_widgets.h"
#include "widget_style/input_styles.h"

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;
using orchestrator_setup::SetupStatus;

constexpr float kScale = 1;
// Indexed by agent number, the value that a save casts to ManagerAgentKind, so the order must
// match that enum. If the count grows without a new label here, the extra button comes out blank.
constexpr std::array<std::string_view, orchestrator_setup::kSetupAgentCount> kAgentLabels = {
    "Claude Code", "Codex", "OpenCode"};

// What every control of one form needs to build its message and look.
struct FormContext {
  // The look and the form are held by reference, so a context is good just for the one drawing.
  // Messages copy the window and generation and can outlive it.
  const runtime::LookState& look;
  runtime::WindowId window;
  const orchestrator_setup::SetupFormState& form;

  element::Color color(theme::ThemeSlot slot) const { return runtime::token(look, slot); }
  // Once the form begins a new epoch, messages from an older drawing no longer match its
  // generation and submit_setup_element drops them.
  runtime::AppMessage message(orchestrator_setup::SetupElement element) const {
    return OrchestratorSetupEvent{std::move(element), window, form.setup_generation};
  }
};

// The same test as a project toggle in submit_in_ready: an ID that is unknown or already linked
// cannot be chosen.
bool names_linkable_project(const orchestrator_setup::SetupFormState& form, const std::string& id) {
  for (const orchestrator_setup::SetupProject& project : form.projects)
    if (project.id == id && !project.linked) return true;
  return false;
}

// Whether the element's button takes presses in the form's present phase.
bool element_enabled(const orchestrator_setup::SetupFormState& form,
                     const orchestrator_setup::SetupElement& element) {
  // Comes before the Close test, so even Back is disabled while a save runs. In the other phases
  // Back works.
  if (form.setup_status == SetupStatus::Saving) return false;
  if (std::holds_alternative<el::Close>(element)) return true;
  // With an unknown save result the choice is Retry or Back. Anything else could change the form
  // while the kept request still waits to be repeated.
  if (form.setup_status == SetupStatus::SaveUnknown) return std::holds_alternative<el::Retry>(element);
  if (form.setup_status != SetupStatus::Ready) return false;
  const bool create = !form.add_projects_mode;
  // Reached when the form is Ready. The generic last case covers what has no button in this phase,
  // Retry among them; the named cases win over it because they match their type exactly.
  return std::visit(
      Overloaded{[](const el::Reload&) { return true; },
                 [&](const el::Save&) { return can_submit_setup(form); },
                 [&](const el::ChooseDirectory&) { return create; }, [&](const el::Agent&) { return create; },
                 [&](const el::Project& project) {
                   return form.catalog_ready && names_linkable_project(form, project.id);
                 },
                 [](const auto&) { return false; }},
      element);
}

// A disabled button is still drawn but gets no message. `checked` marks the preferred agent and
// `active` the element with the keyboard highlight; the two are independent, so a button can show
// both.
runtime::AppElement setup_button(const FormContext& c, std::string_view english,
                                 orchestrator_setup::SetupElement element) {
  const auto* agent = std::get_if<el::Agent>(&element);
  const bool checked = agent != nullptr && agent->agent == c.form.preferred_agent;
  const bool active = c.form.highlight == element;
  std::optional<runtime::AppMessage> message;
  // The element is moved into the message here, so the comparisons above must come first; after
  // this line it no longer holds its value reliably.
  if (element_enabled(c.form, element)) message = c.message(std::move(element));
  return runtime::ui::button(runtime::fixed_button_label(english, 10 * kScale))
      .padding(4 * kScale)
      .style(runtime::selectable_row_style(c.look, kScale, checked, active))
      .on_press_maybe(std::move(message));
}

// The shown value comes from the form, not from the widget, so a keystroke appears once its
// message has been applied and the panel is drawn again.
runtime::AppElement field(const FormContext& c, std::string_view placeholder, const std::string& value,
                          const char* id, OrchestratorSetupText which) {
  runtime::AppElement input =
      runtime::ui::text_input(ui_text::fixed_text(placeholder), value)
          .size(10 * kScale)
          .padding(4 * kScale)
          .id(id)
          .style(widget_style::scaled_field_style(
              c.color(theme::ThemeSlot::bg_input), c.color(theme::ThemeSlot::border_focus),
              c.color(theme::ThemeSlot::border_subtle), c.color(theme::ThemeSlot::text_primary),
              c.color(theme::ThemeSlot::text_muted), c.color(theme::ThemeSlot::selection), kScale));
  // Outside Ready the field gets no input handler, so its text cannot be edited while the form
  // loads or saves.
  if (c.form.setup_status == SetupStatus::Ready)
    input =
        std::move(input).on_input(orchestrator_setup_field_message(which, c.window, c.form.setup_generation));
  // Submitting from a field acts as Save, under the same condition as the Save button.
  if (can_submit_setup(c.form)) input = std::move(input).on_submit(c.message(el::Save{}));
  return input;
}

runtime::AppElement section_label(const FormContext& c, std::string_view english) {
  return runtime::note_text(ui_text::fixed_text(english), c.color(theme::ThemeSlot::text_secondary), kScale);
}

// When projects are added, the name and directory are plain text, because a links save carries
// project IDs and no settings. Creating an Orchestrator shows them as fields, with the folder
// button and the agent choice below.
runtime::AppElement top_block(const FormContext& c) {
  std::vector<runtime::AppElement> column;
  if (c.form.add_projects_mode) {
    column.push_back(runtime::note_text(c.form.name_text, c.color(theme::ThemeSlot::text_primary), kScale));
    column.push_back(
        runtime::note_text(c.form.directory_text, c.color(theme::ThemeSlot::text_muted), kScale));
    column.push_back(runtime::note_text(ui_text::fixed_text("Existing project links are preserved."),
                                        c.color(theme::ThemeSlot::text_muted), kScale));
    return runtime::ui::column(std::move(column)).spacing(4 * kScale).width(element::Length::fill());
  }
  column.push_back(section_label(c, "Orchestrator name"));
  column.push_back(
      field(c, "Orchestrator name", c.form.name_text, kSetupNameFieldId, OrchestratorSetupText::Name));
  column.push_back(section_label(c, "Orchestrator directory"));
  column.push_back(field(c, "Orchestrator directory", c.form.directory_text, kSetupDirectoryFieldId,
                         OrchestratorSetupText::Directory));
  column.push_back(setup_button(c, "Browse…", el::ChooseDirectory{}));
  column.push_back(section_label(c, "Preferred Agent"));
  std::vector<runtime::AppElement> agents;
  for (std::uint8_t agent = 0; agent < orchestrator_setup::kSetupAgentCount; ++agent)
    agents.push_back(setup_button(c, kAgentLabels[agent], el::Agent{agent}));
  column.push_back(runtime::ui::row(std::move(agents)).spacing(2 * kScale).wrap(2 * kScale));
  return runtime::ui::column(std::move(column)).spacing(4 * kScale).width(element::Length::fill());
}

// A linked project is drawn as text without a button, since this form can add links but not remove
// them. Others become a wide button with a ticked or empty box in front of the name.
runtime::AppElement project_entry(const FormContext& c, const orchestrator_setup::SetupProject& project) {
  const element::Color muted = c.color(theme::ThemeSlot::text_muted);
  if (project.linked) {
    return runtime::ui::column(
               runtime::label(project.name, 10 * kScale, c.color(theme::ThemeSlot::text_primary)),
               runtime::fixed_label("Already linked", 10 * kScale, muted),
               runtime::label(project.location, 10 * kScale, muted))
        .spacing(2 * kScale);
  }
  const std::string mark = project.selected ? "\u2611" : "\u2610";
  runtime::AppElement content = runtime::ui::column(runtime::label(mark + " " + project.name, 10 * kScale,
                                                                   c.color(theme::ThemeSlot::text_primary)),
                                                    runtime::label(project.id, 10 * kScale, muted),
                                                    runtime::label(project.location, 10 * kScale, muted))
                                    .spacing(2 * kScale);
  // Kept in a variable because it is used twice, for the message and to compare with the
  // highlight.
  const orchestrator_setup::SetupElement element = el::Project{project.id};
  std::optional<runtime::AppMessage> message;
  // Checks the phase alone. projects_block passes unlinked projects here just when the catalog is
  // ready, so the fuller test in element_enabled would add nothing.
  if (c.form.setup_status == SetupStatus::Ready) message = c.message(element);
  return runtime::ui::button(std::move(content))
      .padding(4 * kScale)
      .width(element::Length::fill())
      .style(runtime::selectable_row_style(c.look, kScale, project.selected, c.form.highlight == element))
      .on_press_maybe(std::move(message));
}

runtime::AppElement projects_block(const FormContext& c) {
  const element::Color muted = c.color(theme::ThemeSlot::text_muted);
  std::vector<runtime::AppElement> column;
  column.push_back(section_label(c, "Existing projects"));
  column.push_back(
      runtime::ui::row(setup_button(c, "Reload catalog", el::Reload{})).spacing(2 * kScale).wrap(2 * kScale));
  // Shows which catalog file the list is read from, even if reading it failed.
  if (c.form.setup_target && c.form.setup_target->catalog)
    column.push_back(runtime::note_text(c.form.setup_target->catalog->string(), muted, kScale));
  if (c.form.catalog_ready && c.form.projects.empty())
    column.push_back(
        runtime::note_text(ui_text::fixed_text("This project catalog contains no projects."), muted, kScale));
  // The hint covers each reason for an unready catalog: none set, one that could not be read, or
  // one that lost a selected project. The error line of the panel tells them apart.
  if (!c.form.catalog_ready) {
    column.push_back(runtime::note_text(
        ui_text::fixed_text("Save projects in Projects, then reload this list to link them."), muted,
        kScale));
  }
  // Linked projects are listed even without a usable catalog. Unlinked ones are hidden then, but
  // they stay in the form with their selection and return after a good reload.
  for (const orchestrator_setup::SetupProject& project : c.form.projects)
    if (project.linked || c.form.catalog_ready) column.push_back(project_entry(c, project));
  return runtime::ui::column(std::move(column)).spacing(4 * kScale).width(element::Length::fill());
}

// The foot of the panel: the Save button when Ready, otherwise a status line, with Retry added
// when the save result is unknown. The Save button is drawn even if saving is not possible yet,
// and setup_button then leaves it without a message.
runtime::AppElement phase_block(const FormContext& c) {
  const element::Color muted = c.color(theme::ThemeSlot::text_muted);
  switch (c.form.setup_status) {
    case SetupStatus::Ready:
      return setup_button(c, c.form.add_projects_mode ? "Add selected projects" : "Create Orchestrator",
                          el::Save{});
    case SetupStatus::Saving:
      return runtime::note_text(ui_text::fixed_text(kSetupSavingText), muted, kScale);
    case SetupStatus::SaveUnknown:
      return runtime::ui::column(runtime::note_text(ui_text::fixed_text(kSetupUnknownText),
                                                    c.color(theme::ThemeSlot::warning), kScale),
                                 setup_button(c, "Retry same request", el::Retry{}))
          .spacing(4 * kScale)
          .width(element::Length::fill());
    // Loading leaves the switch for the final return, which also gives the function a result for a
    // status value outside the enum.
    case SetupStatus::Loading:
      break;
  }
  return runtime::note_text(ui_text::fixed_text(kSetupLoadingText), muted, kScale);
}

}  // namespace

runtime::AppElement orchestrator_setup_panel(const runtime::LookState& look, runtime::WindowId id,
                                             const orchestrator_setup::SetupFormState& form) {
  const FormContext c{look, id, form};
  std::vector<runtime::AppElement> blocks;
  blocks.push_back(top_block(c));
  blocks.push_back(projects_block(c));
  // Placed just above the phase block, so the reason a save is refused stands next to its button.
  // The text is looked up by code, and an unknown code gives an empty line.
  if (form.setup_error) {
    blocks.push_back(runtime::note_text(ui_text::fixed_text(setup_error_text(*form.setup_error)),
                                        c.color(theme::ThemeSlot::warning), kScale));
  }
  blocks.push_back(phase_block(c));
  runtime::AppElement body = runtime::ui::scrollable(runtime::ui::column(std::move(blocks))
                                                         .spacing(8 * kScale)
                                                         .padding(8 * kScale)
                                                         .width(element::Length::fill()))
                                 .height(element::Length::fill());
  runtime::AppElement panel =
      runtime::sidebar_panel(form.add_projects_mode ? "Add linked projects" : "Create Orchestrator",
                             setup_button(c, "Back", el::Close{}), std::move(body), look, kScale);
  // Wraps the whole panel, Back button included. submit_in_ready has no case for Focus and returns
  // None, so this message changes nothing in the form's own data.
  return runtime::ui::press_catcher(std::move(panel), c.message(el::Focus{}));
}

// The returned function captures its values by copy, so it stays valid after the drawing that made
// it is gone. Text typed into a field of an older epoch arrives with the old generation and is not
// applied.
runtime::TextMapper orchestrator_setup_field_message(OrchestratorSetupText field, runtime::WindowId window,
                                                     std::uint64_t generation) {
  return [field, window, generation](std::string text) -> runtime::AppMessage {
    // Name and Directory are unrelated types, so one arm is made a SetupElement explicitly to give
    // the conditional a common type. Just the chosen arm runs, so the text is moved once.
    orchestrator_setup::SetupElement element =
        field == OrchestratorSetupText::Name
            ? orchestrator_setup::SetupElement(orchestrator_setup::setup_element::Name{std::move(text)})
            : orchestrator_setup::setup_element::Directory{std::move(text)};
    return OrchestratorSetupEvent{std::move(element), window, generation};
  };
}

}  // namespace velbrin::orchestrator
