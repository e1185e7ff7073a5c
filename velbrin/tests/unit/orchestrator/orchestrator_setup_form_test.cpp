// The Orchestrator setup form's rules: which elements count, when Save goes through, what a load
// and a save answer do to the form, and the keyboard order of its targets.
#include "orchestrator/setup_form.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "orchestrator/setup.h"

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;
namespace out = orchestrator_setup::setup_outcome;
using orchestrator_setup::SetupStatus;

// Without a manager the target is for creating one; the add-projects cases pass an id such as
// "mgr-1".
orchestrator_setup::SetupTarget target(std::optional<std::string> manager = std::nullopt) {
  return orchestrator_setup::SetupTarget{"/registry", "/registry",
                                         std::filesystem::path("/config/projects.toml"), std::move(manager)};
}

// The form and the load answers share this one value, so a test can compare the catalog a save
// carries with the one the form was given.
manager::CreationCatalogSource catalog_source() { return {"/config/projects.toml", "f1"}; }

// An open, loaded form in create mode with the projects given (none linked).
orchestrator_setup::SetupFormState ready_form(std::vector<std::string> projects = {}) {
  // The status is left at its default, which the tests rely on being Ready: a refused save is
  // expected to leave the form in that state.
  orchestrator_setup::SetupFormState form;
  form.open = true;
  form.setup_target = target();
  form.catalog_ready = true;
  form.catalog_source = catalog_source();
  form.expected_revision = 3;
  // The two flags at the end are linked and selected, in that order, so a test that wants a
  // selection has to set it afterwards.
  for (auto& id : projects) form.projects.push_back({id, id + " name", "/src/" + id, false, false});
  return form;
}

// Passes the form's own current generation, so the element is never dropped as stale. A test of
// stale elements has to call submit_setup_element itself.
orchestrator_setup::SetupOutcome submit(orchestrator_setup::SetupFormState& form,
                                        orchestrator_setup::SetupElement element) {
  return submit_setup_element(form, form.setup_generation, element);
}

