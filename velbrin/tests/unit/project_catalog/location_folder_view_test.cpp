// The location picker's folder step as an element tree, and the choices it sends.

#include "project_catalog/location_picker/folder_step_view.h"

#include <gtest/gtest.h>

#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"

namespace velbrin::project_catalog {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// A picker in its folder step at /src. The status keeps its default, with which the view shows the
// folder list; other states are set up by the tests themselves.
catalog_state::LocationPicker browsing(catalog_state::LocationTargetKind target,
                                       std::vector<std::string> entries, bool show_hidden = false) {
  catalog_state::LocationPicker picker{.target = target, .browsing = true, .path = "/src"};
  picker.entries = std::move(entries);
  picker.show_hidden = show_hidden;
  return picker;
}

TEST(LocationFolderView, RowsOpenTheirFullNamesBelowTheParentRow) {
  // Longer than the 58 characters a row shows, so the label is shortened while the message must
  // still carry all 70.
  const std::string long_name(70, 'x');
  const catalog_state::LocationPicker picker =
      browsing(catalog_state::LocationTargetKind::Local, {"alpha", ".git", long_name});
  const runtime::AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<runtime::AppMessage> probe(view);
  // The text node is pressed, not the row, so this also shows that a press on the label reaches
  // the row around it.
  EXPECT_EQ(probe.press(probe.find_text("Parent directory").front()), Messages{OpenFolderEntry{".."}});
  EXPECT_EQ(probe.press(probe.find_text("alpha").front()), Messages{OpenFolderEntry{"alpha"}});
  // Left out because hidden folders are off by default in the helper.
  EXPECT_TRUE(probe.find_text(".git").empty());
  EXPECT_TRUE(probe.find_text(long_name).empty());
  const std::string shown = ui_text::truncate_with_ellipsis(long_name, 58);
  // Also guards the front() on the next line.
  ASSERT_EQ(probe.find_text(shown).size(), 1u);
  EXPECT_EQ(probe.press(probe.find_text(shown).front()), Messages{OpenFolderEntry{long_name}});
  EXPECT_EQ(probe.find_text("Show hidden").size(), 1u);
  EXPECT_EQ(probe.find_text("Local path").size(), 1u);
  EXPECT_TRUE(probe.find_text("No subfolders \u2014 you can start in this folder.").empty());
}

// A list longer than the dialog scrolls, and its bar, lying over the list's right edge, covers
// no "Open" of a row.
TEST(LocationFolderView, TheScrollBarCoversNoRowsOpenLabel) {
  std::vector<std::string> entries;
  // Far more rows than fit into the height of 500 given to the probe below.
  for (int i = 0; i < 30; ++i) entries.push_back("folder" + std::to_string(i));
  const catalog_state::LocationPicker picker =
      browsing(catalog_state::LocationTargetKind::Local, std::move(entries));
  const runtime::AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<runtime::AppMessage> probe(view, {620, 500});
  const std::vector<std::uint32_t> scrollables = probe.find_role(element::Role::scrollable);
  ASSERT_EQ(scrollables.size(), 1u);
  const std::uint32_t list = scrollables.front();
  const element::Rect area = probe.rect(list);
  // The test means something just when the list overflows, so that is checked first.
  EXPECT_GT(probe.layout()[list].content.height, area.height);
  // The bar lies within the list's own area, so its left edge is the list's right edge less the
  // default bar width.
  const float bar_left = area.x + area.width - element::Scrollbar{}.width;
  const std::vector<std::uint32_t> opens = probe.find_text("Open");
  // Thirty folders and the parent row, which has an "Open" too.
  ASSERT_EQ(opens.size(), 31u);
  for (const std::uint32_t open : opens) {
    const element::Rect label = probe.rect(open);
    // A label squeezed to nothing would pass the next check without being readable.
    EXPECT_GT(label.width, 0);
    EXPECT_LE(label.x + label.width, bar_left) << label.x << " + " << label.width;
  }
}

TEST(LocationFolderView, HiddenFoldersRemoteLabelsAndAnEmptyFolder) {
  const catalog_state::LocationPicker shown =
      browsing(catalog_state::LocationTargetKind::Ssh, {".config"}, true);
  const runtime::AppElement view = location_folder_view(shown, theme::default_theme_colors());
  Probe<runtime::AppMessage> probe(view);
  EXPECT_EQ(probe.find_text(".config").size(), 1u);
  EXPECT_EQ(probe.find_text("Hide hidden").size(), 1u);
  EXPECT_EQ(probe.find_text("Remote path").size(), 1u);
  EXPECT_EQ(probe.find_text("/remote/path").size(), 1u);

  // The one entry is hidden and hidden folders are off, so the list counts as empty although
  // entries is not. The way up must still be there.
  const catalog_state::LocationPicker hidden = browsing(catalog_state::LocationTargetKind::Wsl, {".config"});
  const runtime::AppElement empty_view = location_folder_view(hidden, theme::default_theme_colors());
  Probe<runtime::AppMessage> empty(empty_view);
  EXPECT_EQ(empty.find_text("No subfolders \u2014 you can start in this folder.").size(), 1u);
  EXPECT_EQ(empty.press(empty.find_text("Parent directory").front()), Messages{OpenFolderEntry{".."}});
}

TEST(LocationFolderView, ExactlyTheChosenAgentIsMarked) {
  catalog_state::LocationPicker picker = browsing(catalog_state::LocationTargetKind::Local, {});
  picker.launch_agent = session::AgentKind::OpenCode;
  const runtime::AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<runtime::AppMessage> probe(view);
  // One check mark in the whole view, so no second agent can be marked.
  EXPECT_EQ(probe.find_text("\u2713").size(), 1u);
  // Agents travel as a number in this message; 1 is Codex, as the choices test further down
  // confirms from the receiving side.
  EXPECT_EQ(probe.press(probe.find_text("Codex").front()), Messages{SetLaunchAgent{1}});
}

TEST(LocationFolderView, TheToggleChipsFillAndOutlineByTheirSelection) {
  // Hidden folders are on, which makes "Hide hidden" a selected chip next to the selected agent.
  catalog_state::LocationPicker picker = browsing(catalog_state::LocationTargetKind::Local, {}, true);
  picker.launch_agent = session::AgentKind::Codex;
  const theme::ThemeTokens p = theme::default_theme_colors();
  const runtime::AppElement view = location_folder_view(picker, p);
  Probe<runtime::AppMessage> probe(view);
  // Both states occur among the agent chips, so a style that ignored the selection would fail on
  // one of them.
  const struct {
    const char* label;
    bool selected;
  } chips[] = {{"Codex", true}, {"OpenCode", false}, {"Hide hidden", true}};
  for (const auto& chip : chips) {
    // The text and border colours follow the selection here, while the fill is left to the style
    // function, which gets the flag itself.
    const theme::ThemeSlot text =
        chip.selected ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_secondary;
    const theme::ThemeSlot border = chip.selected ? theme::ThemeSlot::accent : theme::ThemeSlot::border;
    EXPECT_TRUE(test_support::drawn_as(
        probe, probe.find_pressable(chip.label).value(),
        widget_style::flag_fill_outline_button_style(
            p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::accent_muted),
            p.color(theme::ThemeSlot::bg_input), p.color(text), p.color(border), 1, chip.selected)))
        << chip.label;
  }
}

