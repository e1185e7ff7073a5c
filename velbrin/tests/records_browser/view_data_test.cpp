// What the panel draws of each loaded read view, and the shapes of data it refuses.

#include "manager_browser/read_view_content.h"

#include <gtest/gtest.h>

#include "manager_json/json_codec.h"
#include "settings/settings.h"
#include "ui_text/interface_language.h"

namespace velbrin::manager_browser {
namespace {

namespace v = browser_view;
using manager_json::Value;

// Turns short JSON texts into read views with build_browser_view_data and compares the rows, text
// blocks and statuses that come back. Each test picks a BrowserView, pairs it with a record
// written as text, and goes through build for data that should load or failure for data that
// should be refused. The json helper records a test failure for text that does not parse and hands
// on an empty Value, so a typo in a literal shows up with the text itself. The larger records come
// from kOverview, task_data, run_data and message_data, which leave a gap where a test inserts its
// own members. Expected strings spell out separators, line breaks and order, so a change of layout
// in the panel shows here too.
Value json(std::string_view text) {
  auto parsed = manager_json::parse_document(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? std::move(*parsed) : Value{};
}

// Passes no project names, so views built this way show project ids such as p1 as they stand.
expected<BrowserViewData, BrowserStatus> build(const BrowserView& view, std::string_view text) {
  return build_browser_view_data(view, json(text));
}

// When the data loads after all, the check inside fails and ReadFailed is returned as a filler. No
// test here expects ReadFailed, so the caller's comparison fails as well instead of passing by
// chance.
BrowserStatus failure(const BrowserView& view, std::string_view text) {
  auto built = build(view, text);
  EXPECT_FALSE(built) << text;
  return built ? BrowserStatus::ReadFailed : built.error();
}

std::string block_text(const BrowserViewData& data, DetailBlockKind kind) {
  for (const DetailBlock& block : data.blocks)
    if (block.kind == kind) return block.text;
  return "<none>";
}

// Keeps the order of the blocks, so comparing the result checks their order and that no extra
// block appeared.
std::vector<DetailBlockKind> kinds(const BrowserViewData& data) {
  std::vector<DetailBlockKind> out;
  for (const DetailBlock& block : data.blocks) out.push_back(block.kind);
  return out;
}

std::vector<std::string> titles(const BrowserViewData& data) {
  std::vector<std::string> out;
  for (const BrowserRow& row : data.rows) out.push_back(row.title);
  return out;
}

// Writes a JSON list by repeating one item: a count of 3 with x gives [x,x,x], and a count of 0
// gives []. The item is pasted in as raw JSON, so "null" becomes a null and not a string.
std::string repeated_items(std::size_t count, std::string_view item) {
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::string(item);
  return out + "]";
}

TEST(BrowserViewData, ListItemsBecomeRowsAndTheirShapeIsChecked) {
  struct Case {
    BrowserView view;
    std::string item;
    BrowserRow row;
  };
  // An objective may be an object with a text and a truncated flag, or a plain string. A set flag
  // adds "…" to the title, while total_bytes is not shown. The subtitle joins the remaining fields
  // with " · ", and the link carries the id that opens the item; a task link from a list leaves
  // its revision unset.
  const std::vector<Case> cases = {
      {v::Goals{},
       R"({"id":"g1","objective":{"text":"Ship","truncated":true,"total_bytes":900}})",
       {"Ship…", "g1", v::Goal{"g1"}}},
      {v::Goals{},
       R"({"id":"g1","objective":{"text":"Ship","truncated":false}})",
       {"Ship", "g1", v::Goal{"g1"}}},
      {v::Tasks{},
       R"({"id":"t1","objective":"Build","selected_revision":3,"phase":"ready"})",
       {"Build", "t1 · r3 · ready", v::Task{"t1", std::nullopt}}},
      {v::Runs{"t1"}, R"({"id":"r1","task_id":"t1","task_revision":2})", {"r1", "t1 · r2", v::Run{"r1"}}},
      {v::Messages{},
       R"({"id":"m1","body":"hi","sequence":7,"direction":"inbox","processing":{"state":"pending"}})",
       {"hi", "#7 · inbox · pending", v::Message{"m1"}}},
  };
  for (const Case& c : cases) {
    // Wraps the single item in a list, since these views read a JSON array.
    auto built = build(c.view, "[" + c.item + "]");
    ASSERT_TRUE(built) << c.item;
    // Compares the whole vector, so a second row would fail as much as a wrong title or link.
    EXPECT_EQ(built->rows, std::vector<BrowserRow>{c.row});
    EXPECT_TRUE(built->blocks.empty());
    EXPECT_FALSE(built->manager_name);
  }

  // Each entry breaks one rule: a missing phase, a revision that is negative, fractional or
  // written as 3e0 (equal to 3, yet not an integer in the text), an objective without its
  // truncated flag or of the wrong type, processing that is not an object, and an object where a
  // list belongs. The goal list with one good item shows that a single bad item refuses the whole
  // list.
  const std::vector<std::pair<BrowserView, std::string>> damaged = {
      {v::Tasks{}, R"([{"id":"t1","objective":"B","selected_revision":3}])"},
      {v::Tasks{}, R"([{"id":"t1","objective":"B","selected_revision":-3,"phase":"p"}])"},
      {v::Tasks{}, R"([{"id":"t1","objective":"B","selected_revision":3.5,"phase":"p"}])"},
      {v::Tasks{}, R"([{"id":"t1","objective":"B","selected_revision":3e0,"phase":"p"}])"},
      {v::Goals{}, R"([{"id":"g1","objective":{"text":"Ship"}}])"},
      {v::Goals{}, R"([{"id":"g1","objective":7}])"},
      {v::Goals{}, R"([{"id":"g1","objective":"ok"},"not an object"])"},
      {v::Messages{}, R"([{"id":"m","body":"b","sequence":1,"direction":"d","processing":"done"}])"},
      {v::Goals{}, R"({"id":"g1"})"},
  };
  for (const auto& [view, text] : damaged)
    EXPECT_EQ(failure(view, text), BrowserStatus::RecordsDamaged) << text;
}

TEST(BrowserViewData, AListHoldsAtMost32ItemsAndAnEmptyOneHasNoRows) {
  // The repeated items share the id "g" on purpose of brevity: duplicates are neither merged nor
  // refused, so 32 copies still give 32 rows.
  const std::string goal = R"({"id":"g","objective":"o"})";
  auto empty = build(v::Goals{}, "[]");
  ASSERT_TRUE(empty);
  // An empty list is a success equal to a default-made BrowserViewData: no rows, no blocks and no
  // manager name.
  EXPECT_EQ(*empty, BrowserViewData{});
  // 32 is the largest size accepted and 33 the first one refused, so both sides of the bound are
  // checked.
  auto full = build(v::Goals{}, repeated_items(32, goal));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->rows.size(), 32u);
  // The size is refused before any item is read: even broken items give the size failure.
  EXPECT_EQ(failure(v::Goals{}, repeated_items(33, goal)), BrowserStatus::ViewTooLarge);
  EXPECT_EQ(failure(v::Goals{}, repeated_items(33, "null")), BrowserStatus::ViewTooLarge);
}

// The closing brace is left off so that tests can append members. Whoever uses it has to add "}",
// and any added text has to begin with a comma.
constexpr std::string_view kOverview =
    R"({"name":{"text":"Planner","truncated":true},"manager_id":"manager-a1","agent":"Codex",)"
    R"("goals":2,"tasks":5,"pending_inbox":1,"messages":9,"unreceived_outbox":0,)"
    R"("received_outbox_pending_processing":3,"linked_projects":2,"runs":4,"native_launch_budget":null,)"
    R"("local_native_launch_attempts":0)";

TEST(BrowserViewData, TheOverviewCountsOpenTheSectionsAndNamesTheOrchestrator) {
  auto built = build(v::Overview{}, std::string(kOverview) + "}");
  ASSERT_TRUE(built);
  EXPECT_EQ(built->manager_name, "Planner…");
  // The counts become text in the subtitle, and a count of 0 still gets its row. The four message
  // rows open the same kind of view and differ in the filter alone. Linked projects and runs have
  // no row here; their counts appear in the stored state block.
  const std::vector<BrowserRow> rows = {
      {"Goals", "2", v::Goals{}},
      {"Tasks", "5", v::Tasks{}},
      {"Pending inbox", "1", v::Messages{{}, {}, MessageFilter::pending_inbox}},
      {"Messages", "9", v::Messages{{}, {}, MessageFilter::all}},
      {"Unreceived outbox", "0", v::Messages{{}, {}, MessageFilter::unreceived_outbox}},
      {"Awaiting processing", "3", v::Messages{{}, {}, MessageFilter::received_outbox_pending_processing}},
  };
  EXPECT_EQ(built->rows, rows);
  EXPECT_EQ(kinds(*built), (std::vector{DetailBlockKind::Summary, DetailBlockKind::StoredState}));
  EXPECT_EQ(block_text(*built, DetailBlockKind::Summary), "Planner…\nmanager-a1 · Codex");
  // A null launch budget is drawn as "—", which keeps it distinct from a recorded 0 such as the
  // launch attempts beside it.
  EXPECT_EQ(block_text(*built, DetailBlockKind::StoredState),
            "Linked projects: 2\nStored Runs: 4\nLaunch budget: —\nRecorded launch attempts: 0");
}

TEST(BrowserViewData, OverviewSessionAndProjectBlocksAppearOnlyWhenPresent) {
  struct Case {
    // Text pasted after the last member of kOverview, so it starts with a comma.
    std::string extra;
    std::vector<DetailBlockKind> blocks;
    std::string projects;
  };
  // directory_reserved holds a nested list to show that nesting is flattened: [1,[2,3]] is drawn
  // as "1 · 2 · 3".
  const std::string session =
      R"("native_manager_session":{"agent":"ClaudeCode","native_session_id":"s1","child_pid":42,)"
      R"("binding_observed":true,"child_exit_observed":false,"directory_reserved":[1,[2,3]]})";
  // A null session and an empty membership object add no block, the same as leaving the member
  // out. The memberships are written with p2 first but come out with p1 first, and a null agent
  // leaves just the project id on its line.
  const std::vector<Case> cases = {
      {R"(,"native_manager_session":null)",
       {DetailBlockKind::Summary, DetailBlockKind::StoredState},
       "<none>"},
      {R"(,"project_memberships":{})", {DetailBlockKind::Summary, DetailBlockKind::StoredState}, "<none>"},
      {R"(,"project_memberships":{"p2":{"agent":null},"p1":{"agent":"Codex"}})",
       {DetailBlockKind::Summary, DetailBlockKind::StoredState, DetailBlockKind::LinkedProjects},
       "p1 · Codex\np2"},
      {"," + session,
       {DetailBlockKind::Summary, DetailBlockKind::StoredState, DetailBlockKind::NativeSession},
       "<none>"},
  };
  for (const Case& c : cases) {
    auto built = build(v::Overview{}, std::string(kOverview) + c.extra + "}");
    ASSERT_TRUE(built) << c.extra;
    EXPECT_EQ(kinds(*built), c.blocks) << c.extra;
    EXPECT_EQ(block_text(*built, DetailBlockKind::LinkedProjects), c.projects);
  }
  // The loop above checks that the session block is there; its text is checked once here, with
  // flags drawn as Yes or No.
  auto with_session = build(v::Overview{}, std::string(kOverview) + "," + session + "}");
  ASSERT_TRUE(with_session);
  EXPECT_EQ(block_text(*with_session, DetailBlockKind::NativeSession),
            "Agent: ClaudeCode\nNative session ID: s1\nOwned child PID: 42\nBinding observed: Yes\n"
            "Child exit observed: No\nDirectory reserved: 1 · 2 · 3");

  // An optional member that is present must still have the right shape. A membership whose agent
  // is null is accepted, but one without an agent, or with a number there, is damaged, and so is a
  // session object without its fields.
  for (const std::string extra :
       {R"(,"project_memberships":[])", R"(,"project_memberships":{"p":{}})",
        R"(,"project_memberships":{"p":{"agent":5}})", R"(,"native_manager_session":{})"})
    EXPECT_EQ(failure(v::Overview{}, std::string(kOverview) + extra + "}"), BrowserStatus::RecordsDamaged)
        << extra;
  EXPECT_EQ(failure(v::Overview{}, "[]"), BrowserStatus::RecordsDamaged);
}

// The goal is inserted as raw JSON, so callers pass null without quotes or a quoted id like "g1"
// with them. The record holds one resolved and one blocked dependency, and selected_dependencies
// has to stay its last member because DependencyStatusShapes cuts the text there.
std::string task_data(std::uint64_t selected, std::uint64_t current, std::string_view goal) {
  return R"({"id":"t1","selected_revision":)" + std::to_string(selected) + R"(,"current_revision":)" +
         std::to_string(current) +
         R"(,"project_id":"p1","objective":"Obj","scope":"Sc","acceptance":"Acc",)" +
         R"("phase":"running","acceptance_recorded":{"limited":3},"goal_id":)" + std::string(goal) +
         R"(,"selected_dependencies":{"status_in_snapshot":{"resolved":[{"task_id":"t0","task_revision":1,)"
         R"("accepted_run":{"run_id":"r0"}}],"blocked":[{"dependency":{"AcceptedTaskRevision":{"task_id":"t9",)"
         R"("task_revision":2}},"reason":"waiting"}]}}})";
}

TEST(BrowserViewData, ATaskShowsItsRevisionsAndLinksToOthers) {
  struct Case {
    std::uint64_t selected;
    std::uint64_t current;
    std::string goal;
    std::vector<BrowserRow> rows;
  };
  const BrowserRow runs{"Runs", "t1", v::Runs{"t1"}};
  const BrowserRow messages{"Messages", "t1", v::Messages{"t1", std::nullopt, MessageFilter::all}};
  const BrowserRow goals{"Goals", "g1", v::Goal{"g1"}};
  // The goal row needs a goal id. The previous revision row needs a selected revision above 1, and
  // the current revision row needs a selected one that differs from the current. With 3 selected
  // of 5 the links go to revision 2 and to the current one; with 2 of 2 just revision 1 is
  // offered. The current link leaves the revision unset instead of fixing it at 5.
  const std::vector<Case> cases = {
      {1, 1, "null", {runs, messages}},
      {1, 1, R"("g1")", {runs, messages, goals}},
      {3,
       5,
       R"("g1")",
       {runs,
        messages,
        goals,
        {"Previous revision", "2", v::Task{"t1", 2}},
        {"Current revision", "5", v::Task{"t1", std::nullopt}}}},
      {2, 2, "null", {runs, messages, {"Previous revision", "1", v::Task{"t1", 1}}}},
  };
  for (const Case& c : cases) {
    auto built = build(v::Task{"t1", std::nullopt}, task_data(c.selected, c.current, c.goal));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->rows, c.rows) << c.selected << " " << c.current;
  }
  auto built = build(v::Task{"t1", std::nullopt}, task_data(3, 5, "null"));
  ASSERT_TRUE(built);
  // A braced std::vector holds commas the macro would split on, so the expected value sits in its
  // own parentheses.
  EXPECT_EQ(kinds(*built), (std::vector{DetailBlockKind::Summary, DetailBlockKind::Objective,
                                        DetailBlockKind::Scope, DetailBlockKind::Acceptance,
                                        DetailBlockKind::StoredState, DetailBlockKind::Dependencies}));
  EXPECT_EQ(block_text(*built, DetailBlockKind::Summary),
            "t1 · p1\nSelected revision: 3\nCurrent revision: 5");
  EXPECT_EQ(block_text(*built, DetailBlockKind::StoredState),
            "Current task phase: running\nCurrent task acceptance: limited 3");
  // Resolved dependencies come first with the run that was accepted, then blocked ones with their
  // reason. The two kinds nest the task id and revision differently in the record but are drawn
  // alike.
  EXPECT_EQ(block_text(*built, DetailBlockKind::Dependencies),
            "t0 · r1 · Acceptance recorded: r0\nt9 · r2 · waiting");
}

TEST(BrowserViewData, ProjectsAreShownByTheirCatalogNames) {
  // p3 is left out of the names on purpose, to show that a project without a name falls back to
  // its id.
  const ProjectNames names{{"p1", "Web app"}, {"p2", "Backend"}};
  struct Case {
    BrowserView view;
    std::string data;
    DetailBlockKind block;
    std::string text;
  };
  // The lines follow the project ids and not the names: p1, p2, p3 gives Web app before Backend.
  // The task case shows that its summary uses the same names.
  const std::vector<Case> cases = {
      {v::Overview{},
       std::string(kOverview) + R"(,"project_memberships":{"p2":{"agent":null},"p1":{"agent":"Codex"},)" +
           R"("p3":{"agent":null}}})",
       DetailBlockKind::LinkedProjects, "Web app · Codex\nBackend\np3"},
      {v::Task{"t1", std::nullopt}, task_data(1, 1, "null"), DetailBlockKind::Summary,
       "t1 · Web app\nSelected revision: 1\nCurrent revision: 1"},
  };
  for (const Case& c : cases) {
    auto built = build_browser_view_data(c.view, json(c.data), names);
    ASSERT_TRUE(built) << c.data;
    EXPECT_EQ(block_text(*built, c.block), c.text);
  }
}

TEST(BrowserViewData, DependencyStatusShapes) {
  // Cuts the task text just before selected_dependencies and writes that member anew around the
  // given status. The two closing braces end selected_dependencies and the task itself.
  const auto with_status = [](std::string_view status) {
    std::string data = task_data(1, 1, "null");
    const std::size_t at = data.find(R"("selected_dependencies")");
    return data.substr(0, at) + R"("selected_dependencies":{"status_in_snapshot":)" + std::string(status) +
           "}}";
  };
  auto empty = build(v::Task{"t1", std::nullopt}, with_status(R"({"resolved":[],"blocked":[]})"));
  ASSERT_TRUE(empty);
  // Unlike the linked projects, an empty dependency status keeps its block and shows "—".
  EXPECT_EQ(block_text(*empty, DetailBlockKind::Dependencies), "—");
  // Refused in turn: a status without its blocked list, a dependency of an unknown kind, and an
  // accepted run without a run_id.
  for (const std::string_view status :
       {R"({"resolved":[]})", R"({"resolved":[],"blocked":[{"dependency":{"Other":{}},"reason":"x"}]})",
        R"({"resolved":[{"task_id":"t","task_revision":1,"accepted_run":{}}],"blocked":[]})"})
    EXPECT_EQ(failure(v::Task{"t1", std::nullopt}, with_status(status)), BrowserStatus::RecordsDamaged)
        << status;
}

// The extra text follows the last fixed member, so it is either empty or starts with a comma. The
// task revision of 2 differs from the current 4 so that a test can tell which one is used.
std::string run_data(std::string_view extra) {
  return R"({"id":"r1","task_id":"t1","task_revision":2,"current_task_revision":4,"location":{"directory":"/w"},)"
         R"("session":{"agent":"Codex","launch_id":"l1"},"input":"do it","origin":"plan",)"
         R"("stored":{"delivery":true,"input_phase":null,"native_launch_attempted":false,)"
         R"("local_directory_recorded":false,"started":false,"report_recorded":false,)"
         R"("stopped_evidence_recorded":false,"claude_prompt_observation_recorded":false,)"
         R"("claude_stop_observation_recorded":false,"cancellation_requested":false},)"
         R"("dependency_status_in_snapshot":{"resolved":[],"blocked":[]})" +
         std::string(extra) + "}";
}

TEST(BrowserViewData, ARunShowsItsStoredFactsAndOpensItsTaskAndMessages) {
  auto plain = build(v::Run{"r1"}, run_data(R"(,"retired_by":null)"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(kinds(*plain), (std::vector{DetailBlockKind::Summary, DetailBlockKind::StoredInput,
                                        DetailBlockKind::StoredState, DetailBlockKind::Dependencies}));
  EXPECT_EQ(block_text(*plain, DetailBlockKind::Summary), "r1\nt1 · r2\nCurrent revision: 4\n/w\nCodex · l1");
  // Just the start and end of this long block are compared. They cover a true flag, a null phase
  // drawn as "—", and the origin and retirement lines that close the block.
  const std::string stored = block_text(*plain, DetailBlockKind::StoredState);
  EXPECT_TRUE(stored.starts_with("Delivery recorded: Yes\nInput phase recorded: —\n")) << stored;
  EXPECT_TRUE(stored.ends_with("Cancellation requested: No\nOrigin: plan\nIntent retired: false")) << stored;
  // The task link is fixed at revision 2, the one this run belongs to, and not at the current 4.
  // The messages link narrows by task and by run.
  EXPECT_EQ(plain->rows,
            (std::vector<BrowserRow>{{"Tasks", "t1 · r2", v::Task{"t1", 2}},
                                     {"Messages", "r1", v::Messages{"t1", "r1", MessageFilter::all}}}));

  // A report adds its own block, and a retired_by holding an id turns the last line to true where
  // null gave false.
  auto reported = build(v::Run{"r1"}, run_data(R"(,"report":"done","retired_by":"r2")"));
  ASSERT_TRUE(reported);
  EXPECT_EQ(block_text(*reported, DetailBlockKind::StoredReport), "done");
  EXPECT_TRUE(block_text(*reported, DetailBlockKind::StoredState).ends_with("Intent retired: true"));

  std::string no_session = run_data("");
  // Replaces the 9 characters of the key, quotes included, so the text stays valid JSON while the
  // session member can no longer be found.
  no_session.replace(no_session.find(R"("session")"), 9, R"("sessionX")");
  EXPECT_EQ(failure(v::Run{"r1"}, no_session), BrowserStatus::RecordsDamaged);
}

// The extra text goes inside attribution, after task_revision. The first closing brace ends
// attribution and the second ends the message.
std::string message_data(std::string_view attribution_extra) {
  return R"({"id":"m1","sequence":12,"direction":"outbox","body":"Hello","kind":"note","received":false,)"
         R"("processing":{"state":"done"},"attribution":{"task_id":"t1","task_revision":3)" +
         std::string(attribution_extra) + "}}";
}

TEST(BrowserViewData, AMessageLinksToItsTaskAndRunWhenItHasOne) {
  auto without_run = build(v::Message{"m1"}, message_data(""));
  ASSERT_TRUE(without_run);
  EXPECT_EQ(titles(*without_run), std::vector<std::string>{"Tasks"});
  EXPECT_EQ(block_text(*without_run, DetailBlockKind::Summary), "m1 · #12\nt1 · r3\noutbox");
  EXPECT_EQ(block_text(*without_run, DetailBlockKind::MessageBody), "Hello");
  EXPECT_EQ(block_text(*without_run, DetailBlockKind::StoredState),
            "Message kind: note\nReceipt acknowledged: No\nProcessing recorded: done");

  auto with_run = build(v::Message{"m1"}, message_data(R"(,"run":{"run_id":"r7"})"));
  ASSERT_TRUE(with_run);
  EXPECT_EQ(with_run->rows.back(), (BrowserRow{"Runs", "r7", v::Run{"r7"}}));
  // A null run counts as no run, leaving the task row alone. A run object without its run_id is
  // damaged instead.
  auto null_run = build(v::Message{"m1"}, message_data(R"(,"run":null)"));
  ASSERT_TRUE(null_run);
  EXPECT_EQ(null_run->rows.size(), 1u);
  EXPECT_EQ(failure(v::Message{"m1"}, message_data(R"(,"run":{})")), BrowserStatus::RecordsDamaged);
}

TEST(BrowserViewData, ValuesAndLabelsFollowTheInterfaceLanguage) {
  // The language is shared by the whole process, so the old value is kept and put back before the
  // first ASSERT. A failed ASSERT returns from the test at once and would otherwise leave later
  // tests in Chinese.
  const auto language = ui_text::active_interface_language();
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  auto goal = build(v::Goal{"g1"}, R"({"id":"g1","objective":"Yes","acceptance":"a"})");
  auto message = build(v::Message{"m1"}, message_data(""));
  ui_text::set_active_interface_language(language);
  ASSERT_TRUE(goal);
  ASSERT_TRUE(message);
  // Labels are translated; record values never are, even when they equal a label.
  EXPECT_EQ(goal->rows.front().title, "任务");
  EXPECT_EQ(block_text(*goal, DetailBlockKind::Objective), "Yes");
  // The message has received set to false, so its stored state has to contain the Chinese word for
  // No.
  EXPECT_NE(block_text(*message, DetailBlockKind::StoredState).find("否"), std::string::npos);
}

}  // namespace
}  // namespace velbrin::manager_browser