TEST(OrchestratorSetupForm, FailureKindsMapToTheFormsCodesAndTexts) {
  // The position is the failure kind and the value is the form's code. Kind 9, for example, gives
  // code 5 (another writer), and kind 12 gives code 8 (the directory is a file). Several kinds
  // share code 3, so the kind can't be recovered from the code.
  const std::uint8_t codes[] = {1, 2, 0, 0, 3, 3, 3, 3, 3, 5, 6, 4, 8};
  // The unary plus widens the 8-bit kind to int, so that a failure message prints a number and not
  // a character.
  for (std::uint8_t kind = 0; kind < std::size(codes); ++kind)
    EXPECT_EQ(setup_error_for_failure(kind), codes[kind]) << +kind;
  // Code 7 has a text although no kind in the table above maps to it, so the texts are checked by
  // code and not by way of the failure kinds.
  const std::pair<std::uint8_t, std::string_view> texts[] = {
      {0, "Save existing projects in Projects before linking them."},
      {1, "Check the Orchestrator name, directory and selected projects."},
      {2, "The Orchestrator directory overlaps application storage. Choose a different Orchestrator folder."},
      {3, "Saved Orchestrator setup changed. Reload before making another change."},
      {4, "Orchestrator setup storage is unavailable."},
      {5, "Another writer is saving Orchestrator data. Retry the same request."},
      {6, "Orchestrator setup exceeds the size limit."},
      {7, "The selected Orchestrator data location changed."},
      {8, "The Orchestrator directory is a file, not a folder. Choose a folder."},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(setup_error_text(code), text) << +code;
}

TEST(OrchestratorSetupForm, SaveGoesThroughOnlyWithANameAnAbsoluteDirectoryAndALinkableSelection) {
  struct Case {
    const char* what;
    std::string name;
    std::string directory;
    bool select;
    bool catalog_ready;
    bool add_projects;
    bool saves;
  };
  // An unloaded catalog blocks a save only when a project is selected, which is why the third case
  // saves and the fourth doesn't. In add-projects mode the name and directory may be blank, but
  // there must be a selection.
  const Case cases[] = {
      {"blank name", "  \t", "/work/ops", false, true, false, false},
      {"relative directory", "Ops", "work/ops", false, true, false, false},
      {"no selection, catalog not loaded", "Ops", "/work/ops", false, false, false, true},
      {"selection, catalog not loaded", "Ops", "/work/ops", true, false, false, false},
      {"selection, catalog loaded", "Ops", "/work/ops", true, true, false, true},
      {"add projects without selection", "", "", false, true, true, false},
      {"add projects with selection", "", "", true, true, true, true},
  };
  for (const Case& c : cases) {
    orchestrator_setup::SetupFormState form = ready_form({"alpha"});
    form.name_text = c.name;
    form.directory_text = c.directory;
    form.projects[0].selected = c.select;
    form.catalog_ready = c.catalog_ready;
    form.add_projects_mode = c.add_projects;
    // Adding projects needs an existing manager to add them to, so the create-mode target from
    // ready_form is replaced.
    if (c.add_projects) form.setup_target = target("mgr-1");
    EXPECT_EQ(can_submit_setup(form), c.saves) << c.what;
    // Save is submitted even where can_submit_setup said no: the form has to refuse by itself, and
    // a refusal must leave neither a Saving status nor a pending save behind.
    const orchestrator_setup::SetupOutcome outcome = submit(form, el::Save{});
    EXPECT_EQ(std::holds_alternative<out::RunJob>(outcome), c.saves) << c.what;
    EXPECT_EQ(form.setup_status, c.saves ? SetupStatus::Saving : SetupStatus::Ready) << c.what;
    EXPECT_EQ(form.pending_save.has_value(), c.saves) << c.what;
  }
}

TEST(OrchestratorSetupForm, ACreationSaveCarriesTheFormsValuesAndAFreshRequestId) {
  orchestrator_setup::SetupFormState form = ready_form({"alpha", "beta"});
  submit(form, el::Name{"Ops"});
  submit(form, el::Directory{"/work/ops"});
  // The agent is chosen by number; 1 comes out as ManagerAgentKind::Codex in the settings below.
  submit(form, el::Agent{1});
  // Only the second of the two projects is picked, so the ids in the request show that unselected
  // ones are left out.
  submit(form, el::Project{"beta"});
  const orchestrator_setup::SetupOutcome outcome = submit(form, el::Save{});
  const auto* run = std::get_if<out::RunJob>(&outcome);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->request.kind, orchestrator_setup::SetupRequestKind::Save);
  EXPECT_FALSE(run->request.retry);
  const auto& creation = std::get<orchestrator_setup::SetupCreation>(run->request.save->change);
  // rfind with start position 0 can match at the very front only, so this is a prefix test. The
  // rest of the id differs from save to save and is not compared.
  EXPECT_EQ(creation.request_id.rfind("manager-create-", 0), 0u);
  EXPECT_EQ(creation.settings.name, "Ops");
  EXPECT_EQ(creation.settings.workspace, "/work/ops");
  EXPECT_EQ(creation.settings.agent, manager::ManagerAgentKind::Codex);
  EXPECT_EQ(creation.project_ids, std::vector<std::string>{"beta"});
  EXPECT_EQ(creation.catalog, catalog_source());
  // The form keeps a copy of the request it handed out, equal to the one in the job.
  EXPECT_EQ(form.in_flight_request, run->request);
}

