// The location picker dialog as an element tree.

#include "project_catalog/location_picker/dialog_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "../../support/button_messages.h"
#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/dialog_layers.h"
#include "element/probe.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// Shows pickers and keeps every root it has drawn. Pushing onto a deque leaves references to its
// earlier elements valid, so drawing a second dialog in the same test does not move the root an
// earlier probe was built on. The Dialog has to outlive the probes it returns.
struct Dialog {
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show(const app::App& app) {
    std::optional<runtime::AppElement> view = location_picker_dialog_view(app, app);
    EXPECT_TRUE(view);
    // EXPECT_TRUE records the failure but lets the test go on, so a missing view is replaced by an
    // empty space here instead of dereferencing an empty optional.
    roots.push_back(view ? std::move(*view) : runtime::ui::space());
    // The 1000 by 800 window is larger than the dialog's card, which is 620 by 600 on the folder
    // step, so some backdrop remains around it to press.
    return Probe<runtime::AppMessage>(roots.back(), {1000, 800});
  }
};

using test_support::button_messages;

// Puts the picker straight into an otherwise default app. No open message is sent, so no folder,
// host or distribution is loaded behind the test's back and the view sees exactly the fields the
// test has set.
app::App with_picker(catalog_state::LocationPicker picker) {
  app::App app;
  app.location_picker = std::move(picker);
  return app;
}

TEST(LocationPickerDialogView, TheHeaderIconSitsOnABorderlessRoundedCard) {
  const app::App app = with_picker({.target = catalog_state::LocationTargetKind::Ssh});
  Dialog dialog;
  Probe<runtime::AppMessage> probe = dialog.show(app);
  const std::uint32_t icon = probe.find_id("velbrin-location-picker-icon").value();
  // The expected look is built from the app's own theme, so the check follows the palette instead
  // of fixed colours.
  EXPECT_TRUE(test_support::drawn_as(
      probe, icon,
      widget_style::borderless_card_style(app.theme.color(theme::ThemeSlot::bg_input),
                                          app.theme.color(theme::ThemeSlot::border_subtle), 2)));
  EXPECT_FLOAT_EQ(probe.rect(icon).width, 36);
}

// Draws one picker per row of the table and compares the title, the key hint, the step strip and
// the complete list of enabled buttons. A button that appears, vanishes, changes its message or
// moves fails the row.
TEST(LocationPickerDialogView, EachTargetAndStepShowsItsTitleHintStepsAndButtons) {
  using L = catalog_state::LocationTargetKind;
  struct Case {
    catalog_state::LocationPicker picker;
    std::string title;
    std::string hint;
    bool steps;
    Messages buttons;  // enabled ones, close first
  };
  const runtime::AppMessage close = CloseLocationPicker{};
  // The folder step's own buttons: the three agents, the hidden toggle and the parent row.
  const auto folder_step = [&](Messages footer) {
    // No case here has a listed folder, so the start button is disabled and StartAtLocation is
    // missing from the list. The parent row is present even then.
    Messages all{close,
                 SetLaunchAgent{0},
                 SetLaunchAgent{1},
                 SetLaunchAgent{2},
                 ToggleHiddenFolders{},
                 OpenFolderEntry{".."}};
    // The footer comes after the body. A local picker has just Close there, while WSL and SSH put
    // Back before it because they have an earlier step to return to.
    all.insert(all.end(), footer.begin(), footer.end());
    return all;
  };
  // Without loaded distributions or hosts the first step offers nothing but the two close buttons,
  // in the header and the footer. Once they are loaded and one is selected, each row adds its own
  // message and the footer gains StartRemoteBrowsing or ConnectSshDestination. With Debian and
  // Alpine loaded that makes five buttons.
  const Case cases[] = {
      {{.target = L::Local, .browsing = true},
       "Choose Local Folder",
       "Enter Open typed path  \u00b7  Esc Close",
       false,
       folder_step({close})},
      {{.target = L::Wsl}, "Open a WSL Folder", "Tab Move focus  \u00b7  Esc Close", true, {close, close}},
      {{.target = L::Wsl,
        .wsl_distributions = {"Debian", "Alpine"},
        .wsl_selection = 1,
        .wsl_distributions_loaded = true},
       "Open a WSL Folder",
       "Tab Move focus  \u00b7  Esc Close",
       true,
       {close, SelectWslDistribution{"Debian"}, SelectWslDistribution{"Alpine"}, close,
        StartRemoteBrowsing{}}},
      {{.target = L::Wsl, .browsing = true, .wsl_distributions = {"Debian"}, .wsl_selection = 0},
       "Choose WSL Folder",
       "Esc Back  \u00b7  Enter Open typed path",
       true,
       folder_step({LocationPickerBack{}, close})},
      {{.target = L::Ssh},
       "Connect to SSH Host",
       "\u2191\u2193 Select  \u00b7  Enter Connect  \u00b7  Esc Close",
       true,
       {close, close}},
      {{.target = L::Ssh,
        .ssh_aliases = {{.name = "build"}},
        .ssh_alias_selection = 0,
        .ssh_aliases_loaded = true},
       "Connect to SSH Host",
       "\u2191\u2193 Select  \u00b7  Enter Connect  \u00b7  Esc Close",
       true,
       {close, PickSshAlias{"build"}, close, ConnectSshDestination{}}},
      {{.target = L::Ssh, .browsing = true},
       "Choose Remote Folder",
       "Esc Back  \u00b7  Enter Open typed path",
       true,
       folder_step({LocationPickerBack{}, close})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + (c.picker.browsing ? " browsing" : ""));
    Dialog dialog;
    // The app is a temporary that is gone after this statement, so the tree has to hold its own
    // texts and messages for the checks below.
    const Probe<runtime::AppMessage> probe = dialog.show(with_picker(c.picker));
    EXPECT_EQ(probe.find_text(c.title).size(), 1u);
    EXPECT_EQ(probe.find_text(c.hint).size(), 1u);
    // "Folder" is the label of the second step chip. The local title "Choose Local Folder"
    // contains the word and still expects 0, so this count relies on find_text matching whole
    // texts.
    EXPECT_EQ(probe.find_text("Folder").size(), c.steps ? 1u : 0u);
    // Both sides are ordered lists, so the order of the buttons in the tree matters as well as
    // their messages.
    EXPECT_EQ(button_messages(probe), c.buttons);
  }
}

