/*
 * Builds the folder step as a tree of elements from a picker it only reads. location_folder_view
 * stacks the place header, the agent chips, the path row and a body, which listing_body picks by
 * status: loading panel, failure, sign-in form or folder rows. What the user does leaves as
 * messages attached to the inputs and buttons, so no state changes here. Submitting the path or a
 * sign-in field and pressing either retry button send the same OpenTypedPath message.
 */
#include "project_catalog/location_picker/folder_step_view.h"

#include "project_catalog/location_picker/elements.h"

#include "icons/icon_set.h"
#include "project_catalog/field_mappers.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/location_picker/open.h"
#include "project_view/agent_kind.h"
#include "projects/text_rules.h"
#include "shared_widgets/small_builders.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"

namespace velbrin::project_catalog {
namespace {

using Palette = theme::ThemeTokens;

// Applied to a folder's name and to its link target separately, so a link row can show two texts
// of this length.
constexpr std::size_t kShownNameLength = 58;
// Read from a default Scrollbar, so the room folder_list leaves at the right follows the widget's
// own width.
constexpr float kScrollbarWidth = element::Scrollbar{}.width;
constexpr const char* kPickerSshUserField = "velbrin-location-picker-ssh-user";
constexpr const char* kPickerSshPasswordField = "velbrin-location-picker-ssh-password";

// The stroke is currentColor, which leaves the tint to the code that draws the icon: accent in the
// header, secondary text colour in the rows.
constexpr std::string_view kFolderSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" )"
    R"(stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M3.5 6.75h6l1.75 2h9.25v8.5a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z"/><path d="M3.5 9h17"/></svg>)";
// The plain folder's outline with an arrow inside, used for entries that have a link target.
constexpr std::string_view kFolderLinkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" )"
    R"(stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M3.5 6.75h6l1.75 2h9.25v8.5a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z"/>)"
    R"(<path d="M9.5 15.5c0-2 1.5-3 3.5-3h2"/><path d="m13.5 10.5 2 2-2 2"/></svg>)";
constexpr std::string_view kParentSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" )"
    R"(stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M12 19V6"/><path d="m7 11 5-5 5 5"/></svg>)";

// Copies the picker's connection fields into the form connection_picker_labels takes. A target
// that is neither WSL nor SSH counts as local.
ui_text::ConnectionPickerState connection_of(const catalog_state::LocationPicker& picker) {
  ui_text::ConnectionPickerState state;
  state.target = picker.target == catalog_state::LocationTargetKind::Wsl   ? ui_text::PickerTarget::wsl
                 : picker.target == catalog_state::LocationTargetKind::Ssh ? ui_text::PickerTarget::ssh
                                                                           : ui_text::PickerTarget::local;
  state.wsl_distributions = picker.wsl_distributions;
  state.selected_distribution = picker.wsl_selection;
  // The entries keep the order of the aliases, because the selection copied below is an index into
  // that list.
  for (const catalog_state::SshAlias& alias : picker.ssh_aliases)
    state.ssh_entries.push_back({alias.name, alias.host_name, alias.user, alias.port});
  state.selected_ssh_entry = picker.ssh_alias_selection;
  state.entering_new_connection = picker.custom_destination;
  state.new_host = picker.ssh_host;
  state.new_user = picker.ssh_user;
  state.new_port = picker.ssh_port;
  return state;
}

// Where the folders lie: this computer, the distribution or the SSH host.
runtime::AppElement header(const catalog_state::LocationPicker& picker, const Palette& p) {
  const ui_text::LabelPair where = ui_text::connection_picker_labels(connection_of(picker));
  const element::Color accent = p.color(theme::ThemeSlot::accent);
  // WSL and SSH share the server icon; the folder icon stands for this computer alone.
  runtime::AppElement icon = picker.target == catalog_state::LocationTargetKind::Local
                                 ? icons::icon<runtime::AppMessage>(kFolderSvg, accent, 16)
                                 : icons::server_icon<runtime::AppMessage>(accent, 16);
  return runtime::ui::row(std::move(icon),
                          runtime::ui::column(
                              runtime::label(where.main, 11, p.color(theme::ThemeSlot::text_primary)),
                              runtime::label(where.secondary, 10, p.color(theme::ThemeSlot::text_secondary)))
                              .spacing(1))
      .spacing(4)
      .align_y(element::Align::center);
}