TEST(OrchestratorSetupForm, ElementsOfAnOlderGenerationOrOutsideReadyDoNothing) {
  orchestrator_setup::SetupFormState form = ready_form({"alpha"});
  EXPECT_EQ(submit_setup_element(form, form.setup_generation - 1, el::Name{"Old"}),
            orchestrator_setup::SetupOutcome(out::None{}));
  EXPECT_EQ(form.name_text, "");
  // SaveUnknown is not in this list because Retry does work in that state. Close is missing from
  // the elements below for a like reason: it is accepted even while a job runs.
  for (SetupStatus status : {SetupStatus::Loading, SetupStatus::Saving}) {
    form.setup_status = status;
    for (const orchestrator_setup::SetupElement& element : std::vector<orchestrator_setup::SetupElement>{
             el::Name{"x"}, el::Directory{"/x"}, el::ChooseDirectory{}, el::Agent{2}, el::Project{"alpha"},
             el::Reload{}, el::Save{}, el::Retry{}}) {
      EXPECT_EQ(submit(form, element), orchestrator_setup::SetupOutcome(out::None{})) << element.index();
    }
    EXPECT_EQ(form.name_text, "");
    EXPECT_FALSE(form.projects[0].selected);
    EXPECT_EQ(form.preferred_agent, 0);
  }
  // The status is still Saving from the last round of the loop, so this shows that a running save
  // doesn't keep the form from closing.
  EXPECT_EQ(submit(form, el::Close{}), orchestrator_setup::SetupOutcome(out::Closed{}));
  EXPECT_FALSE(form.open);
}

TEST(OrchestratorSetupForm, AddProjectsModeChangesOnlyTheProjectList) {
  orchestrator_setup::SetupFormState form = ready_form({"alpha"});
  form.add_projects_mode = true;
  form.name_text = "Ops";
  submit(form, el::Name{"Other"});
  submit(form, el::Directory{"/elsewhere"});
  submit(form, el::Agent{2});
  // The refusal is seen in the outcome here, since a folder dialog would otherwise be asked for
  // without any field having changed yet.
  EXPECT_EQ(submit(form, el::ChooseDirectory{}), orchestrator_setup::SetupOutcome(out::None{}));
  EXPECT_EQ(form.name_text, "Ops");
  EXPECT_EQ(form.directory_text, "");
  EXPECT_EQ(form.preferred_agent, 0);
  submit(form, el::Project{"alpha"});
  EXPECT_TRUE(form.projects[0].selected);
}

TEST(OrchestratorSetupForm, TypingADirectoryVoidsTheOpenFolderDialog) {
  orchestrator_setup::SetupFormState form = ready_form();
  const orchestrator_setup::SetupOutcome chosen = submit(form, el::ChooseDirectory{});
  ASSERT_TRUE(std::holds_alternative<out::ChooseDirectory>(chosen));
  // The form remembers which request the dialog was opened for; an answer is matched against it
  // later.
  EXPECT_EQ(form.dialog_request, std::get<out::ChooseDirectory>(chosen).request);
  // With the request forgotten, a folder picked afterwards has nothing to match and can't
  // overwrite the typed path.
  submit(form, el::Directory{"/typed"});
  EXPECT_FALSE(form.dialog_request);
}

