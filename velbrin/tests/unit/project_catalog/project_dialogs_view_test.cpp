// The SSH host editor, the project editor and the add-project target chooser as element trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "../../support/button_messages.h"
#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "app/dialog_layers.h"
#include "app/message_families.h"
#include "element/probe.h"
#include "project_catalog/add_project_chooser_view.h"
#include "project_catalog/project_editor_view.h"
#include "project_catalog/ssh_host_editor_view.h"
#include "runtime/dialog_buttons.h"
#include "shared_widgets/small_builders.h"
#include "widget_style/button_styles.h"

namespace velbrin::project_catalog {
namespace {

namespace target = projects::catalog_target;
namespace browse = projects::folder_browse;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// Keeps the drawn roots of a test alive next to the probes that read them. A std::deque leaves
// existing elements in place on push_back, so a probe built on an earlier root can still be used
// after a later view is shown, as the test comparing two layouts does. A std::vector could move
// them on growth.
struct Shown {
  std::deque<runtime::AppElement> roots;
  // An empty view records a failure and is replaced by an empty space, so the test goes on to its
  // other checks instead of dereferencing an empty optional.
  Probe<runtime::AppMessage> show(std::optional<runtime::AppElement> view) {
    EXPECT_TRUE(view);
    roots.push_back(view ? std::move(*view) : runtime::ui::space());
    // The same area is used for all probes, so rectangles taken from two of them can be compared
    // directly.
    return Probe<runtime::AppMessage>(roots.back(), {1000, 900});
  }
};

// One match is enough here. Tests that care about duplicates or about position call find_text
// themselves.
bool shows(const Probe<runtime::AppMessage>& probe, std::string_view text) {
  return !probe.find_text(text).empty();
}

// Finds an input by its placeholder, also when the field already holds a value: a form named "Box"
// is still found by "Display name". The result is empty when no input matches.
std::optional<std::uint32_t> input_showing(const Probe<runtime::AppMessage>& probe,
                                           std::string_view placeholder) {
  // The same words may stand on a node that is not an input, such as a caption, so the role
  // decides which match is taken.
  for (std::uint32_t i : probe.find_text(placeholder))
    if (probe.tree().node(i).role == element::Role::text_input) return i;
  return std::nullopt;
}

// A form that passes the editor's rules: the port stays empty because it is optional. With an
// existing id the editor says "Edit SSH host" and offers Delete; without one it says "Add SSH
// host".
projects::SshHostForm manual_host(bool existing) {
  projects::SshHostForm form;
  if (existing) form.existing_id = "h1";
  form.manual = true;
  form.name = "Box";
  form.hostname = "box.example";
  form.user = "dev";
  return form;
}

// Compares the whole list of enabled buttons in order, so a button too many fails as surely as a
// missing one. A running test takes away Test but leaves Save, and a running save takes away Save
// but leaves Test.
TEST(SshHostEditorView, ButtonsFollowTheFormAndItsRunningWork) {
  const runtime::AppMessage cancel = CloseSshHostForm{};
  const runtime::AppMessage alias_mode = SetSshHostFormMode{false};
  const runtime::AppMessage manual_mode = SetSshHostFormMode{true};
  struct Case {
    projects::SshHostForm form;
    std::string title;
    Messages buttons;  // of the enabled buttons
  };
  // A default form is in alias mode with neither a name nor an alias chosen, so Test and Save are
  // both unavailable and three messages remain: the two modes and Cancel.
  projects::SshHostForm no_alias;
  projects::SshHostForm testing = manual_host(false);
  testing.testing = true;
  projects::SshHostForm saving = manual_host(true);
  saving.saving = true;
  const std::vector<Case> cases = {
      {no_alias, "Add SSH host", {alias_mode, manual_mode, cancel}},
      {manual_host(false), "Add SSH host", {alias_mode, manual_mode, TestSshHost{}, cancel, SaveSshHost{}}},
      {testing, "Add SSH host", {alias_mode, manual_mode, cancel, SaveSshHost{}}},
      {saving, "Edit SSH host", {alias_mode, manual_mode, AskDeleteSshHost{}, TestSshHost{}, cancel}},
  };
  for (const Case& c : cases) {
    app::App app;
    // The second member is the project count quoted by the delete question. With nullopt the
    // question is not asked, which is why ConfirmDeleteSshHost is absent from the expected
    // buttons, even for the existing host.
    app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{c.form, std::nullopt, {}};
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.show(ssh_host_editor_view(app, app));
    EXPECT_TRUE(shows(probe, c.title));
    EXPECT_EQ(test_support::button_messages(probe), c.buttons) << c.title;
    // Comparing with the flag checks both directions: the progress text appears while the work
    // runs and is gone when it does not.
    EXPECT_EQ(shows(probe, "Testing..."), c.form.testing);
    EXPECT_EQ(shows(probe, "Saving..."), c.form.saving);
    // The two modes exclude each other's field, so a form shows either the hostname or the alias
    // caption.
    EXPECT_EQ(shows(probe, "Hostname"), c.form.manual);
    EXPECT_EQ(shows(probe, "SSH config alias"), !c.form.manual);
  }
}

// Fills the status, the error and the delete question at once, the case in which their order on
// screen matters.
TEST(SshHostEditorView, StatusErrorAndTheDeleteQuestionStackInOrder) {
  app::App app;
  projects::SshHostForm form = manual_host(true);
  form.status = "Connected";
  form.error = "projects.toml changed on disk; reload before saving";
  // The 0 is a real count, not an absent one: it opens the question, which then reads "its 0
  // configured project(s)". Leaving the member empty would show no question at all.
  app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{form, 0, {}};
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.show(ssh_host_editor_view(app, app));
  const std::uint32_t status = probe.find_text("Connected").front();
  const std::uint32_t error = probe.find_text(*form.error).front();
  const std::uint32_t question = probe.find_text("Delete this host and its 0 configured project(s)?").front();
  // Smaller y is higher up, so these two comparisons together give status, then error, then
  // question.
  EXPECT_LT(probe.rect(status).y, probe.rect(error).y);
  EXPECT_LT(probe.rect(error).y, probe.rect(question).y);
  const std::optional<std::uint32_t> confirm = probe.find_pressable("Confirm delete");
  // Stops here when the button is missing, since the next line dereferences the optional.
  ASSERT_TRUE(confirm);
  EXPECT_EQ(probe.press(*confirm), Messages{ConfirmDeleteSshHost{}});
  const std::optional<std::uint32_t> port = input_showing(probe, "Port (optional)");
  ASSERT_TRUE(port);
  // The number in the message tells the update which field was typed in: 3 is the port here, and 0
  // is the display name in the focus test below. The port travels as text, so an invalid one can
  // be kept and explained.
  EXPECT_EQ(probe.input(*port, "2222"), (Messages{SshHostFieldChanged{"2222", 3}}));
}

// The node must be a text node; std::get throws std::bad_variant_access for other props.
std::optional<element::Color> colour_of(const Probe<runtime::AppMessage>& probe, std::uint32_t text) {
  return std::get<element::TextProps>(probe.tree().node(text).props).color;
}

// Each rule the form breaks is said between its field's input and the next caption, muted for a
// field left empty and in the error colour for one holding what cannot work.
TEST(SshHostEditorView, EachFieldSaysWhySaveAndTestAreUnavailable) {
  // One expected line of explanation, with the input it belongs to and the theme colour it must
  // have.
  struct Reason {
    std::string input;  // placeholder of the input it sits under ("" for the alias list)
    std::string text;
    theme::ThemeSlot tone;
  };
  struct Case {
    const char* name;
    projects::SshHostForm form;
    std::vector<Reason> reasons;
  };
  projects::SshHostForm fresh;
  projects::SshHostForm option_host = manual_host(false);
  // SSH command lines read an argument that begins with '-' as an option, so such a hostname is
  // refused with the error colour instead of being treated as merely unfinished.
  option_host.hostname = "-oProxyCommand=evil";
  // 70000 is a well-formed number but lies above 65535, the highest TCP port, so it is the range
  // and not the format that fails.
  option_host.port = "70000";
  projects::SshHostForm no_user = manual_host(false);
  // A single space counts as empty. The reason therefore has the muted tone of a missing value,
  // and it stands under User although its text names the hostname too.
  no_user.user = " ";
  projects::SshHostForm option_user = manual_host(false);
  option_user.user = "-lroot";
  const std::vector<Case> cases = {
      {"a new host",
       fresh,
       {{"Display name", "Display name is required", theme::ThemeSlot::text_muted},
        {"", "Select an SSH config alias", theme::ThemeSlot::text_muted}}},
      {"an option for a host and a port out of range",
       option_host,
       {{"Hostname", "Host cannot begin with '-'", theme::ThemeSlot::error},
        {"Port (optional)", "Port must be between 1 and 65535", theme::ThemeSlot::error}}},
      {"no user", no_user, {{"User", "Hostname and user are required", theme::ThemeSlot::text_muted}}},
      {"an option for a user",
       option_user,
       {{"User", "Username cannot begin with '-'", theme::ThemeSlot::error}}},
      {"a valid host", manual_host(false), {}},
  };
  // All the texts the cases can produce, used to notice a reason that a case does not expect. A
  // new rule in the editor needs its text added here, or its unexpected appearance goes uncounted.
  const std::vector<std::string> every_reason = {
      "Display name is required",       "Select an SSH config alias",       "Host cannot begin with '-'",
      "Hostname and user are required", "Port must be between 1 and 65535", "Username cannot begin with '-'"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App app;
    app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{c.form, std::nullopt, {}};
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.show(ssh_host_editor_view(app, app));
    // Adds up the matches for all known reasons. For the new host the sum must be 2, for the valid
    // host 0. Together with the check below that each expected text occurs once, this leaves no
    // room for a known reason in the wrong case.
    std::size_t told = 0;
    for (const std::string& text : every_reason) told += probe.find_text(text).size();
    EXPECT_EQ(told, c.reasons.size());
    for (const Reason& reason : c.reasons) {
      SCOPED_TRACE(reason.text);
      const std::vector<std::uint32_t> found = probe.find_text(reason.text);
      // Has to be an ASSERT, because front() on an empty vector is undefined.
      ASSERT_EQ(found.size(), 1u);
      // The expected colour is looked up in the same app's theme, so the test follows the slot and
      // not a fixed colour value.
      EXPECT_EQ(colour_of(probe, found.front()), app.theme.color(reason.tone));
      // The alias list is a pick list and not a text input, so it is found by role; the others are
      // found by placeholder.
      const std::optional<std::uint32_t> above = reason.input.empty()
                                                     ? probe.find_role(element::Role::pick_list).front()
                                                     : input_showing(probe, reason.input);
      ASSERT_TRUE(above);
      const element::Rect field = probe.rect(*above);
      const element::Rect line = probe.rect(found.front());
      // The reason must start at or below the bottom edge of its field and less than 12 further
      // down. For a field at y 100 with height 30, a start from 130 up to but not including 142
      // passes. The upper limit is what ties the text to this field and not to a later one.
      EXPECT_GE(line.y, field.y + field.height);
      EXPECT_LT(line.y, field.y + field.height + 12) << "the reason is not right under its field";
    }
    // Save and Test stay unavailable exactly while a reason is told.
    const Messages buttons = test_support::button_messages(probe);
    // The message is wrapped in AppMessage so that it can be compared with the list's elements. A
    // count of exactly 1 also rules out a second button that sends the same message.
    EXPECT_EQ(std::ranges::count(buttons, runtime::AppMessage(SaveSshHost{})), c.reasons.empty() ? 1 : 0);
    EXPECT_EQ(std::ranges::count(buttons, runtime::AppMessage(TestSshHost{})), c.reasons.empty() ? 1 : 0);
  }
}

// Focusing by id works only if the id sits on the input itself, so the node found by id must be
// the node found by placeholder, and typing into it must change field 0.
TEST(SshHostEditorView, TheNameFieldCarriesTheIdTheOpeningFocuses) {
  app::App app;
  app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{manual_host(true), std::nullopt, {}};
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.show(ssh_host_editor_view(app, app));
  const std::optional<std::uint32_t> name = probe.find_id(kSshHostNameInputId);
  ASSERT_TRUE(name);
  // Both sides are optionals of node indexes. The assertion above has already ruled out that they
  // are equal because both are empty.
  EXPECT_EQ(name, input_showing(probe, "Display name"));
  EXPECT_EQ(probe.input(*name, "Build"), (Messages{SshHostFieldChanged{"Build", 0}}));
}

// A filled-in project on an SSH host, valid as it stands. The label is given directly, so the view
// can be tested without a host "h1" in the app's catalog.
projects::ProjectForm project_form(bool editing, projects::FolderBrowseState browse_state) {
  projects::ProjectForm form;
  form.target = target::Ssh{"h1"};
  form.target_label = "SSH · Box";
  form.is_edit = editing;
  form.name = "site";
  form.directory = "/srv/site";
  form.browse = std::move(browse_state);
  return form;
}

// Goes through the four browse states. Loading replaces the Browse button's text, and a failed
// listing must not look like an empty folder: "No subfolders" belongs to a listing that arrived
// with no entries. Up stays available after a failure, so the user can leave a path that does not
// exist.
TEST(ProjectEditorView, TheFolderBrowserShowsWhatTheListingSaid) {
  struct Case {
    // The 3 in the states below is the id of the listing request. The view's texts do not depend
    // on it.
    projects::FolderBrowseState browse;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const std::vector<Case> cases = {
      {browse::Idle{}, {"Browse\u2026"}, {"Up", "No subfolders"}},
      {browse::Loading{3}, {"Loading\u2026"}, {"Up", "Browse\u2026"}},
      {browse::Loaded{3, {}}, {"Up", "Choose this directory or open a subfolder", "No subfolders"}, {}},
      {browse::Loaded{3, {"api", "web"}}, {"\u25b8 api", "\u25b8 web"}, {"No subfolders"}},
      {browse::Failed{3, "Path not found"}, {"Up", "Path not found"}, {"No subfolders"}},
  };
  for (const Case& c : cases) {
    app::App app;
    app.project_dialogs.project_editor = project_form(false, c.browse);
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.show(project_editor_view(app, app));
    // The location line repeats the form's target_label as it is, whatever the browse state.
    EXPECT_TRUE(shows(probe, "Location: SSH · Box"));
    for (const std::string& text : c.shown) EXPECT_TRUE(shows(probe, text)) << text;
    for (const std::string& text : c.hidden) EXPECT_FALSE(shows(probe, text)) << text;
  }

  app::App app;
  app.project_dialogs.project_editor = project_form(false, browse::Loaded{3, {"api"}});
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.show(project_editor_view(app, app));
  EXPECT_EQ(probe.press(*probe.find_pressable("\u25b8 api")), Messages{OpenProjectSubfolder{"api"}});
  EXPECT_EQ(probe.press(*probe.find_pressable("Up")), Messages{ProjectFolderUp{}});
}

// Save disappears from the enabled buttons for a blank name or a running save, while Browse and
// Cancel stay. Remove is offered when editing, and asking the question adds the confirming button
// in front of it without taking Remove or Save away.
TEST(ProjectEditorView, SaveNeedsANameADirectoryAndNoSaveRunning) {
  const runtime::AppMessage cancel = CloseProjectEditor{};
  struct Case {
    bool editing;
    std::string name;
    bool saving;
    bool remove_question;
    Messages buttons;
  };
  const std::vector<Case> cases = {
      {false, "site", false, false, {BrowseProjectFolder{}, cancel, SaveProject{}}},
      {false, "  ", false, false, {BrowseProjectFolder{}, cancel}},
      {true, "site", true, false, {BrowseProjectFolder{}, AskRemoveProject{}, cancel}},
      {true,
       "site",
       false,
       true,
       {BrowseProjectFolder{}, ConfirmRemoveProject{}, AskRemoveProject{}, cancel, SaveProject{}}},
  };
  for (const Case& c : cases) {
    app::App app;
    projects::ProjectForm form = project_form(c.editing, browse::Idle{});
    // The second case passes two spaces, which is not an empty string, to show that a name of
    // blanks does not count as a name.
    form.name = c.name;
    form.saving = c.saving;
    form.confirm_remove = c.remove_question;
    app.project_dialogs.project_editor = form;
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.show(project_editor_view(app, app));
    EXPECT_TRUE(shows(probe, c.editing ? "Edit project" : "Add project"));
    // The question depends on confirm_remove alone. The case that is editing and saving has it
    // unset and must not show the text.
    EXPECT_EQ(shows(probe, "Remove this configured project? Running sessions stay open."), c.remove_question);
    EXPECT_EQ(test_support::button_messages(probe), c.buttons) << c.name;
  }
}

// Both fields are checked independently, so two reasons can stand at once. The directory " " in
// the first case shows that blanks count as empty here too.
TEST(ProjectEditorView, AnEmptyNameOrDirectorySaysSoUnderItsField) {
  struct Case {
    std::string name, directory;
    std::vector<std::pair<std::string, std::string>> reasons;  // input placeholder, text
  };
  const std::vector<Case> cases = {
      {"",
       " ",
       {{"Project name", "Project name is required"},
        {"Project directory", "Project directory is required"}}},
      {"site", "", {{"Project directory", "Project directory is required"}}},
      {"site", "/srv/site", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "|" + c.directory);
    app::App app;
    projects::ProjectForm form = project_form(false, browse::Idle{});
    form.name = c.name;
    form.directory = c.directory;
    app.project_dialogs.project_editor = form;
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.show(project_editor_view(app, app));
    // Counts the matches for both texts before looking at positions, so the last case, with its
    // empty list of reasons, still checks that nothing is said.
    EXPECT_EQ(probe.find_text("Project name is required").size() +
                  probe.find_text("Project directory is required").size(),
              c.reasons.size());
    for (const auto& [input, text] : c.reasons) {
      const std::vector<std::uint32_t> found = probe.find_text(text);
      ASSERT_EQ(found.size(), 1u) << text;
      // Both reasons are about a field left empty, so the muted tone applies and not the error
      // colour.
      EXPECT_EQ(colour_of(probe, found.front()), app.theme.color(theme::ThemeSlot::text_muted));
      const element::Rect field = probe.rect(*input_showing(probe, input));
      // The same window as for the host editor: at or below the field's bottom edge, and less than
      // 12 beneath it.
      EXPECT_GE(probe.rect(found.front()).y, field.y + field.height) << text;
      EXPECT_LT(probe.rect(found.front()).y, field.y + field.height + 12) << text;
    }
  }
  // The form is opened for editing here, so the id that receives the keyboard is checked on a
  // filled name field as well.
  app::App app;
  app.project_dialogs.project_editor = project_form(true, browse::Idle{});
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.show(project_editor_view(app, app));
  EXPECT_EQ(probe.find_id(kProjectNameInputId), input_showing(probe, "Project name"));
}

// The fields write in the interface's own text size and face, as the dialog's other texts do.
TEST(ProjectDialogFields, EveryFieldAndButtonOfBothEditorsUsesTheInterfaceText) {
  // One app can hold both dialogs because the two views read different members. A second app is
  // needed for the manual mode, since an app has one host editor and the two modes draw different
  // fields.
  app::App app;
  app.project_dialogs.ssh_host_editor =
      catalog_state::SshHostEditor{projects::SshHostForm{}, std::nullopt, {}};
  app.project_dialogs.project_editor = project_form(false, browse::Idle{});
  projects::SshHostForm manual = manual_host(false);
  app::App manual_app;
  manual_app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{manual, std::nullopt, {}};
  Shown shown;
  // Collects the fonts of text inputs, pick lists and button labels and holds them all to one
  // standard. A button whose following node is not a text, for example one with an icon first, is
  // passed over.
  const auto expect_interface_text = [](const Probe<runtime::AppMessage>& probe) {
    std::vector<element::TextFont> fonts;
    for (std::uint32_t i : probe.find_role(element::Role::text_input))
      fonts.push_back(std::get<element::TextInputProps>(probe.tree().node(i).props).font);
    for (std::uint32_t i : probe.find_role(element::Role::pick_list))
      fonts.push_back(std::get<element::PickListProps>(probe.tree().node(i).props).font);
    // A button's label is its first child: at the fields' size, not the toolkit's larger default.
    for (std::uint32_t i : probe.find_role(element::Role::button))
      if (const auto* label = std::get_if<element::TextProps>(&probe.tree().node(i + 1).props))
        fonts.push_back(label->font);
    // Guards against an empty run: if the roles stopped matching, the loop below would check
    // nothing and still pass.
    EXPECT_GE(fonts.size(), 5u);
    for (const element::TextFont& font : fonts) {
      EXPECT_EQ(font.size, shared_widgets::kFormFieldTextSize);
      // An empty family with monospace off means the field has no face of its own and uses the
      // interface's.
      EXPECT_TRUE(font.family.empty());
      EXPECT_FALSE(font.monospace);
    }
  };
  expect_interface_text(shown.show(ssh_host_editor_view(app, app)));
  expect_interface_text(shown.show(ssh_host_editor_view(manual_app, manual_app)));
  expect_interface_text(shown.show(project_editor_view(app, app)));
}

// Takes one app through three stages: discovery running, discovery finished with nothing found,
// and one distribution plus one host. The local computer can be chosen in all three, so it does
// not wait for the discovery.
TEST(AddProjectChooserView, ListsThisComputerTheDistributionsAndTheHosts) {
  app::App app;
  // emplace() opens the chooser with an empty list of distributions. Whether that list is still
  // being filled is a separate flag, since an empty list alone cannot tell "searching" from "none
  // found".
  app.project_dialogs.add_project_chooser.emplace();
  app.project_dialogs.add_project_chooser_loading = true;
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.show(add_project_chooser_view(app, app));
  EXPECT_TRUE(shows(probe, "Discovering distributions\u2026"));
  EXPECT_TRUE(shows(probe, "Add an SSH host from the Projects header first"));
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{CloseAddProjectChooser{}, ChooseNewProjectTarget{target::Local{}}}));