// An empty list has two meanings, told apart by the loaded flag: still loading before it is set,
// and nothing found afterwards.
TEST(LocationPickerDialogView, TheWslStepListsDistributionsOrSaysThereAreNone) {
  Dialog dialog;
  Probe<runtime::AppMessage> loading =
      dialog.show(with_picker({.target = catalog_state::LocationTargetKind::Wsl}));
  EXPECT_EQ(loading.find_text("Loading WSL distributions\u2026").size(), 1u);
  EXPECT_TRUE(loading.find_text("No WSL distributions found").empty());
  Probe<runtime::AppMessage> none = dialog.show(
      with_picker({.target = catalog_state::LocationTargetKind::Wsl, .wsl_distributions_loaded = true}));
  EXPECT_EQ(none.find_text("No WSL distributions found").size(), 1u);
  Probe<runtime::AppMessage> hosts_loading =
      dialog.show(with_picker({.target = catalog_state::LocationTargetKind::Ssh}));
  EXPECT_EQ(hosts_loading.find_text("Loading SSH hosts\u2026").size(), 1u);
  Probe<runtime::AppMessage> two = dialog.show(with_picker({.target = catalog_state::LocationTargetKind::Wsl,
                                                            .wsl_distributions = {"Debian", "Alpine"},
                                                            .wsl_selection = 0,
                                                            .wsl_distributions_loaded = true}));
  EXPECT_TRUE(two.find_text("No WSL distributions found").empty());
  // One filled and one hollow mark for two rows: index 0 is selected and the other row is not.
  EXPECT_EQ(two.find_text("\u25CF").size(), 1u);
  EXPECT_EQ(two.find_text("\u25CB").size(), 1u);
  // The row's message carries the distribution's name, not its index.
  EXPECT_EQ(two.press(two.find_text("Alpine").front()), Messages{SelectWslDistribution{"Alpine"}});
}

TEST(LocationPickerDialogView, TheFolderStepEditsThePathAndNamesTheAgentToStart) {
  Dialog dialog;
  Probe<runtime::AppMessage> probe =
      dialog.show(with_picker({.target = catalog_state::LocationTargetKind::Local,
                               .browsing = true,
                               .path = "/src",
                               .launch_agent = session::AgentKind::Codex}));
  const std::uint32_t input = probe.find_id("velbrin-location-picker-path").value();
  // Fetched as a pointer that is null when the element has no input handlers, hence the ASSERT
  // before it is used.
  const auto* handlers = probe.element(input).input_handlers();
  ASSERT_NE(handlers, nullptr);
  // Each edit sends the whole new text, while submitting sends a message without a path. Enter
  // therefore acts on the path that the earlier edits have already stored in the picker.
  EXPECT_EQ(handlers->on_input("/srv"), runtime::AppMessage(PickerPathChanged{"/srv"}));
  EXPECT_EQ(handlers->on_submit, runtime::AppMessage(OpenTypedPath{}));
  // The label follows launch_agent, here Codex.
  EXPECT_EQ(probe.find_text("Start Codex").size(), 1u);
  // Nothing has been listed, so the start button is disabled: the last button closes.
  EXPECT_EQ(button_messages(probe).back(), runtime::AppMessage(CloseLocationPicker{}));
}