TEST(OrchestratorSetupForm, SaveAnswersSettleTheStatusErrorAndPendingSave) {
  struct Case {
    const char* what;
    orchestrator_setup::SetupResult result;
    SetupStatus status;
    std::optional<std::uint8_t> error;
    bool pending_kept;
    bool reload_required;
  };
  // Code 5 and code 4 leave it open whether the save was written, so the status is SaveUnknown and
  // the pending save stays for Retry. The other failures are final and drop it. Of those, a
  // changed catalog and an oversized setup also demand a reload, while bad input can be corrected
  // in the form and saved again.
  const Case cases[] = {
      {"no answer", orchestrator_setup::SetupNoResult{}, SetupStatus::SaveUnknown, 4, true, false},
      {"another writer", orchestrator_setup::SetupFailure{9}, SetupStatus::SaveUnknown, 5, true, false},
      {"storage unavailable", orchestrator_setup::SetupFailure{11}, SetupStatus::SaveUnknown, 4, true, false},
      {"invalid input", orchestrator_setup::SetupFailure{0}, SetupStatus::Ready, 1, false, false},
      {"overlaps storage", orchestrator_setup::SetupFailure{1}, SetupStatus::Ready, 2, false, false},
      {"directory is a file", orchestrator_setup::SetupFailure{12}, SetupStatus::Ready, 8, false, false},
      {"catalog changed", orchestrator_setup::SetupFailure{4}, SetupStatus::Ready, 3, false, true},
      {"too large", orchestrator_setup::SetupFailure{10}, SetupStatus::Ready, 6, false, true},
      {"saved", orchestrator_setup::SetupSaved{"/registry", "mgr-1", false}, SetupStatus::Ready, std::nullopt,
       false, true},
  };
  for (const Case& c : cases) {
    orchestrator_setup::SetupFormState form = ready_form();
    form.name_text = "Ops";
    form.directory_text = "/work/ops";
    // std::get throws if the form refused to save, so a case whose setup is wrong fails here and
    // not in the checks on the answer.
    const auto run = std::get<out::RunJob>(submit(form, el::Save{}));
    // No update function runs in this test, so the in-flight request is cleared by hand before the
    // answer is applied.
    form.in_flight_request.reset();
    const orchestrator_setup::SetupOutcome outcome = apply_setup_save_result(form, run.request, c.result);
    EXPECT_EQ(form.setup_status, c.status) << c.what;
    EXPECT_EQ(form.setup_error, c.error) << c.what;
    EXPECT_EQ(form.pending_save.has_value(), c.pending_kept) << c.what;
    EXPECT_EQ(form.reload_required, c.reload_required) << c.what;
    EXPECT_EQ(std::holds_alternative<out::Saved>(outcome),
              std::holds_alternative<orchestrator_setup::SetupSaved>(c.result))
        << c.what;
  }
}

TEST(OrchestratorSetupForm, RetrySendsTheSameSaveAgainOnlyWhileItsResultIsUnknown) {
  orchestrator_setup::SetupFormState form = ready_form();
  form.name_text = "Ops";
  form.directory_text = "/work/ops";
  const auto first = std::get<out::RunJob>(submit(form, el::Save{}));
  form.in_flight_request.reset();
  // Failure kind 9 (another writer) leaves the status at SaveUnknown, the state in which Retry is
  // accepted.
  apply_setup_save_result(form, first.request, orchestrator_setup::SetupFailure{9});
  const auto again = std::get<out::RunJob>(submit(form, el::Retry{}));
  // The retry flag is the difference between the two requests; the save inside has to be equal, so
  // that both attempts carry the same request id.
  EXPECT_TRUE(again.request.retry);
  EXPECT_EQ(again.request.save, first.request.save);  // request ID included
  form.in_flight_request.reset();
  apply_setup_save_result(form, again.request, orchestrator_setup::SetupSaved{"/registry", "mgr-1", false});
  EXPECT_EQ(submit(form, el::Retry{}), orchestrator_setup::SetupOutcome(out::None{}));
  // After a save the form wants a reload before it saves again.
  EXPECT_EQ(submit(form, el::Save{}), orchestrator_setup::SetupOutcome(out::None{}));
}

TEST(OrchestratorSetupForm, ALoadKeepsCatalogOrderAndSelections) {
  orchestrator_setup::SetupFormState form = ready_form({"p1", "p2"});
  form.projects[1].selected = true;
  orchestrator_setup::SetupLoaded loaded;
  // The catalog is optional: an empty list has to be set first, as an absent one means that no
  // catalog could be read.
  loaded.catalog = std::vector<orchestrator_setup::SetupCatalogProject>{};
  // Counts down, so the catalog order is neither the sorted order nor the order the form had
  // before. Project pN ends up at index 100 - N.
  for (int i = 100; i > 0; --i) loaded.catalog->push_back({"p" + std::to_string(i), "n", "/l"});
  loaded.linked = {"p1"};
  loaded.configuration_revision = 7;
  loaded.catalog_source = catalog_source();
  apply_setup_loaded(form, loaded);
  ASSERT_EQ(form.projects.size(), 100u);
  EXPECT_EQ(form.projects.front().id, "p100");
  EXPECT_EQ(form.projects.back().id, "p1");
  EXPECT_TRUE(form.projects.back().linked);
  // By the countdown, p2 sits at 100 - 2 = 98. Its selection came from the form and not from the
  // load, so it was carried over by id.
  EXPECT_TRUE(form.projects[98].selected);  // p2
  EXPECT_EQ(form.expected_revision, 7u);
  EXPECT_TRUE(form.catalog_ready);
  EXPECT_EQ(form.setup_error, std::nullopt);
  EXPECT_FALSE(form.reload_required);
}