  app.project_dialogs.add_project_chooser_loading = false;
  // The earlier root stays in Shown, so assigning the new probe over the old one leaves nothing
  // dangling.
  probe = shown.show(add_project_chooser_view(app, app));
  EXPECT_TRUE(shows(probe, "No WSL distributions found"));
  // The letter badge is a small square beside the title, which takes the rest of the row.
  const auto badge = probe.rect(probe.find_text("L").at(0));
  // Title, badge and row are measured in the second stage, where "Local" is the one target listed.
  const auto title = probe.rect(probe.find_text("Local").at(0));
  const auto row = probe.rect(*probe.find_pressable("Local"));
  // If badge and title shared the row's width evenly, the title would start about halfway along
  // it. A start less than 48 from the row's edge shows that the badge takes just the room it
  // needs.
  EXPECT_LT(title.x - row.x, 48) << "the title starts " << title.x - row.x << " into its row";
  EXPECT_LT(badge.width, 24);

  app.project_dialogs.add_project_chooser = std::vector<std::string>{"Ubuntu"};
  app.project_catalog.ssh_hosts = {{"h1", "Box", projects::connection::Direct{"box.example", "dev", 2222}}};
  probe = shown.show(add_project_chooser_view(app, app));
  EXPECT_TRUE(shows(probe, "dev@box.example:2222"));
  // The order is Close, this computer, distributions, hosts. The SSH target carries the host's id
  // "h1" and not its display name "Box".
  EXPECT_EQ(
      test_support::button_messages(probe),
      (Messages{CloseAddProjectChooser{}, ChooseNewProjectTarget{target::Local{}},
                ChooseNewProjectTarget{target::Wsl{"Ubuntu"}}, ChooseNewProjectTarget{target::Ssh{"h1"}}}));
}

// Compares the cross with a button style whose fill at rest is transparent and whose hover and
// pressed fills come from the theme.
TEST(AddProjectChooserView, TheCloseCrossFillsOnlyUnderThePointer) {
  app::App app;
  app.project_dialogs.add_project_chooser.emplace();
  Shown shown;
  Probe<runtime::AppMessage> probe = shown.show(add_project_chooser_view(app, app));
  // value() throws when the id is missing, so the test fails at this point instead of using an
  // invalid node.
  const std::uint32_t close = probe.find_id("velbrin-add-project-close").value();
  EXPECT_TRUE(test_support::drawn_as(
      probe, close,
      widget_style::three_fill_button_style(app.theme.color(theme::ThemeSlot::hover),
                                            app.theme.color(theme::ThemeSlot::pressed), element::kTransparent,
                                            app.theme.color(theme::ThemeSlot::text_secondary), 1)));
  EXPECT_EQ(probe.press(close), Messages{CloseAddProjectChooser{}});
}

// The dialogs belong to the app's state and not to a window, so an arbitrary window id must get
// all three layers. Default contents are enough, because an open dialog is one whose optional
// holds a value. The state is set by hand, since opening the project editor through the update
// closes the other two.
TEST(ProjectDialogLayers, EachOpenDialogIsALayerOfEveryWindow) {
  app::App app;
  app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{};
  app.project_dialogs.add_project_chooser.emplace();
  app.project_dialogs.project_editor.emplace();
  EXPECT_EQ(
      app::open_dialog_layers(app, runtime::WindowId{7}),
      (std::vector<app::DialogLayer>{app::DialogLayer::SshHostEditor, app::DialogLayer::AddProjectChooser,
                                     app::DialogLayer::ProjectEditor}));
}

// Enter in any field of either editor does what Save does: the editor saves a valid form and says
// why it cannot save another; while a save runs Enter does nothing.
TEST(ProjectDialogFields, EnterInAnyFieldOfBothEditorsSaves) {
  // Left at its defaults, so it has no name and no alias. Its Save button is unavailable, yet
  // Enter must still send SaveSshHost.
  projects::SshHostForm alias_mode;
  projects::SshHostForm saving_host = manual_host(false);
  saving_host.saving = true;
  projects::ProjectForm saving_project = project_form(false, browse::Idle{});
  saving_project.saving = true;
  struct Case {
    const char* name;
    std::function<void(app::App&)> open;
    std::function<std::optional<runtime::AppElement>(const app::App&)> view;
    // The number of text inputs expected. A manual host has 4: name, hostname, user and port. A
    // host from the SSH config has 2, because its alias is chosen from a pick list, which does not
    // count here.
    std::size_t fields;
    Messages enter;
  };
  // Returns a function that opens the editor on its own copy of the form. The copy is needed
  // because the parameter is gone by the time a case runs; a capture by reference would dangle.
  const auto host = [](projects::SshHostForm form) {
    return [form](app::App& a) {
      a.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{form, std::nullopt, {}};
    };
  };
  const auto project = [](projects::ProjectForm form) {
    return [form](app::App& a) { a.project_dialogs.project_editor = form; };
  };
  // Wraps the two views in one signature, so the loop can treat both editors alike.
  const auto host_view = [](const app::App& a) { return ssh_host_editor_view(a, a); };
  const auto project_view = [](const app::App& a) { return project_editor_view(a, a); };
  const std::vector<Case> cases = {
      {"a manual host", host(manual_host(false)), host_view, 4, {SaveSshHost{}}},
      {"a host from the SSH config, not valid yet", host(alias_mode), host_view, 2, {SaveSshHost{}}},
      {"a host being saved", host(saving_host), host_view, 4, {}},
      {"a project", project(project_form(false, browse::Idle{})), project_view, 2, {SaveProject{}}},
      {"a project being saved", project(saving_project), project_view, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App app;
    c.open(app);
    Shown shown;
    Probe<runtime::AppMessage> probe = shown.show(c.view(app));
    const std::vector<std::uint32_t> inputs = probe.find_role(element::Role::text_input);
    // Without this count, a view that lost its inputs would pass, as the loop below would have
    // nothing to submit.
    EXPECT_EQ(inputs.size(), c.fields);
    // For a running save the expected list is empty, so Enter must send no message at all and
    // cannot start a second save.
    for (const std::uint32_t input : inputs) EXPECT_EQ(probe.submit(input), c.enter);
  }
}

// A reason under a field or an error over the buttons that comes or goes as the user types moves
// neither the card (centred in the window) nor any of its fields and buttons.
TEST(ProjectDialogFields, AReasonOrAnErrorThatComesOrGoesMovesNothing) {
  // The two host forms differ in three ways at once: a missing name and a bad port each bring a
  // reason under their field, and the error adds a line over the buttons.
  projects::SshHostForm named = manual_host(false);
  projects::SshHostForm unnamed = named;
  unnamed.name = "";
  unnamed.port = "70000";
  unnamed.error = "Display name is required";
  projects::ProjectForm valid = project_form(false, browse::Idle{});
  projects::ProjectForm empty = valid;
  // Clearing both values brings up both of the project editor's reasons together with an error.
  empty.name = "";
  empty.directory = "";
  empty.error = "Project name is required";
  struct Case {
    const char* name;
    // The functions below capture the forms by reference, which holds because forms and cases live
    // until the end of this test.
    std::function<void(app::App&, bool)> open;  // with the reasons, or without
    std::function<std::optional<runtime::AppElement>(const app::App&)> view;
    const char* card;
  };
  const std::vector<Case> cases = {
      {"SSH host editor",
       [&](app::App& a, bool reasons) {
         a.project_dialogs.ssh_host_editor =
             catalog_state::SshHostEditor{reasons ? unnamed : named, std::nullopt, {}};
       },
       [](const app::App& a) { return ssh_host_editor_view(a, a); }, "velbrin-ssh-host-editor"},
      {"project editor",
       [&](app::App& a, bool reasons) { a.project_dialogs.project_editor = reasons ? empty : valid; },
       [](const app::App& a) { return project_editor_view(a, a); }, "velbrin-project-editor"},
  };
  // Lists the rectangle of the card first, then those of the inputs and the buttons. Comparing two
  // such lists compares their lengths too, so a button that vanished would also fail. Buttons are
  // found by role, which includes Save while it is unavailable.
  const auto places = [](const Probe<runtime::AppMessage>& probe, const char* card) {
    // The card is needed as well as its contents: a centred card that grew by 20 would move its
    // top up by 10 and shift everything inside it.
    std::vector<element::Rect> rects{probe.rect(probe.find_id(card).value())};
    for (const element::Role role : {element::Role::text_input, element::Role::button})
      for (const std::uint32_t node : probe.find_role(role)) rects.push_back(probe.rect(node));
    return rects;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App quiet, told;
    c.open(quiet, false);
    c.open(told, true);
    Shown shown;
    // This probe is still read after the next view is shown, which relies on Shown keeping the
    // earlier root in place.
    const Probe<runtime::AppMessage> without = shown.show(c.view(quiet));
    const Probe<runtime::AppMessage> with = shown.show(c.view(told));
    // Positions and sizes must be equal exactly, with no tolerance, as even a small jump while
    // typing is what the test is about.
    EXPECT_EQ(places(without, c.card), places(with, c.card));
  }
}

// Only Save is filled; Cancel and the other actions are secondary, and of the two modes the chosen
// one is filled.
TEST(ProjectDialogFields, OnlyTheSaveButtonAndTheChosenModeAreFilled) {
  // An existing host and a project being edited are used because Delete and Remove do not appear
  // for new ones.
  app::App app;
  app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{manual_host(true), std::nullopt, {}};
  app.project_dialogs.project_editor = project_form(true, browse::Idle{});
  Shown shown;
  const element::ButtonStyleFn primary = runtime::primary_button_style(app.theme);
  const element::ButtonStyleFn secondary = runtime::secondary_button_style(app.theme);
  const Probe<runtime::AppMessage> host = shown.show(ssh_host_editor_view(app, app));
  // "SSH config" is the mode not chosen here, so it is drawn like Cancel. The chosen mode has a
  // dot in its label, and it must be looked up with that dot.
  for (const char* label : {"Cancel", "Delete", "Test connection", "SSH config"})
    EXPECT_TRUE(test_support::drawn_as(host, host.find_pressable(label).value(), secondary)) << label;
  for (const char* label : {"Save", "\u25CF Manual"})
    EXPECT_TRUE(test_support::drawn_as(host, host.find_pressable(label).value(), primary)) << label;
  const Probe<runtime::AppMessage> project = shown.show(project_editor_view(app, app));
  for (const char* label : {"Cancel", "Remove", "Browse\u2026"})
    EXPECT_TRUE(test_support::drawn_as(project, project.find_pressable(label).value(), secondary)) << label;
  EXPECT_TRUE(test_support::drawn_as(project, project.find_pressable("Save").value(), primary));
}

// A connection test that could not reach or sign in to the host says so in the error colour.
TEST(SshHostEditorView, AFailedConnectionTestIsAnError) {
  // The status text is the same in all three cases, so the expected colour can come from the
  // connection state alone.
  const struct {
    catalog_state::HostConnectionState state;
    theme::ThemeSlot tone;
  } cases[] = {
      {catalog_state::HostConnectionState::Connected, theme::ThemeSlot::text_secondary},
      {catalog_state::HostConnectionState::Unreachable, theme::ThemeSlot::error},
      {catalog_state::HostConnectionState::AuthRequired, theme::ThemeSlot::error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    app::App app;
    projects::SshHostForm form = manual_host(false);
    // The tested id links the form to its entry in host_states. It must equal the key used below,
    // or the view has no state to take the colour from.
    form.tested_id = "h9";
    form.status = "what the test said";
    app.project_dialogs.ssh_host_editor = catalog_state::SshHostEditor{form, std::nullopt, {}};
    app.project_dialogs.host_states["h9"] = catalog_state::HostConnection{c.state, "what the test said"};
    Shown shown;
    const Probe<runtime::AppMessage> probe = shown.show(ssh_host_editor_view(app, app));
    EXPECT_EQ(colour_of(probe, probe.find_text("what the test said").at(0)), app.theme.color(c.tone));
  }
}

}  // namespace
}  // namespace velbrin::project_catalog