// Runs one update with a context of its own. The returned task is handed back and not run, so the
// tests below see just the direct change of state.
runtime::Task send(app::App& app, runtime::AppMessage message) {
  app::UpdateContext context;
  return app::app_update(app, std::move(message), context);
}

TEST(LocationPickerChoices, DistributionAgentAndHiddenFolders) {
  app::App app;
  // With no picker open both messages must be ignored, and neither may create one.
  send(app, ToggleHiddenFolders{});
  send(app, SetLaunchAgent{1});
  EXPECT_FALSE(app.location_picker);

  // "B" appears twice, so the selection shows which of two equal names is taken: index 1, the
  // first.
  app.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Wsl,
                                                      .wsl_distributions = {"A", "B", "B"}};
  send(app, SelectWslDistribution{"B"});
  EXPECT_EQ(app.location_picker->wsl_selection, 1u);
  // An unknown name clears the earlier selection instead of keeping it.
  send(app, SelectWslDistribution{"C"});
  EXPECT_FALSE(app.location_picker->wsl_selection);

  // The agent is chosen in the folder step only.
  send(app, SetLaunchAgent{1});
  // Still the default, since browsing is off.
  EXPECT_EQ(app.location_picker->launch_agent, session::AgentKind::ClaudeCode);
  app.location_picker->browsing = true;
  // The order matters. Both 0 and the unknown 9 follow a 2, so Claude Code has to be set anew each
  // time and cannot be left over from the step before.
  const std::pair<std::uint8_t, session::AgentKind> agents[] = {{1, session::AgentKind::Codex},
                                                                {2, session::AgentKind::OpenCode},
                                                                {0, session::AgentKind::ClaudeCode},
                                                                {2, session::AgentKind::OpenCode},
                                                                {9, session::AgentKind::ClaudeCode}};
  for (const auto& [byte, agent] : agents) {
    send(app, SetLaunchAgent{byte});
    EXPECT_EQ(app.location_picker->launch_agent, agent) << int(byte);
  }

  send(app, ToggleHiddenFolders{});
  EXPECT_TRUE(app.location_picker->show_hidden);
  send(app, ToggleHiddenFolders{});
  EXPECT_FALSE(app.location_picker->show_hidden);
}