// The look shared by the agent chips and the hidden-folder toggle. It attaches no message: a
// caller adds on_press to the button it gets back.
runtime::AppElement toggle_chip(runtime::AppElement content, bool selected, const Palette& p) {
  const element::Color text =
      p.color(selected ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_secondary);
  const element::Color border = p.color(selected ? theme::ThemeSlot::accent : theme::ThemeSlot::border);
  return runtime::ui::button(std::move(content))
      .padding(element::Padding::symmetric(4, 8))
      .style(widget_style::flag_fill_outline_button_style(
          p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::accent_muted),
          p.color(theme::ThemeSlot::bg_input), text, border, 1, selected));
}

// One agent as a chip with a check mark, icon and name. Pressing it sends the agent's number, also
// when the chip is already selected.
runtime::AppElement agent_chip(session::AgentKind agent, bool selected, const Palette& p) {
  const element::Color text =
      selected ? p.color(theme::ThemeSlot::text_primary) : p.color(theme::ThemeSlot::text_secondary);
  // The casts here and below carry the bare number from one enum to another, so
  // session::AgentKind, project_view::AgentKind and icons::AgentIconKind must number these agents
  // alike. Reordering one alone would give a chip the wrong name or icon.
  const auto kind = static_cast<project_view::AgentKind>(agent);
  // An unselected chip keeps a blank of the same width in place of the mark, so the chips do not
  // shift when the selection moves.
  runtime::AppElement mark = runtime::ui::container(runtime::label(selected ? "✓" : " ", 10, text))
                                 .width(12)
                                 .align_x(element::Align::center);
  runtime::AppElement content =
      runtime::ui::row(
          std::move(mark),
          icons::agent_icon<runtime::AppMessage>(static_cast<icons::AgentIconKind>(agent), text, 16),
          runtime::label(std::string(project_view::agent_display_name(kind)), 10, text))
          .spacing(2)
          .align_y(element::Align::center);
  return toggle_chip(std::move(content), selected, p)
      .on_press(SetLaunchAgent{static_cast<std::uint8_t>(agent)});
}

// The agents on offer are listed by hand, in the order of the chips; a new kind appears here only
// once it is added to this list. Each is compared with the one launch_agent, so at most one chip
// is selected.
runtime::AppElement agent_choice(const catalog_state::LocationPicker& picker, const Palette& p) {
  std::vector<runtime::AppElement> chips;
  for (const session::AgentKind agent :
       {session::AgentKind::ClaudeCode, session::AgentKind::Codex, session::AgentKind::OpenCode})
    chips.push_back(agent_chip(agent, picker.launch_agent == agent, p));
  return runtime::ui::column(
             runtime::fixed_label("Launch with", 10, p.color(theme::ThemeSlot::text_secondary)),
             runtime::ui::row(std::move(chips)).spacing(4))
      .spacing(2);
}

runtime::AppElement path_section(const catalog_state::LocationPicker& picker, const Palette& p) {
  // WSL counts as remote here: its folders take '/' paths, so it gets the same hint and caption as
  // SSH.
  const bool local = picker.target == catalog_state::LocationTargetKind::Local;
  // Each edit sends the whole text, not the change, and Enter sends OpenTypedPath without any
  // text. The path to open is therefore the one the picker already holds from the edits.
  runtime::AppElement input =
      shared_widgets::text_input_field<runtime::AppMessage>(
          ui_text::fixed_text(local ? "C:\\folder or D:/folder" : "/remote/path"), picker.path)
          .size(11)
          .padding(element::Padding::symmetric(4, 8))
          .on_input([](std::string text) { return runtime::AppMessage(PickerPathChanged{std::move(text)}); })
          .on_submit(OpenTypedPath{})
          .id(kPickerPathField);
  // The label is built before toggle_chip sees it and carries its own colour, so the colour is
  // chosen here by the same rule the chip uses.
  const element::Color toggle_text = picker.show_hidden ? p.color(theme::ThemeSlot::text_primary)
                                                        : p.color(theme::ThemeSlot::text_secondary);
  // The label names what a press will do, while the selected look shows the present state: with
  // hidden folders shown, the chip is lit and reads "Hide hidden".
  runtime::AppElement toggle =
      toggle_chip(runtime::fixed_label(picker.show_hidden ? "Hide hidden" : "Show hidden", 10, toggle_text),
                  picker.show_hidden, p)
          .on_press(ToggleHiddenFolders{});
  return runtime::ui::column(
             runtime::fixed_label(local ? "Local path" : "Remote path", 10,
                                  p.color(theme::ThemeSlot::text_secondary)),
             runtime::ui::row(std::move(input), std::move(toggle)).spacing(4).align_y(element::Align::center),
             runtime::fixed_label("Paste or type a valid folder, or choose one below.", 9,
                                  p.color(theme::ThemeSlot::text_muted)))
      .spacing(2);
}

