// The SSH host editor, the project editor and the add-project target chooser as element trees.

#include <gtest/gtest.h>

#include <deque>

#include "../support/button_messages.h"
#include "../support/message_printer.h"
#include "element/probe.h"
#include "view/add_project_chooser_view.h"
#include "view/dialog_layers.h"
#include "view/project_editor_view.h"
#include "view/ssh_host_editor_view.h"

namespace velbrin::view {
namespace {

namespace target = projects::catalog_target;
namespace browse = projects::folder_browse;
using element::Probe;
using Messages = std::vector<app::AppMessage>;

// Owns each element tree a test renders. push_back on a deque leaves references to earlier
// elements valid, so a second show does not move the root an earlier probe was built on; a vector
// could reallocate and move it.
struct Shown {
  std::deque<AppElement> roots;
  Probe<app::AppMessage> show(std::optional<AppElement> view) {
    // ASSERT_TRUE cannot be used in a function that returns a value. The check records the
    // failure, and a blank element then stands in so that an empty optional is not dereferenced.
    EXPECT_TRUE(view);
    roots.push_back(view ? std::move(*view) : ui::space());
    return Probe<app::AppMessage>(roots.back(), {1000, 900});
  }
};

bool shows(const Probe<app::AppMessage>& probe, std::string_view text) {
  return !probe.find_text(text).empty();
}

// The text may also be found on a node that is not an input, so the matches are filtered by role
// and the first text input wins. The result is nullopt when there is none.
std::optional<std::uint32_t> input_showing(const Probe<app::AppMessage>& probe,
                                           std::string_view placeholder) {
  for (std::uint32_t i : probe.find_text(placeholder))
    if (probe.tree().node(i).role == element::Role::text_input) return i;
  return std::nullopt;
}

// A filled-in form in manual mode. With existing set it carries an id, and the case that uses it
// expects the edit title and a delete button.
projects::SshHostForm manual_host(bool existing) {
  projects::SshHostForm form;
  if (existing) form.existing_id = "h1";
  form.manual = true;
  form.name = "Box";
  form.hostname = "box.example";
  form.user = "dev";
  return form;
}

// Running work takes away just its own button: while testing, TestSshHost is gone and SaveSshHost
// stays; while saving it is the other way round. Cancel and both mode buttons stay enabled in each
// case.
TEST(SshHostEditorView, ButtonsFollowTheFormAndItsRunningWork) {
  const app::AppMessage cancel = app::CloseSshHostForm{};
  const app::AppMessage alias_mode = app::SetSshHostFormMode{false};
  const app::AppMessage manual_mode = app::SetSshHostFormMode{true};
  struct Case {
    projects::SshHostForm form;
    std::string title;
    Messages buttons;  // of the enabled buttons
  };
  // An untouched form is in alias mode and has nothing to connect to, so neither testing nor
  // saving is offered.
  projects::SshHostForm no_alias;
  projects::SshHostForm testing = manual_host(false);
  testing.testing = true;
  projects::SshHostForm saving = manual_host(true);
  saving.saving = true;
  const std::vector<Case> cases = {
      {no_alias, "Add SSH host", {alias_mode, manual_mode, cancel}},
      {manual_host(false),
       "Add SSH host",
       {alias_mode, manual_mode, app::TestSshHost{}, cancel, app::SaveSshHost{}}},
      {testing, "Add SSH host", {alias_mode, manual_mode, cancel, app::SaveSshHost{}}},
      {saving,
       "Edit SSH host",
       {alias_mode, manual_mode, app::AskDeleteSshHost{}, app::TestSshHost{}, cancel}},
  };
  for (const Case& c : cases) {
    app::App app;
    // The second member is the project count of the delete question. Here nullopt keeps the
    // question closed, so no case expects ConfirmDeleteSshHost.
    app.project_dialogs.ssh_host_editor = app::SshHostEditor{c.form, std::nullopt, {}};
    Shown shown;
    Probe<app::AppMessage> probe = shown.show(ssh_host_editor_view(app));
    EXPECT_TRUE(shows(probe, c.title));
    // The messages are compared as a sequence, so moving a button in the dialog fails this as well
    // as adding or losing one.
    EXPECT_EQ(test_support::button_messages(probe), c.buttons) << c.title;
    EXPECT_EQ(shows(probe, "Testing..."), c.form.testing);
    EXPECT_EQ(shows(probe, "Saving..."), c.form.saving);
    // The mode decides which fields exist: the hostname input and the alias input are never shown
    // together.
    EXPECT_EQ(shows(probe, "Hostname"), c.form.manual);
    EXPECT_EQ(shows(probe, "SSH config alias"), !c.form.manual);
  }
}

TEST(SshHostEditorView, StatusErrorAndTheDeleteQuestionStackInOrder) {
  app::App app;
  projects::SshHostForm form = manual_host(true);
  form.status = "Connected";
  form.error = "projects.toml changed on disk; reload before saving";
  // The count 0 is still a present value, so the question must open for a host without projects. A
  // view that tested the number instead of its presence would hide it.
  app.project_dialogs.ssh_host_editor = app::SshHostEditor{form, 0, {}};
  Shown shown;
  Probe<app::AppMessage> probe = shown.show(ssh_host_editor_view(app));
  const std::uint32_t status = probe.find_text("Connected").front();
  const std::uint32_t error = probe.find_text(*form.error).front();
  const std::uint32_t question = probe.find_text("Delete this host and its 0 configured project(s)?").front();
  // A smaller y is higher up, so the order from top to bottom is status, error, question.
  EXPECT_LT(probe.rect(status).y, probe.rect(error).y);
  EXPECT_LT(probe.rect(error).y, probe.rect(question).y);
  const std::optional<std::uint32_t> confirm = probe.find_pressable("Confirm delete");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(probe.press(*confirm), Messages{app::ConfirmDeleteSshHost{}});
  const std::optional<std::uint32_t> port = input_showing(probe, "Port (optional)");
  ASSERT_TRUE(port);
  // The message carries the new text and a field number, which is 3 for the port. This catches an
  // input that is wired to another field.
  EXPECT_EQ(probe.input(*port, "2222"), (Messages{app::SshHostFieldChanged{"2222", 3}}));
}

// An SSH project with name and directory filled in, so that saving is possible unless a test
// changes something. The label is what the view prints after "Location: ".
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

TEST(ProjectEditorView, TheFolderBrowserShowsWhatTheListingSaid) {
  struct Case {
    projects::FolderBrowseState browse;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  // Loading replaces the Browse button, and Up appears once a listing has succeeded or failed. A
  // failure must not also say "No subfolders", or an unreadable path would look like an empty
  // folder.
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
    Probe<app::AppMessage> probe = shown.show(project_editor_view(app));
    EXPECT_TRUE(shows(probe, "Location: SSH · Box"));
    for (const std::string& text : c.shown) EXPECT_TRUE(shows(probe, text)) << text;
    for (const std::string& text : c.hidden) EXPECT_FALSE(shows(probe, text)) << text;
  }

  app::App app;
  app.project_dialogs.project_editor = project_form(false, browse::Loaded{3, {"api"}});
  Shown shown;
  Probe<app::AppMessage> probe = shown.show(project_editor_view(app));
  // The row is labelled with an arrow, but its message holds the bare folder name.
  EXPECT_EQ(probe.press(*probe.find_pressable("\u25b8 api")), Messages{app::OpenProjectSubfolder{"api"}});
  EXPECT_EQ(probe.press(*probe.find_pressable("Up")), Messages{app::ProjectFolderUp{}});
}

TEST(ProjectEditorView, SaveNeedsANameADirectoryAndNoSaveRunning) {
  const app::AppMessage cancel = app::CloseProjectEditor{};
  struct Case {
    bool editing;
    std::string name;
    bool saving;
    bool remove_question;
    Messages buttons;
  };
  // A name of two spaces counts as missing, so SaveProject disappears. The remove button belongs
  // to editing only, and while its question is open the confirm button comes before it and saving
  // remains possible.
  const std::vector<Case> cases = {
      {false, "site", false, false, {app::BrowseProjectFolder{}, cancel, app::SaveProject{}}},
      {false, "  ", false, false, {app::BrowseProjectFolder{}, cancel}},
      {true, "site", true, false, {app::BrowseProjectFolder{}, app::AskRemoveProject{}, cancel}},
      {true,
       "site",
       false,
       true,
       {app::BrowseProjectFolder{}, app::ConfirmRemoveProject{}, app::AskRemoveProject{}, cancel,
        app::SaveProject{}}},
  };
  for (const Case& c : cases) {
    app::App app;
    projects::ProjectForm form = project_form(c.editing, browse::Idle{});
    form.name = c.name;
    form.saving = c.saving;
    form.confirm_remove = c.remove_question;
    app.project_dialogs.project_editor = form;
    Shown shown;
    Probe<app::AppMessage> probe = shown.show(project_editor_view(app));
    EXPECT_TRUE(shows(probe, c.editing ? "Edit project" : "Add project"));
    EXPECT_EQ(shows(probe, "Remove this configured project? Running sessions stay open."), c.remove_question);
    EXPECT_EQ(test_support::button_messages(probe), c.buttons) << c.name;
  }
}

TEST(AddProjectChooserView, ListsThisComputerTheDistributionsAndTheHosts) {
  app::App app;
  // emplace opens the chooser with an empty list of distributions, a different state from the
  // closed chooser, which has no list.
  app.project_dialogs.add_project_chooser.emplace();
  app.project_dialogs.add_project_chooser_loading = true;
  Shown shown;
  Probe<app::AppMessage> probe = shown.show(add_project_chooser_view(app));
  EXPECT_TRUE(shows(probe, "Discovering distributions\u2026"));
  EXPECT_TRUE(shows(probe, "Add an SSH host from the Projects header first"));
  // This computer can be chosen while the distributions are still being looked up.
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{app::CloseAddProjectChooser{}, app::ChooseNewProjectTarget{target::Local{}}}));