TEST(LocationFolderView, ALoadingOrFailedListingReplacesTheFolderList) {
  // The entries still hold a folder, so the view has to go by the status and not by whether the
  // list is empty.
  const catalog_state::LocationPicker loading{
      .browsing = true, .entries = {"alpha"}, .status = catalog_state::PickerStatus::Loading};
  const runtime::AppElement loading_view = location_folder_view(loading, theme::default_theme_colors());
  Probe<runtime::AppMessage> loading_probe(loading_view);
  EXPECT_EQ(loading_probe.find_text("Loading folders…").size(), 1u);
  EXPECT_TRUE(loading_probe.find_text("alpha").empty());

  // As above, an old entry is present and must not show beside the failure text.
  const catalog_state::LocationPicker failed{.browsing = true,
                                             .failure = "Permission denied",
                                             .entries = {"alpha"},
                                             .status = catalog_state::PickerStatus::Failed};
  const runtime::AppElement failed_view = location_folder_view(failed, theme::default_theme_colors());
  Probe<runtime::AppMessage> failed_probe(failed_view);
  EXPECT_EQ(failed_probe.find_text("Couldn’t open this folder").size(), 1u);
  EXPECT_EQ(failed_probe.find_text("Permission denied").size(), 1u);
  EXPECT_TRUE(failed_probe.find_text("alpha").empty());
  // Retry sends the same message as submitting the sign-in fields, so there is one way to ask for
  // a listing again.
  EXPECT_EQ(failed_probe.press(failed_probe.find_text("Retry").front()), Messages{OpenTypedPath{}});
}

TEST(LocationFolderView, TheHeaderNamesWhereTheFoldersLie) {
  struct Case {
    catalog_state::LocationPicker picker;
    std::string title;
    std::string subtitle;
  };
  // The title and subtitle depend on the target: fixed words for this computer, the selected
  // distribution's name for WSL, and for SSH the alias name above user@host. The WSL and SSH rows
  // select index 0 of a list with one entry.
  const Case cases[] = {
      {browsing(catalog_state::LocationTargetKind::Local, {}), "This computer", "Local filesystem"},
      {{.target = catalog_state::LocationTargetKind::Wsl,
        .browsing = true,
        .wsl_distributions = {"Debian"},
        .wsl_selection = 0},
       "Debian",
       "WSL distribution"},
      {{.target = catalog_state::LocationTargetKind::Ssh,
        .browsing = true,
        .ssh_aliases = {{.name = "db", .host_name = "10.0.0.5", .user = "admin"}},
        .ssh_alias_selection = 0},
       "db",
       "admin@10.0.0.5"},
  };
  for (const Case& c : cases) {
    const runtime::AppElement view = location_folder_view(c.picker, theme::default_theme_colors());
    Probe<runtime::AppMessage> probe(view);
    EXPECT_EQ(probe.find_text(c.title).size(), 1u) << c.title;
    EXPECT_EQ(probe.find_text(c.subtitle).size(), 1u) << c.subtitle;
  }
}

