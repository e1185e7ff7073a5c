// The Orchestrators panel and its setup form as element trees: what each phase offers, which
// controls take presses, and the messages a user's presses and typing leave the view with.
#include "app/app_state.h"
#include "app/message_families.h"
#include "orchestrator/side_panel_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "../../support/button_messages.h"
#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "element/probe.h"
#include "widget_style/button_styles.h"

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;
using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
// The number shows up in element ids, such as the trailing 1 of manager-setup-window-1.
constexpr runtime::WindowId kWindow{1};

// Holds the app state behind one window and builds a new element tree from it on each show().
// Tests change the state through form() or panel() and call show() again; a probe taken earlier
// still describes the older tree.
struct Panel {
  app::App app;
  // Adding to the end of a deque leaves references to its existing elements valid, so earlier
  // trees stay in place while later ones are added. The phases test keeps three probes in use this
  // way; a vector could move the trees when it grows.
  std::deque<runtime::AppElement> roots;

  Panel() {
    // The subscript creates the window's state. It has to run first, because panel() and form()
    // use at(), which throws for an unknown window.
    app.window_states[kWindow].side_panel_view = runtime::SidePanelView::Managers;
    panel().directory = "/home/u/.config/velbrin/managers";
    panel().directory_label = "/home/u/.config/velbrin/managers";
    orchestrator_setup::SetupFormState& f = form();
    f.open = true;
    // setup() stamps the same 5 on the messages the tests expect, so the two must change together.
    f.setup_generation = 5;
    f.setup_target = orchestrator_setup::SetupTarget{*panel().directory, "", std::nullopt, std::nullopt};
    f.catalog_ready = true;
    // p1 is free to be linked and p2 is linked already; neither is selected. Many expectations
    // below rest on this difference.
    f.projects = {{"p1", "App", "/srv/app", false, false}, {"p2", "Api", "/srv/api", true, false}};
  }
  manager_browser::ManagerBrowserState& panel() { return app.window_states.at(kWindow).manager_browser; }
  orchestrator_setup::SetupFormState& form() { return app.window_states.at(kWindow).setup_form; }
  Probe<runtime::AppMessage> show() {
    roots.push_back(orchestrators_side_panel(app, app, kWindow, app.window_states.at(kWindow)));
    return Probe<runtime::AppMessage>(roots.back(), {320, 2000});
  }
};

// Builds the message the form should send for an element, carrying the window and the form's setup
// generation.
runtime::AppMessage setup(orchestrator_setup::SetupElement element) {
  return OrchestratorSetupEvent{std::move(element), kWindow, 5};
}

bool shows(const Probe<runtime::AppMessage>& probe, std::string_view text) {
  return !probe.find_text(text).empty();
}

TEST(OrchestratorSetupView, CreateModeOffersTheFieldsAgentsProjectsAndSave) {
  Panel p;
  // A name and an absolute directory are both needed here, or Save would be missing from the
  // messages below.
  p.form().name_text = "Ops";
  p.form().directory_text = "/work/ops";
  p.form().preferred_agent = 1;
  Probe<runtime::AppMessage> probe = p.show();
  EXPECT_TRUE(shows(probe, "Create Orchestrator"));
  EXPECT_TRUE(probe.find_id("manager-setup-window-1"));
  const auto name = probe.find_id("manager-setup-name");
  ASSERT_TRUE(name);
  EXPECT_EQ(probe.input(*name, "Ops2"), Messages{setup(el::Name{"Ops2"})});
  const auto directory = probe.find_id("manager-setup-workspace");
  ASSERT_TRUE(directory);
  // Submitting a text field saves, just as the button does.
  EXPECT_EQ(probe.submit(*directory), Messages{setup(el::Save{})});
  // Linked projects show as such and take no press; the others carry their check box.
  EXPECT_TRUE(shows(probe, "Already linked"));
  EXPECT_TRUE(shows(probe, "\u2610 App"));
  // The comparison is exact and in order. The preferred agent, 1, still takes a press like the
  // other two, and p2 has no entry because it is linked.
  EXPECT_EQ(
      test_support::button_messages(probe),
      (Messages{setup(el::Close{}), setup(el::ChooseDirectory{}), setup(el::Agent{0}), setup(el::Agent{1}),
                setup(el::Agent{2}), setup(el::Reload{}), setup(el::Project{"p1"}), setup(el::Save{})}));
}