TEST(OrchestratorSetupForm, AnOversizedListKeepsLinkedAndSelectedProjectsSortedAndAsksForAReload) {
  // The ids are given out of order here and in the catalog, so that a sorted result can't come
  // about by chance.
  orchestrator_setup::SetupFormState form = ready_form({"c-sel", "a-sel"});
  for (auto& project : form.projects) project.selected = true;
  orchestrator_setup::SetupLoaded loaded;
  loaded.catalog = std::vector<orchestrator_setup::SetupCatalogProject>{};
  // The 195 fillers and the 5 named projects make 200 entries. That is too many for the form,
  // which then keeps just the 2 selected and 3 linked ones.
  for (int i = 0; i < 195; ++i) loaded.catalog->push_back({"q" + std::to_string(i), "n", "/l"});
  for (const char* id : {"c-sel", "a-sel", "z-link", "b-link", "m-link"})
    loaded.catalog->push_back({id, "n", "/l"});
  loaded.linked = {"z-link", "b-link", "m-link"};
  apply_setup_loaded(form, loaded);
  std::vector<std::string> ids;
  for (const auto& project : form.projects) ids.push_back(project.id);
  // The order is by id across both sorts: the selected "c-sel" stands between the linked "b-link"
  // and "m-link".
  EXPECT_EQ(ids, (std::vector<std::string>{"a-sel", "b-link", "c-sel", "m-link", "z-link"}));
  EXPECT_EQ(form.setup_error, 6);
  EXPECT_TRUE(form.reload_required);
  EXPECT_EQ(submit(form, el::Save{}), orchestrator_setup::SetupOutcome(out::None{}));
}

TEST(OrchestratorSetupForm, ASelectedProjectTheCatalogDroppedAsksForAReload) {
  orchestrator_setup::SetupFormState form = ready_form({"gone", "kept"});
  form.projects[0].selected = true;
  orchestrator_setup::SetupLoaded loaded;
  // Only "kept" is still in the catalog, while the selected project "gone" is not.
  loaded.catalog = std::vector<orchestrator_setup::SetupCatalogProject>{{"kept", "Kept", "/k"}};
  apply_setup_loaded(form, loaded);
  ASSERT_EQ(form.projects.size(), 2u);
  // The dropped project moves from the front to behind the catalog's own entries. It is kept,
  // still selected, so that the user's choice doesn't vanish without a word.
  EXPECT_EQ(form.projects[1].id, "gone");
  EXPECT_TRUE(form.projects[1].selected);
  EXPECT_EQ(form.setup_error, 3);
  EXPECT_TRUE(form.reload_required);
  // ready_form had set this to true, so the load itself took it back, and a save with a selection
  // is blocked until a reload.
  EXPECT_FALSE(form.catalog_ready);
}

TEST(OrchestratorSetupForm, ACreateModeLoadKeepsWhatTheUserTyped) {
  orchestrator_setup::SetupFormState form = ready_form();
  form.name_text = "Ops";
  form.directory_text = "/work/ops";
  orchestrator_setup::SetupLoaded loaded;
  loaded.catalog_code = 0;  // no catalog
  apply_setup_loaded(form, loaded);
  EXPECT_EQ(form.name_text, "Ops");
  EXPECT_EQ(form.directory_text, "/work/ops");
  // Code 0 is a real error with its own text, about saving projects first. A form without an error
  // holds nullopt.
  EXPECT_EQ(form.setup_error, 0);
  EXPECT_FALSE(form.catalog_ready);
}