// One pressable row. name is what the user sees and may be shortened; entry is what the message
// carries and must be the full name, or a press on a long name would ask for a folder that does
// not exist.
runtime::AppElement folder_entry_row(std::string name, std::optional<std::string> second,
                                     std::string_view svg, std::string entry, const Palette& p) {
  std::vector<runtime::AppElement> names;
  names.push_back(runtime::label(std::move(name), 11, p.color(theme::ThemeSlot::text_primary)));
  if (second) names.push_back(runtime::label(std::move(*second), 9, p.color(theme::ThemeSlot::text_muted)));
  // The name column fills the free width, which pushes "Open" to the right edge in every row
  // whatever the name's length.
  runtime::AppElement row =
      runtime::ui::row(icons::icon<runtime::AppMessage>(svg, p.color(theme::ThemeSlot::text_secondary), 17),
                       runtime::ui::column(std::move(names)).spacing(1).width(element::Length::fill()),
                       runtime::fixed_label("Open", 9, p.color(theme::ThemeSlot::text_muted)))
          .spacing(8)
          .align_y(element::Align::center);
  return runtime::ui::button(std::move(row))
      .width(element::Length::fill())
      .padding(element::Padding::symmetric(4, 8))
      .style(widget_style::ghost_button_style(p.color(theme::ThemeSlot::hover),
                                              p.color(theme::ThemeSlot::text_disabled),
                                              p.color(theme::ThemeSlot::text_primary), 4))
      .on_press(OpenFolderEntry{std::move(entry)});
}

// Rows for the folders that pass visible_folder_entries, under a parent row that is there even
// when no folder is.
runtime::AppElement folder_list(const catalog_state::LocationPicker& picker, const Palette& p) {
  std::vector<runtime::AppElement> rows;
  // ".." is the name that local_entry_path and remote_entry_path take as one level up, so this row
  // works through the same message as the others.
  rows.push_back(folder_entry_row(ui_text::fixed_text("Parent directory"), "..", kParentSvg, "..", p));
  const std::vector<std::string> entries = visible_folder_entries(picker);
  for (const std::string& entry : entries) {
    std::string name = ui_text::truncate_with_ellipsis(entry, kShownNameLength);
    // The lookup uses the full entry, since the links are keyed by it and a shortened name would
    // miss.
    const auto link = picker.entry_links.find(entry);
    if (link == picker.entry_links.end()) {
      rows.push_back(folder_entry_row(std::move(name), std::nullopt, kFolderSvg, entry, p));
      continue;
    }
    // The target is shortened apart from its arrow, so the arrow stays in front of however long a
    // path.
    std::string points_to = "→ " + ui_text::truncate_with_ellipsis(link->second, kShownNameLength);
    rows.push_back(folder_entry_row(std::move(name), std::move(points_to), kFolderLinkSvg, entry, p));
  }
  // With an unmatched typed name the list is filtered by it, so an empty list then says that
  // nothing matched, not that the folder has no subfolders.
  const std::string_view empty_text =
      picker.unmatched ? "No matching folders." : "No subfolders — you can start in this folder.";
  if (entries.empty())
    rows.push_back(
        runtime::ui::container(runtime::fixed_label(empty_text, 10, p.color(theme::ThemeSlot::text_muted)))
            .width(element::Length::fill())
            .padding(8)
            .align_x(element::Align::center));
  // The scroll bar lies over the list's right edge: the rows end short of it so "Open" stays whole.
  runtime::AppElement list = runtime::ui::container(runtime::ui::column(std::move(rows)).spacing(2))
                                 .padding(element::Padding{0, kScrollbarWidth, 0, 0});
  // The panel takes the height that is left and the rows scroll within it, so a long listing does
  // not push the path row away.
  return runtime::ui::container(runtime::ui::scrollable(std::move(list)).width(element::Length::fill()))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .padding(2)
      .style(picker_panel_style(p));
}

// The frame for a message in place of the folder list: the same panel style and fill, with the
// content centred both ways. The failure and the sign-in form use it.
runtime::AppElement listing_panel(runtime::AppElement content, const Palette& p) {
  return runtime::ui::container(std::move(content))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .padding(16)
      .align_x(element::Align::center)
      .align_y(element::Align::center)
      .style(picker_panel_style(p));
}