TEST(LocationFolderView, ATypedNameThatMatchedNoFolderFiltersTheListIgnoringCase) {
  // "AL" has to match without regard to case and anywhere in a name: ".alt" has it after the dot.
  // That entry is held back at first just because it is hidden, and "beta" never matches. The
  // order of the entries is kept.
  catalog_state::LocationPicker picker =
      browsing(catalog_state::LocationTargetKind::Local, {"Alpha", "alps", "beta", ".alt"});
  picker.unmatched = "AL";
  EXPECT_EQ(visible_folder_entries(picker), (std::vector<std::string>{"Alpha", "alps"}));
  picker.show_hidden = true;
  EXPECT_EQ(visible_folder_entries(picker), (std::vector<std::string>{"Alpha", "alps", ".alt"}));

  // Nothing matches, which must read differently from a folder that has no subfolders. The parent
  // row stays, so the user can still go up.
  picker.unmatched = "zeta";
  const runtime::AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<runtime::AppMessage> probe(view);
  EXPECT_EQ(probe.find_text("No matching folders.").size(), 1u);
  EXPECT_TRUE(probe.find_text("No subfolders \u2014 you can start in this folder.").empty());
  EXPECT_EQ(probe.press(probe.find_text("Parent directory").front()), Messages{OpenFolderEntry{".."}});
}

TEST(LocationFolderView, AnSshHostAskingForCredentialsShowsTheSignInFormWithAMaskedPassword) {
  // The state after a rejected sign-in: a user name and a failure text are present, and an old
  // entry that the form must replace.
  catalog_state::LocationPicker picker{
      .target = catalog_state::LocationTargetKind::Ssh,
      .browsing = true,
      .path = "~",
      .ssh_user = "deploy",
      .failure = "Authentication failed \u2014 check the username and password",
      .entries = {"alpha"},
      .status = catalog_state::PickerStatus::AuthNeeded};
  // A password is already held, so the masking is checked on a field that has something to mask.
  picker.ssh_password.append("s3cret");
  const runtime::AppElement view = location_folder_view(picker, theme::default_theme_colors());
  Probe<runtime::AppMessage> probe(view);
  EXPECT_EQ(probe.find_text("Authentication required").size(), 1u);
  EXPECT_EQ(probe.find_text("Authentication failed \u2014 check the username and password").size(), 1u);
  EXPECT_TRUE(probe.find_text("alpha").empty());

  const std::optional<std::uint32_t> user = probe.find_id("velbrin-location-picker-ssh-user");
  const std::optional<std::uint32_t> password = probe.find_id("velbrin-location-picker-ssh-password");
  // Both ids must be found before they are dereferenced below.
  ASSERT_TRUE(user && password);
  const auto& user_input = std::get<element::TextInputProps>(probe.tree().node(*user).props);
  const auto& password_input = std::get<element::TextInputProps>(probe.tree().node(*password).props);
  EXPECT_EQ(user_input.value, "deploy");
  EXPECT_EQ(user_input.placeholder, "SSH username");
  // Just the password is masked; the user name stays readable.
  EXPECT_FALSE(user_input.secure);
  EXPECT_EQ(password_input.placeholder, "SSH password");
  EXPECT_TRUE(password_input.secure);

  // The number in the message tells the fields apart: 1 for the user name and 3 for the password.
  // Mixing them up would put a typed password into the readable field.
  EXPECT_EQ(probe.input(*user, "root"), (Messages{SshFieldChanged{"root", 1}}));
  EXPECT_EQ(probe.input(*password, "other"), (Messages{SshFieldChanged{"other", 3}}));
  // Submitting either field does the same as the button, so the user can retry from the keyboard.
  EXPECT_EQ(probe.submit(*user), Messages{OpenTypedPath{}});
  EXPECT_EQ(probe.submit(*password), Messages{OpenTypedPath{}});
  EXPECT_EQ(probe.press(probe.find_text("Retry connection").front()), Messages{OpenTypedPath{}});
}

}  // namespace
}  // namespace velbrin::project_catalog