// Reduces each element to its position in the variant, which drops values such as the agent
// number. That keeps the expected lists short, but reordering the variant's alternatives changes
// every number in them.
std::vector<std::size_t> codes(const std::vector<orchestrator_setup::SetupElement>& elements) {
  std::vector<std::size_t> out;
  for (const auto& e : elements) out.push_back(e.index());
  return out;
}

TEST(OrchestratorSetupForm, TargetsFollowTheStatusAndMode) {
  orchestrator_setup::SetupFormState form = ready_form({"alpha"});
  // This project is linked already, so it gets no target: the list below holds a single 6, which
  // stands for "alpha".
  form.projects.push_back({"linked", "Linked", "/l", true, false});
  form.name_text = "Ops";
  form.directory_text = "/work/ops";
  // In order: Close, ChooseDirectory, three agents, Reload, the one project that can be picked,
  // and Save.
  EXPECT_EQ(codes(setup_form_targets(form)), (std::vector<std::size_t>{0, 4, 5, 5, 5, 7, 6, 8}));
  form.add_projects_mode = true;
  // Name, directory and agent can't be changed in this mode, so their targets go. Save (8) is
  // missing too, since no project is selected.
  EXPECT_EQ(codes(setup_form_targets(form)), (std::vector<std::size_t>{0, 7, 6}));
  form.setup_status = SetupStatus::Saving;
  EXPECT_TRUE(setup_form_targets(form).empty());
  form.setup_status = SetupStatus::SaveUnknown;
  // Close and Retry are what remains while the result of a save is unknown.
  EXPECT_EQ(codes(setup_form_targets(form)), (std::vector<std::size_t>{0, 9}));
  form.setup_status = SetupStatus::Loading;
  EXPECT_EQ(codes(setup_form_targets(form)), (std::vector<std::size_t>{0}));
}

TEST(OrchestratorSetupForm, TabCyclesThroughTheFieldsAndTargetsWrappingAtBothEnds) {
  orchestrator_setup::SetupFormState form = ready_form();
  // Text fields come first, then the targets. Save is not among them because the name and
  // directory are empty, so the form could not be saved.
  const std::vector<orchestrator_setup::SetupElement> order{
      el::NameField{}, el::DirectoryField{}, el::Close{},  el::ChooseDirectory{},
      el::Agent{0},    el::Agent{1},         el::Agent{2}, el::Reload{}};
  // With no focus yet, going forward starts at the first entry and going backward at the last.
  EXPECT_EQ(next_setup_focus(form, std::nullopt, false), order.front());
  EXPECT_EQ(next_setup_focus(form, std::nullopt, true), order.back());
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The modulo covers the wrap: from Reload at index 7 the next is (7 + 1) % 8 = 0, the name
    // field.
    EXPECT_EQ(next_setup_focus(form, order[i], false), order[(i + 1) % order.size()]) << i;
    EXPECT_EQ(next_setup_focus(form, order[(i + 1) % order.size()], true), order[i]) << i;
  }
  // The two text fields leave the cycle as well, and without projects only Close and Reload are
  // left to wrap between.
  form.add_projects_mode = true;
  EXPECT_EQ(next_setup_focus(form, el::Reload{}, false), orchestrator_setup::SetupElement(el::Close{}));
  EXPECT_EQ(next_setup_focus(form, el::Close{}, true), orchestrator_setup::SetupElement(el::Reload{}));
}

TEST(OrchestratorSetupForm, OnlyTheTwoFieldIdsAreTextTargets) {
  EXPECT_EQ(setup_field_for_widget("manager-setup-name"), orchestrator_setup::SetupElement(el::NameField{}));
  EXPECT_EQ(setup_field_for_widget("manager-setup-workspace"),
            orchestrator_setup::SetupElement(el::DirectoryField{}));
  EXPECT_EQ(setup_field_for_widget("manager-setup-unknown-observed-focus"), std::nullopt);
  // No focused widget at all is accepted and gives no field, so callers can pass on a focus reply
  // as it is.
  EXPECT_EQ(setup_field_for_widget(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace velbrin::orchestrator