runtime::AppElement listing_failure(const std::string& message, const Palette& p) {
  return listing_panel(
      runtime::ui::column(
          runtime::fixed_label("Couldn’t open this folder", 11, p.color(theme::ThemeSlot::error)),
          runtime::label(message, 10, p.color(theme::ThemeSlot::text_secondary)),
          picker_dialog_button(ui_text::fixed_text("Retry"), OpenTypedPath{}, true, p))
          .spacing(4)
          .align_x(element::Align::center),
      p);
}

// One input of the sign-in form. field is the number location_field_message gets to tell the
// inputs apart; the form passes 1 for the user name and 3 for the password, so these must stay in
// step with what that function expects.
runtime::AppElement sign_in_field(std::string_view placeholder, std::string value, std::uint8_t field) {
  return shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text(placeholder),
                                                               std::move(value))
      .size(11)
      .padding(element::Padding::symmetric(4, 8))
      .on_input(location_field_message(field))
      .on_submit(OpenTypedPath{});
}

// The server wants a user name and password; both go only into this picker's listings.
runtime::AppElement sign_in_form(const catalog_state::LocationPicker& picker, const Palette& p) {
  // Only the password input is made secure; the user name stays an ordinary input.
  runtime::AppElement password =
      sign_in_field("SSH password", std::string(picker.ssh_password.view()), 3).secure();
  // The failure text explains why the form is shown: apply_picker_listing sets one text for a
  // sign-in that is missing and another for one that was refused.
  return listing_panel(
      runtime::ui::column(
          runtime::fixed_label("Authentication required", 11, p.color(theme::ThemeSlot::text_primary)),
          runtime::label(picker.failure.value_or(""), 10, p.color(theme::ThemeSlot::text_secondary)),
          sign_in_field("SSH username", picker.ssh_user, 1).id(kPickerSshUserField),
          std::move(password).id(kPickerSshPasswordField),
          runtime::fixed_label(
              "Leave username blank to use the local username. The password is used for this "
              "connection only and is never saved.",
              9, p.color(theme::ThemeSlot::text_muted)),
          picker_dialog_button(ui_text::fixed_text("Retry connection"), OpenTypedPath{}, true, p))
          .width(360)
          .spacing(4),
      p);
}

// The folders of the last listing, or where the listing in flight or the failed one stands.
runtime::AppElement listing_body(const catalog_state::LocationPicker& picker, const Palette& p) {
  // The status is tested before the entries are used, because await_listing leaves the old entries
  // in place. Without this test the folders of the former path would show as those of the one
  // being loaded.
  if (picker.status == catalog_state::PickerStatus::Loading)
    return picker_loading_panel("Loading folders…", p);
  if (picker.status == catalog_state::PickerStatus::Failed)
    return listing_failure(picker.failure.value_or(""), p);
  if (picker.status == catalog_state::PickerStatus::AuthNeeded) return sign_in_form(picker, p);
  return folder_list(picker, p);
}

}  // namespace

// Keeps the order of the listing. Both tests apply to each entry, so a hidden folder that matches
// the typed name still stays out while hidden ones are off.
std::vector<std::string> visible_folder_entries(const catalog_state::LocationPicker& picker) {
  std::vector<std::string> shown;
  // Lowercased once ahead of the loop. Without an unmatched name there is no filter at all.
  const std::optional<std::string> filter =
      picker.unmatched ? std::optional(projects::lowercase(*picker.unmatched)) : std::nullopt;
  for (const std::string& entry : picker.entries) {
    if (!picker.show_hidden && entry.starts_with('.')) continue;
    // The name may hold the filter anywhere, not just at its start: "Src" keeps "src" and "my-SRC"
    // and drops "docs".
    if (filter && projects::lowercase(entry).find(*filter) == std::string::npos) continue;
    shown.push_back(entry);
  }
  return shown;
}

runtime::AppElement location_folder_view(const catalog_state::LocationPicker& picker,
                                         const theme::ThemeTokens& palette) {
  // The body comes last and fills the height that the three parts above it leave.
  return runtime::ui::column(header(picker, palette), agent_choice(picker, palette),
                             path_section(picker, palette), listing_body(picker, palette))
      .spacing(8)
      .height(element::Length::fill());
}

}  // namespace velbrin::project_catalog