TEST(OrchestratorSetupView, APressInsideTheFormFirstTakesTheKeyboard) {
  Panel p;
  Probe<runtime::AppMessage> probe = p.show();
  const auto browse = probe.find_pressable("Browse…");
  ASSERT_TRUE(browse);
  // A real press yields two messages, Focus and then the button's own. button_messages, used in
  // the other tests, lists only the button's own, which is why Focus is absent there.
  EXPECT_EQ(probe.press(*browse), (Messages{setup(el::Focus{}), setup(el::ChooseDirectory{})}));
}

// Each case checks the button, submission from the name field and the label colour together, so
// the three cannot drift apart.
TEST(OrchestratorSetupView, SaveIsOfferedOnlyWhenTheFormCanBeSaved) {
  struct Case {
    const char* what;
    std::string name;
    std::string directory;
    // With a valid name and directory, error 4 leaves Save enabled and error 3 disables it, so the
    // mere presence of an error does not decide.
    std::optional<std::uint8_t> error;
    bool enabled;
  };
  const Case cases[] = {
      {"empty name and directory", "", "", std::nullopt, false},
      {"blank name", "  ", "/work", std::nullopt, false},
      {"relative directory", "Ops", "work", std::nullopt, false},
      {"valid", "Ops", "/work/ops", std::nullopt, true},
      {"storage unavailable does not block", "Ops", "/work/ops", 4, true},
      {"changed setup blocks", "Ops", "/work/ops", 3, false},
  };
  for (const Case& c : cases) {
    // A fresh panel for each case keeps one case's error or text from reaching the next.
    Panel p;
    p.form().name_text = c.name;
    p.form().directory_text = c.directory;
    p.form().setup_error = c.error;
    Probe<runtime::AppMessage> probe = p.show();
    const Messages offered = test_support::button_messages(probe);
    // An enabled form offers exactly one Save, so a second button sending it would fail too.
    EXPECT_EQ(std::ranges::count(offered, setup(el::Save{})), c.enabled ? 1 : 0) << c.what;
    const auto field = probe.find_id("manager-setup-name");
    ASSERT_TRUE(field);
    // Submitting the field must be blocked whenever the button is; otherwise the keyboard would
    // get round a disabled Save.
    EXPECT_EQ(probe.submit(*field).empty(), !c.enabled) << c.what;
    // A save that cannot go through must look it, not just ignore the press.
    const theme::ThemeSlot text =
        c.enabled ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_disabled;
    EXPECT_EQ(test_support::button_label_colour(probe, "Create Orchestrator"), runtime::token(p.app, text))
        << c.what;
  }
}

TEST(OrchestratorSetupView, PhasesOtherThanReadyLockTheForm) {
  Panel p;
  p.form().setup_status = orchestrator_setup::SetupStatus::Loading;
  Probe<runtime::AppMessage> loading = p.show();
  EXPECT_TRUE(shows(loading, "Loading Orchestrator setup…"));
  // While loading, the form can still be closed, but nothing else takes a press.
  EXPECT_EQ(test_support::button_messages(loading), Messages{setup(el::Close{})});
  // The name field is still drawn in this phase, yet typing into it sends no message.
  EXPECT_TRUE(loading.input(*loading.find_id("manager-setup-name"), "x").empty());

  p.form().setup_status = orchestrator_setup::SetupStatus::Saving;
  Probe<runtime::AppMessage> saving = p.show();
  EXPECT_TRUE(shows(saving, "Saving Orchestrator setup…"));
  // While saving, even Close is withdrawn, unlike in the loading phase.
  EXPECT_TRUE(test_support::button_messages(saving).empty());

  p.form().setup_status = orchestrator_setup::SetupStatus::SaveUnknown;
  // The error adds its own text next to the phase's message, so both are expected below.
  p.form().setup_error = 5;
  Probe<runtime::AppMessage> unknown = p.show();
  EXPECT_TRUE(shows(unknown, "The save result is unknown. Retry uses the same request."));
  EXPECT_TRUE(shows(unknown, "Another writer is saving Orchestrator data. Retry the same request."));
  // Retry takes the place of Save here, and Close is available again.
  EXPECT_EQ(test_support::button_messages(unknown), (Messages{setup(el::Close{}), setup(el::Retry{})}));
}