TEST(LocationPickerDialogView, TheBackdropAndTheLayerCloseThePicker) {
  app::App app = with_picker({.target = catalog_state::LocationTargetKind::Local,
                              .browsing = true,
                              .failure = "Host is required",
                              .status = catalog_state::PickerStatus::Failed});
  Dialog dialog;
  Probe<runtime::AppMessage> probe = dialog.show(app);
  EXPECT_EQ(probe.find_text("Host is required").size(), 1u);
  // The point two units in from the top left corner lies on the backdrop, outside the card.
  EXPECT_EQ(probe.press_at({2, 2}), Messages{CloseLocationPicker{}});
  const element::Rect card = probe.rect(probe.find_id("velbrin-location-picker").value());
  // The folder step has a fixed card size, whereas the first step, checked further down, is lower
  // than 600.
  EXPECT_FLOAT_EQ(card.width, 620);
  EXPECT_FLOAT_EQ(card.height, 600);
  Probe<runtime::AppMessage> first_step =
      dialog.show(with_picker({.target = catalog_state::LocationTargetKind::Wsl}));
  EXPECT_EQ(first_step.press_at({2, 2}), Messages{CloseLocationPicker{}});
  EXPECT_LT(first_step.rect(first_step.find_id("velbrin-location-picker").value()).height, 600);
  // The same dialog reached through the app's layer dispatch, which shows that this layer value is
  // wired to the picker's view.
  const runtime::AppElement layer =
      app::dialog_layer_view(app, runtime::WindowId{1}, app::DialogLayer::LocationPicker);
  EXPECT_TRUE(Probe<runtime::AppMessage>(layer).find_id("velbrin-location-picker"));
  // Without a picker there is no view at all, not an empty dialog.
  EXPECT_FALSE(location_picker_dialog_view(app::App{}, app::App{}));
}

// Start needs status Ready and a path equal to listed_path, character for character. "/srv " with
// its trailing space does not match "/srv", and a matching path does not help while the status is
// Loading or Failed.
TEST(LocationPickerDialogView, StartIsOfferedOnlyForTheListedFolder) {
  struct Case {
    std::string name;
    catalog_state::LocationPicker picker;
    bool start;
  };
  const auto listed = [](std::string path, catalog_state::PickerStatus status,
                         std::optional<std::string> listed_path) {
    return catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Local,
                                         .browsing = true,
                                         .path = std::move(path),
                                         .status = status,
                                         .listed_path = std::move(listed_path)};
  };
  const Case cases[] = {
      {"listed", listed("/srv", catalog_state::PickerStatus::Ready, "/srv"), true},
      {"loading", listed("/srv", catalog_state::PickerStatus::Loading, "/srv"), false},
      {"failed", listed("/srv", catalog_state::PickerStatus::Failed, "/srv"), false},
      {"typed past it", listed("/srv/x", catalog_state::PickerStatus::Ready, "/srv"), false},
      {"trailing space", listed("/srv ", catalog_state::PickerStatus::Ready, "/srv"), false},
      {"never listed", listed("/srv", catalog_state::PickerStatus::Ready, std::nullopt), false},
  };
  for (const Case& c : cases) {
    Dialog dialog;
    const Messages buttons = button_messages(dialog.show(with_picker(c.picker)));
    // A disabled Start is still drawn but has no entry among the enabled buttons, so it counts as
    // 0.
    EXPECT_EQ(std::ranges::count(buttons, runtime::AppMessage(StartAtLocation{})), c.start ? 1 : 0) << c.name;
  }
}

TEST(LocationPickerDialogView, ConnectIsOfferedForAShownHostOrADestinationThatParses) {
  struct Case {
    std::string typed;
    bool loaded;
    long connects;  // the footer's Connect, and the new-connection row when nothing matches
  };
  const Case cases[] = {
      {"", true, 1},  // the first host is selected
      {"admin@far.example.org", true, 2},
      {"far host", true, 0},
      {"admin@far.example.org", false, 0},  // hosts still loading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    app::App app =
        with_picker({.target = catalog_state::LocationTargetKind::Ssh, .ssh_aliases_loaded = c.loaded});
    // The hosts arrive through the real update, which also selects the first one; the empty-text
    // case depends on that selection. They come before the typed text, so the text is matched
    // against a filled list.
    if (c.loaded) app::app_update(app, SshAliasesLoaded{{{.name = "build"}}}, {});
    app::app_update(app, SshDestinationChanged{c.typed}, {});
    Dialog dialog;
    const Messages buttons = button_messages(dialog.show(app));
    EXPECT_EQ(std::ranges::count(buttons, runtime::AppMessage(ConnectSshDestination{})), c.connects);
  }
}

}  // namespace
}  // namespace velbrin::project_catalog