  // The list is as empty as before; the loading flag alone turns "Discovering" into "none found".
  app.project_dialogs.add_project_chooser_loading = false;
  probe = shown.show(add_project_chooser_view(app));
  EXPECT_TRUE(shows(probe, "No WSL distributions found"));

  app.project_dialogs.add_project_chooser = std::vector<std::string>{"Ubuntu"};
  app.project_catalog.ssh_hosts = {{"h1", "Box", projects::connection::Direct{"box.example", "dev", 2222}}};
  probe = shown.show(add_project_chooser_view(app));
  EXPECT_TRUE(shows(probe, "dev@box.example:2222"));
  // Targets follow in the order local, WSL, SSH. A distribution is identified by its name, but a
  // host by its id "h1" and not by the displayed "Box".
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{app::CloseAddProjectChooser{}, app::ChooseNewProjectTarget{target::Local{}},
                      app::ChooseNewProjectTarget{target::Wsl{"Ubuntu"}},
                      app::ChooseNewProjectTarget{target::Ssh{"h1"}}}));
}

// Default contents are enough, since a dialog counts as open when its optional holds a value.
// Window 7 is not set up anywhere in the app, which shows that the layers do not depend on the
// window.
TEST(ProjectDialogLayers, EachOpenDialogIsALayerOfEveryWindow) {
  app::App app;
  app.project_dialogs.ssh_host_editor = app::SshHostEditor{};
  app.project_dialogs.add_project_chooser.emplace();
  app.project_dialogs.project_editor.emplace();
  EXPECT_EQ(open_dialog_layers(app, app::WindowId{7}),
            (std::vector<DialogLayer>{DialogLayer::SshHostEditor, DialogLayer::AddProjectChooser,
                                      DialogLayer::ProjectEditor}));
}

}  // namespace
}  // namespace velbrin::view