TEST(OrchestratorSetupView, AddProjectsModeShowsTheOrchestratorAndOffersOnlyProjects) {
  Panel p;
  p.form().add_projects_mode = true;
  p.form().name_text = "Ops";
  p.form().directory_text = "/work/ops";
  Probe<runtime::AppMessage> probe = p.show();
  EXPECT_TRUE(shows(probe, "Add linked projects"));
  EXPECT_TRUE(shows(probe, "Existing project links are preserved."));
  // The name is shown for information in this mode and is not an editable field.
  EXPECT_FALSE(probe.find_id("manager-setup-name"));
  EXPECT_TRUE(shows(probe, "Add selected projects"));
  // p2 being linked already does not count as a selection, so the button stays without a message
  // until p1 is chosen.
  EXPECT_EQ(std::ranges::count(test_support::button_messages(probe), setup(el::Save{})), 0);  // none selected
  p.form().projects[0].selected = true;
  Probe<runtime::AppMessage> selected = p.show();
  EXPECT_TRUE(shows(selected, "\u2611 App"));
  const auto add = selected.find_pressable("Add selected projects");
  ASSERT_TRUE(add);
  // Both modes send the same Save element; only the label differs.
  EXPECT_EQ(selected.press(*add), (Messages{setup(el::Focus{}), setup(el::Save{})}));
}

TEST(OrchestratorSetupView, AProjectRowIsFilledWhenCheckedAndOutlinedInFocusWhileItsActionIsPending) {
  Panel p;
  p.form().projects[0].selected = true;
  // A third project is needed for the plain row: p1 is checked and highlighted, and p2 is linked
  // and so has no check box.
  p.form().projects.push_back({"p3", "Web", "/srv/web", false, false});
  // The highlight names the element whose action is pending, and it matches p1's row by project
  // id.
  p.form().highlight = el::Project{"p1"};
  Probe<runtime::AppMessage> probe = p.show();
  const theme::ThemeTokens& t = p.app.theme;
  // Builds the expected look from the panel's own theme, so a changed palette does not break the
  // test. Only checked and active vary between the two rows.
  const auto row_look = [&](bool checked, bool active) {
    return widget_style::status_outline_button_style(
        t.color(theme::ThemeSlot::hover), t.color(theme::ThemeSlot::pressed),
        t.color(theme::ThemeSlot::selection), t.color(theme::ThemeSlot::bg_input),
        t.color(theme::ThemeSlot::text_disabled), t.color(theme::ThemeSlot::text_primary),
        t.color(theme::ThemeSlot::border_focus), t.color(theme::ThemeSlot::border), 1, checked, active);
  };
  // p1 is checked and highlighted, so it must be drawn with both states; p3 below has neither and
  // must be drawn with none.
  EXPECT_TRUE(
      test_support::drawn_as(probe, probe.find_pressable("\u2611 App").value(), row_look(true, true)));
  EXPECT_TRUE(
      test_support::drawn_as(probe, probe.find_pressable("\u2610 Web").value(), row_look(false, false)));
}

TEST(OrchestratorSetupView, WithoutACatalogOnlyLinkedProjectsAreListed) {
  Panel p;
  // The project list itself is left filled, so p1 must disappear because of this flag and not
  // because the list is empty.
  p.form().catalog_ready = false;
  Probe<runtime::AppMessage> probe = p.show();
  EXPECT_TRUE(shows(probe, "Save projects in Projects, then reload this list to link them."));
  // Api is p2, whose existing link keeps it listed even without a catalog.
  EXPECT_TRUE(shows(probe, "Api"));
  EXPECT_FALSE(shows(probe, "\u2610 App"));
}

TEST(OrchestratorSetupView, TheClosedFormLeavesTheRecordsBrowserWithItsWaysIntoTheForm) {
  namespace action = manager_browser::browser_action;
  // Browser messages carry the records browser's request generation, 9 here, and not the form's
  // setup generation of 5.
  const auto sent = [](manager_browser::BrowserAction a) {
    return Messages{OrchestratorBrowserEvent{browser_event::Action{std::move(a)}, kWindow, 9}};
  };
  Panel p;
  p.form().open = false;
  p.panel().request_generation = 9;
  p.panel().selected_orchestrator = "mgr-1";
  p.panel().page_loaded = true;
  Probe<runtime::AppMessage> probe = p.show();
  // The window element is present with the form closed as well, so the missing name field is what
  // shows that the form is not drawn.
  EXPECT_TRUE(probe.find_id("manager-setup-window-1"));
  EXPECT_FALSE(probe.find_id("manager-setup-name"));
  const auto create = probe.find_pressable("Create Orchestrator");
  const auto add = probe.find_pressable("Add linked projects");
  ASSERT_TRUE(create);
  ASSERT_TRUE(add);
  // Outside the form a press sends only its action, with no Focus before it. The label is the same
  // as the form's save button, but the message asks to open the form.
  EXPECT_EQ(probe.press(*create), sent(action::CreateOrchestrator{}));
  EXPECT_EQ(probe.press(*add), sent(action::AddLinkedProjects{}));
}

}  // namespace
}  // namespace velbrin::orchestrator
