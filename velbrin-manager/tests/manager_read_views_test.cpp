/*
 * Drives the read side of a Manager and compares its JSON answers, cursors and error kinds with
 * exact expected values. In the view tests, decisions go through a ledger driver, the resulting
 * state is cloned into an in-memory snapshot, and a query is answered from that snapshot against a
 * byte budget. Later tests measure a complete response envelope and then read a Manager back from
 * its files on disk. Expected JSON is compared as text, so member order, nulls and byte counts are
 * part of what is pinned down.
 */
#include <gtest/gtest.h>

#include "ledger_test_support.h"
#include "manager_read/read_entry.h"
#include "manager_read/read_views.h"
#include "manager_storage/manager_files.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace ledger_testing;
using manager_json::Value;

// Serializes through the same writer type that the file-backed test uses for responses, without
// extra whitespace. A writer failure is recorded with a non-fatal EXPECT, so the caller still
// receives whatever text was produced up to that point.
std::string compact(const Value& value) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  EXPECT_TRUE(writer.value(value));
  return out;
}

// The compact text of the member `key` of an object.
std::string member(const Value& document, std::string_view key) {
  // Scans the members in their stored order and compares names exactly. The value must be an
  // object, because the pointer is dereferenced without a check.
  for (const auto& [name, value] : *document.object())
    if (name == key) return compact(value);
  // The marker is not valid JSON text, so an absent member cannot be mistaken for one whose value
  // is null or an empty string.
  return "<missing>";
}

std::string pad(std::size_t n) { return std::string(n, 'x'); }

// A Manager in memory, driven one decision at a time.
struct ReadFixture {
  // The driver owns the live ledger, while the snapshot's ledger is only a clone. Changing the
  // driver therefore has no effect on the snapshot until the next clone.
  LedgerDriver driver;
  WorkspaceSnapshot manager;

  ReadFixture() {
    manager.id = "manager-read";
    manager.settings.name = "Reader";
    // The two projects differ on purpose: "p" names no agent and "q" names Codex, which the
    // overview test expects as null and "Codex".
    manager.projects = {{"p", ManagerProject{}}, {"q", ManagerProject{ManagerAgentKind::Codex}}};
  }
  // Starts from a full budget on each call, so one read cannot use up the allowance of the next.
  // Tests that care about what is left call read_manager_view themselves.
  ReadViewResult<ViewAnswer> read(const ReadQuery& query) {
    std::uint64_t budget = kReadBudget;
    // The clone is taken again before reading so that decisions applied since the previous read
    // become visible. Without this line the view would be built from an outdated ledger.
    manager.ledger = clone_ledger_state(driver.state);
    return read_manager_view(manager, query, budget);
  }
  // On an unexpected refusal the error code goes into the failure message and an empty string is
  // returned, so the caller's comparison fails as well instead of dereferencing an error.
  std::string text(const ReadQuery& query) {
    auto answer = read(query);
    EXPECT_TRUE(answer) << (answer ? "" : read_error_code(answer.error().kind));
    return answer ? compact(answer->document) : "";
  }
  // If the read succeeds by mistake, the fallback is `unavailable`. No caller of this helper
  // expects that kind, so the comparison in the test fails too.
  ReadErrorKind error(const ReadQuery& query) {
    auto answer = read(query);
    EXPECT_FALSE(answer);
    return answer ? ReadErrorKind::unavailable : answer.error().kind;
  }
};

// Zero padding makes text order equal to creation order: "g02" sorts before "g10", whereas "g2"
// would not. This holds for numbers below 100, and the paging test relies on it.
std::string two_digit(std::size_t n) { return (n < 10 ? "g0" : "g") + std::to_string(n); }

// Limited text keeps at most 256 bytes, reports the full byte length beside it, and sets
// `truncated` only when something was dropped. Text of exactly 256 bytes is still written whole.
TEST(ReadView, LimitedTextCutsOnACharacterBoundary) {
  const std::string accent = "\xC3\xA9";  // two bytes
  struct Case {
    std::string text;
    std::string written;
  };
  // In the last case 255 + 2 + 43 bytes make 300. Cutting at 256 would keep half of the two-byte
  // character, so only 255 bytes are written, while `total_bytes` still says 300.
  const Case cases[] = {
      {"", R"({"text":"","total_bytes":0,"truncated":false})"},
      {pad(256), R"({"text":")" + pad(256) + R"(","total_bytes":256,"truncated":false})"},
      {pad(257), R"({"text":")" + pad(256) + R"(","total_bytes":257,"truncated":true})"},
      // byte 256 is the second byte of the accent: the cut moves to its first byte
      {pad(255) + accent + pad(43), R"({"text":")" + pad(255) + R"(","total_bytes":300,"truncated":true})"},
  };
  for (const Case& c : cases) {
    std::uint64_t budget = kReadBudget;
    auto document = write_goal_document("g", Goal{c.text, ""}, TextForm::limited, budget);
    ASSERT_TRUE(document);
    // The empty acceptance text gets the same three-member form as the objective, so limited form
    // does not depend on whether a text was actually shortened.
    EXPECT_EQ(compact(*document),
              R"({"acceptance":{"text":"","total_bytes":0,"truncated":false},"id":"g","objective":)" +
                  c.written + "}")
        << c.text.size();
  }
}

// The budget is charged with the length of the serialized document. A first write with ample
// budget measures that length, then the same goal is written with one byte too few, with the exact
// amount, and with nothing left.
TEST(ReadView, DocumentExactlyTheRemainingBudgetFitsAndTheNextIsRefused) {
  const Goal goal{"objective", "acceptance"};
  std::uint64_t probe = kReadBudget;
  ASSERT_TRUE(write_goal_document("g", goal, TextForm::whole, probe));
  // The charge is the difference before and after the write: 60 bytes for this goal. Comparing it
  // with the literal's size shows that quotes, braces and commas are counted too.
  const std::uint64_t length = kReadBudget - probe;
  EXPECT_EQ(length, std::string(R"({"id":"g","objective":"objective","acceptance":"acceptance"})").size());

  std::uint64_t one_short = length - 1;
  auto refused = write_goal_document("g", goal, TextForm::whole, one_short);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), DocumentError::LimitReached);
  EXPECT_EQ(one_short, length - 1);  // not charged

  std::uint64_t exact = length;
  EXPECT_TRUE(write_goal_document("g", goal, TextForm::whole, exact));
  EXPECT_EQ(exact, 0u);
  // The previous write left a budget of zero, so the same document that has just fitted is now
  // refused.
  auto after = write_goal_document("g", goal, TextForm::whole, exact);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error(), DocumentError::LimitReached);
}

// A page is continued by passing the last ID seen together with the ledger revision it was read
// under. Forty goals with a limit of 32 give a full first page and a remainder of eight.
TEST(ReadView, GoalsArePagedWithCursorsUnderTheLedgerRevision) {
  ReadFixture f;
  for (std::size_t n = 0; n < 40; ++n) f.driver.ok({change::CreateGoal{two_digit(n), "o", "a"}});
  // Taken after the last goal was created, so it is the revision a continued page has to name. One
  // below or above it stands for a ledger that differs from the one being read.
  const std::uint64_t revision = f.driver.state.revision();

  auto first = f.read(read_query::Goals{IdPage{32, std::nullopt, std::nullopt}});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->document.array()->size(), 32u);
  // The first page holds g00 to g31, and its cursor names the last goal included, not the first
  // one left out. The next page therefore starts at g32.
  EXPECT_EQ(first->cursor, ReadCursor{read_cursor::AfterId{"g31"}});

  auto rest = f.read(read_query::Goals{IdPage{32, "g31", revision}});
  ASSERT_TRUE(rest);
  ASSERT_EQ(rest->document.array()->size(), 8u);
  EXPECT_EQ(compact(rest->document.array()->front()),
            R"({"acceptance":{"text":"a","total_bytes":1,"truncated":false},"id":"g32",)"
            R"("objective":{"text":"o","total_bytes":1,"truncated":false}})");
  EXPECT_FALSE(rest->cursor);

  // The limit equals the eight goals left, so the page is full and yet has no cursor. A cursor
  // means that more entries follow, not merely that the limit was reached.
  auto exact = f.read(read_query::Goals{IdPage{8, "g31", revision}});
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->document.array()->size(), 8u);
  EXPECT_FALSE(exact->cursor);

  struct Case {
    IdPage page;
    ReadErrorKind kind;
  };
  // The first case has three faults at once: a limit above 32, an unknown ID and an old revision.
  // It yields invalid_query, so the limit is judged before the revision. A cursor ID without a
  // revision is also invalid, as is an unknown ID under the current revision. A wrong revision is
  // stale in both directions, even when no cursor ID is given.
  const Case refusals[] = {
      {{33, "nowhere", revision - 1}, ReadErrorKind::invalid_query},
      {{0, std::nullopt, std::nullopt}, ReadErrorKind::invalid_query},
      {{32, "g31", std::nullopt}, ReadErrorKind::invalid_query},
      {{32, "nowhere", revision}, ReadErrorKind::invalid_query},
      {{32, "g31", revision - 1}, ReadErrorKind::stale_revision},
      {{32, std::nullopt, revision + 1}, ReadErrorKind::stale_revision},
  };
  for (const Case& c : refusals) EXPECT_EQ(f.error(read_query::Goals{c.page}), c.kind) << c.page.limit;
  auto stale = f.read(read_query::Goals{IdPage{32, "g31", revision - 1}});
  // The stale error carries both numbers, first the revision the caller asked for and then the
  // current one.
  EXPECT_EQ(stale.error(), (ReadError{ReadErrorKind::stale_revision, revision - 1, revision}));
}

// All goals on a page draw on one shared budget. If the last one does not fit, the whole view is
// refused as too_large; no shortened page is returned.
TEST(ReadView, AViewStopsAtTheFirstDocumentPastTheBudget) {
  ReadFixture f;
  for (std::size_t n = 0; n < 3; ++n) f.driver.ok({change::CreateGoal{two_digit(n), "o", "a"}});
  // Calling read_manager_view directly bypasses the fixture's read, so the ledger has to be cloned
  // here by hand.
  f.manager.ledger = clone_ledger_state(f.driver.state);
  const ReadQuery page = read_query::Goals{IdPage{32, std::nullopt, std::nullopt}};
  std::uint64_t budget = kReadBudget;
  auto all = read_manager_view(f.manager, page, budget);
  ASSERT_TRUE(all);
  // What the generous first read consumed is the exact cost of the three documents. The same query
  // then has to fail with one byte less and succeed with precisely this amount, leaving zero.
  const std::uint64_t used = kReadBudget - budget;
  std::uint64_t short_budget = used - 1;
  auto refused = read_manager_view(f.manager, page, short_budget);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ReadErrorKind::too_large);
  std::uint64_t exact = used;
  EXPECT_TRUE(read_manager_view(f.manager, page, exact));
  EXPECT_EQ(exact, 0u);
}

// Asking for one goal returns its texts as plain strings, so 300 bytes come back uncut, where a
// list would shorten them to 256. IDs are compared with case: "G" does not find "g".
TEST(ReadView, SingleGoalShowsWholeTexts) {
  ReadFixture f;
  f.driver.ok({change::CreateGoal{"g", pad(300), "a"}});
  EXPECT_EQ(f.text(read_query::Goal{"g"}), R"({"acceptance":"a","id":"g","objective":")" + pad(300) + "\"}");
  EXPECT_EQ(f.error(read_query::Goal{"G"}), ReadErrorKind::not_found);
}

// Goal and project filters combine, so a task has to satisfy both. An unknown goal is an error,
// while an unknown project only matches nothing.
TEST(ReadView, TasksFilterByGoalAndProject) {
  ReadFixture f;
  // The goal "empty" exists but has no tasks. It separates a valid filter with an empty result
  // from the not_found given for a goal that does not exist.
  f.driver.ok({change::CreateGoal{"g", "o", "a"}, change::CreateGoal{"empty", "o", "a"}});
  f.driver.ok({change::CreateTask{"t1", "g", "p", spec()},
               change::CreateTask{"t2", std::nullopt, "p", spec()},
               change::CreateTask{"t3", "g", "q", spec()}});
  // Joins the IDs, with their JSON quotes and a trailing space, into one string, so a single
  // comparison covers both membership and order. A refusal becomes "error " plus its code.
  const auto ids = [&](read_query::Tasks query) {
    auto answer = f.read(query);
    std::string out;
    if (!answer) return std::string("error ") + std::string(read_error_code(answer.error().kind));
    for (const Value& task : *answer->document.array()) out += member(task, "id") + " ";
    return out;
  };
  const IdPage page{32, std::nullopt, std::nullopt};
  EXPECT_EQ(ids({std::nullopt, std::nullopt, page}), R"("t1" "t2" "t3" )");
  EXPECT_EQ(ids({"g", std::nullopt, page}), R"("t1" "t3" )");
  EXPECT_EQ(ids({"g", "q", page}), R"("t3" )");
  EXPECT_EQ(ids({std::nullopt, "unknown", page}), "");
  EXPECT_EQ(ids({"empty", std::nullopt, page}), "");
  EXPECT_EQ(ids({"missing", std::nullopt, page}), "error not_found");
}

// A task view reports dependencies twice: for the revision that was asked for and for the current
// one. Both statuses are worked out against the ledger as it stands at the time of the read.
TEST(ReadView, TaskViewShowsDependenciesOfTheSelectedAndTheCurrentRevision) {
  ReadFixture f;
  f.driver.ok({create_task("producer"), create_task("older"), create_task("newer")});
  // Revising the producer gives it a revision 2 while revision 1 was never accepted. "older" is
  // then tied to revision 1 and "newer" to revision 2, so the two are blocked for different
  // reasons.
  f.driver.ok({change::ReviseTask{"producer", spec("2")}});
  f.driver.ok({change::ReviseTaskDependencies{"older", 1, {AcceptedTaskRevision{"producer", 1}}}});
  f.driver.ok({change::ReviseTaskDependencies{"newer", 1, {AcceptedTaskRevision{"producer", 2}}}});

  auto older = f.read(read_query::Task{"older", std::nullopt});
  ASSERT_TRUE(older);
  const std::string older_state = member(older->document, "current_dependencies");
  EXPECT_NE(older_state.find(R"("reason":"SupersededWithoutAcceptance")"), std::string::npos) << older_state;
  // With no revision in the query the current one is selected, so both members must hold the same
  // text.
  EXPECT_EQ(older_state, member(older->document, "selected_dependencies"));
  EXPECT_EQ(member(older->document, "objective"), R"("objective 1")");

  auto newer = f.read(read_query::Task{"newer", std::nullopt});
  ASSERT_TRUE(newer);
  // The producer's revision 2 is still its latest, so this dependency can yet be met by an
  // acceptance, unlike the superseded revision 1.
  EXPECT_NE(member(newer->document, "current_dependencies").find(R"("reason":"PendingAcceptance")"),
            std::string::npos);

  // Revision 1 of "older" had no requirements; the current one has.
  auto first = f.read(read_query::Task{"older", 1});
  ASSERT_TRUE(first);
  // Selecting revision 1 shows that revision's own empty requirements although the task has since
  // moved to revision 2. Later dependency changes do not alter what an earlier revision reports.
  EXPECT_EQ(member(first->document, "selected_dependencies"),
            R"({"requirements":[],"status_in_snapshot":{"blocked":[],"resolved":[]},"task_revision":1})");
  EXPECT_EQ(member(first->document, "selected_revision"), "1");
  EXPECT_EQ(member(first->document, "current_revision"), "2");

  auto listed = f.read(read_query::Tasks{std::nullopt, std::nullopt, IdPage{1, std::nullopt, std::nullopt}});
  ASSERT_TRUE(listed);
  // The list writes the objective in limited form, with its 11 bytes counted, where the single
  // task view above gave a plain string.
  EXPECT_EQ(member(listed->document.array()->front(), "objective"),
            R"({"text":"objective 1","total_bytes":11,"truncated":false})");

  // Revision 0 is malformed and gives invalid_query. Revision 3 is well formed but lies past the
  // current revision 2, so it is not_found, just like an unknown task.
  EXPECT_EQ(f.error(read_query::Task{"older", 0}), ReadErrorKind::invalid_query);
  EXPECT_EQ(f.error(read_query::Task{"older", 3}), ReadErrorKind::not_found);
  EXPECT_EQ(f.error(read_query::Task{"none", std::nullopt}), ReadErrorKind::not_found);
}

// A run with nothing recorded still shows the complete set of members, with null or false for
// missing facts, so a reader can tell "not recorded" from "not supported".
TEST(ReadView, RunDocumentsShowNullsUntilFactsAreRecorded) {
  ReadFixture f;
  f.driver.with_legacy_run();
  EXPECT_EQ(
      f.text(read_query::Run{"r"}),
      R"({"command":null,"current_task_revision":1,"dependencies_at_prepare":[],)"
      R"("dependency_status_in_snapshot":{"blocked":[],"resolved":[]},"id":"r","input":"do the task\r\n\tnow",)"
      R"("location":{"directory":"/work/p","host":"Local","location_id":"loc","version":1},"origin":"LegacyUnknown",)"
      R"("report":null,"retired_by":null,"session":{"agent":"ClaudeCode","launch_id":"launch-r","native_session_id":null},)"
      R"("stored":{"cancellation_requested":false,"claude_prompt_observation_recorded":false,)"
      R"("claude_stop_observation_recorded":false,"delivery":"Pending","input_phase":null,)"
      R"("local_directory_recorded":false,"native_launch_attempted":false,"report_recorded":false,)"
      R"("started":false,"stopped_evidence_recorded":false},"task_id":"t","task_revision":1})");

  const IdPage page{32, std::nullopt, std::nullopt};
  auto listed = f.read(read_query::Runs{"t", page});
  ASSERT_TRUE(listed);
  // `total_bytes` counts the text itself and not its JSON escapes: 11 + 3 + 3 = 17 bytes here,
  // although the three control characters take six characters in the output.
  EXPECT_NE(compact(listed->document)
                .find(R"("input":{"text":"do the task\r\n\tnow","total_bytes":17,"truncated":false})"),
            std::string::npos);
  // The page limit of 0 would be invalid by itself, but the unknown task is reported instead. For
  // runs, the task is looked up before the page is checked.
  EXPECT_EQ(f.error(read_query::Runs{"missing", IdPage{0, std::nullopt, std::nullopt}}),
            ReadErrorKind::not_found);
  EXPECT_EQ(f.error(read_query::Run{"missing"}), ReadErrorKind::not_found);
}

// Messages are ordered by their sequence number, not by ID. The IDs are chosen so that the two
// orders differ: zeta, alpha, mid have sequences 1, 2, 3, while alphabetical order would begin
// with alpha.
TEST(ReadView, MessagesComeBySequenceThroughTheirFilters) {
  ReadFixture f;
  f.driver.with_legacy_run();
  const RunRef run = legacy_ref();
  f.driver.ok({append(draft("zeta", MessageDirection::Inbox, message_kind::Question{}))});
  f.driver.ok({append(draft("alpha", MessageDirection::Outbox, message_kind::FollowUp{}, "t", run))});
  f.driver.ok({append(draft("mid", MessageDirection::Inbox, message_kind::Question{}, "t", run))});
  const std::uint64_t revision = f.driver.state.revision();

  // Turns an answer into the quoted IDs in the order received, or into "error " plus the code, so
  // that accepted and refused queries fit in one table.
  const auto ids = [&](read_query::Messages query) {
    auto answer = f.read(query);
    if (!answer) return std::string("error ") + std::string(read_error_code(answer.error().kind));
    std::string out;
    for (const Value& message : *answer->document.array()) out += member(message, "id") + " ";
    return out;
  };
  const MessagePage page{32, std::nullopt, std::nullopt};
  struct Case {
    read_query::Messages query;
    std::string ids;
  };
  // Filters narrow by direction and progress, and task and run filters leave out "zeta", which
  // belongs to neither. A page after sequence 1 with limit 1 gives only "alpha"; a position of 99
  // does not exist and is invalid. The unknown task with a wrong revision yields stale_revision,
  // so here the revision is checked before the task, which the next case shows would be not_found.
  const Case cases[] = {
      {{std::nullopt, std::nullopt, MessageFilter::all, page}, R"("zeta" "alpha" "mid" )"},
      {{std::nullopt, std::nullopt, MessageFilter::pending_inbox, page}, R"("zeta" "mid" )"},
      {{std::nullopt, std::nullopt, MessageFilter::unreceived_outbox, page}, R"("alpha" )"},
      {{std::nullopt, std::nullopt, MessageFilter::received_outbox_pending_processing, page}, ""},
      {{"t", "r", MessageFilter::all, page}, R"("alpha" "mid" )"},
      {{std::nullopt, std::nullopt, MessageFilter::all, MessagePage{1, 1, revision}}, R"("alpha" )"},
      {{std::nullopt, std::nullopt, MessageFilter::all, MessagePage{32, 99, revision}},
       "error invalid_query"},
      {{"unknown", std::nullopt, MessageFilter::all, MessagePage{32, std::nullopt, revision + 1}},
       "error stale_revision"},
      {{"unknown", std::nullopt, MessageFilter::all, page}, "error not_found"},
      {{std::nullopt, "unknown", MessageFilter::all, page}, "error not_found"},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(c.query), c.ids);

  auto first = f.read(
      read_query::Messages{std::nullopt, std::nullopt, MessageFilter::all, MessagePage{1, 1, revision}});
  ASSERT_TRUE(first);
  // The page ended at "alpha", sequence 2, and "mid" still follows, so the cursor names the
  // sequence to continue after.
  EXPECT_EQ(first->cursor, ReadCursor{read_cursor::AfterSequence{2}});
  EXPECT_EQ(
      f.text(read_query::Message{"alpha"}),
      R"({"attribution":{"run":{"launch_id":"launch-r","run_id":"r","task_revision":1},"task_id":"t",)"
      R"("task_revision":1},"body":"body","direction":"Outbox","id":"alpha","kind":{"FollowUp":{"previous":null}},)"
      R"("processing":{"source_event":null,"state":"pending"},"received":false,"sequence":2})");
  EXPECT_EQ(f.error(read_query::Message{"none"}), ReadErrorKind::not_found);
}

// The counts come from the ledger, while the name, ID, agent and projects come from the Manager's
// settings. The legacy run raises `runs` but not the native launch attempts, and the single
// unprocessed Inbox question accounts for `pending_inbox`.
TEST(ReadView, OverviewCountsTheLedger) {
  ReadFixture f;
  f.driver.with_legacy_run();
  f.driver.ok({append(draft("q", MessageDirection::Inbox, message_kind::Question{}))});
  EXPECT_EQ(
      f.text(read_query::Overview{}),
      R"({"agent":"ClaudeCode","goals":0,"linked_projects":2,"local_native_launch_attempts":0,)"
      R"("manager_id":"manager-read","messages":1,"name":{"text":"Reader","total_bytes":6,"truncated":false},)"
      R"("native_launch_budget":"unspecified","native_manager_session":null,"pending_inbox":1,)"
      R"("project_memberships":{"p":{"agent":null},"q":{"agent":"Codex"}},)"
      R"("received_outbox_pending_processing":0,"runs":1,"tasks":1,"unreceived_outbox":0})");
}

TEST(ReadView, OverviewShowsTheManagerSessionAndBudget) {
  ReadFixture f;
  // This session has a launch ID and a native session ID from the start, but the view keeps
  // `binding_observed` false: knowing the ID is not the same as having observed the session.
  const ManagerSessionLaunch launch{ManagerSessionRef{{"session-1"}, "manager-launch", kUuidM, 0},
                                    ManagerAgentKind::ClaudeCode, "/work/manager", unix_dir("/work/manager")};
  f.driver.ok({change::BeginManagerSession{launch}});
  f.driver.ok({change::RecordManagerSessionChild{launch.session, 9}});
  // The budget belongs to the snapshot and not to the ledger, so it is set directly on it. It
  // survives the read, which replaces only the ledger.
  f.manager.native_launch_budget = launch_budget::Limited{4};
  auto overview = f.read(read_query::Overview{});
  ASSERT_TRUE(overview);
  EXPECT_EQ(member(overview->document, "native_manager_session"),
            R"({"agent":"ClaudeCode","binding_observed":false,"child_exit_observed":false,"child_pid":9,)"
            R"("control_generation":0,"directory_at_claim":"/work/manager","directory_reserved":true,)"
            R"("launch_id":"manager-launch","native_session_id":")" +
                std::string(kUuidM) + R"(","session_id":"session-1"})");
  EXPECT_EQ(member(overview->document, "native_launch_budget"), R"({"limited":4})");
  // No run exists here, so the one attempt counted is the launch of the Manager's own session.
  EXPECT_EQ(member(overview->document, "local_native_launch_attempts"), "1");
}

// The cap covers the complete response, envelope included, and not just its data. A response of
// exactly kReadBudget bytes passes and one byte more is too_large.
TEST(ReadEntry, AnswerIsMeasuredAtTheCap) {
  ReadResponse response{1, 2, 3, true, Value{std::string()}, std::nullopt};
  // Length of the envelope with an empty data string, whose two quotes are already counted. Each
  // added 'x' needs no escape and costs one byte, so filling with kReadBudget - frame of them
  // lands exactly on the cap. The numbers and the null cursor must match the response above, or
  // the sum would be off.
  const std::size_t frame =
      std::string(
          R"({"view_version":1,"config_revision":2,"ledger_revision":3,"snapshot_only":true,"data":"",)"
          R"("next_cursor":null})")
          .size();
  response.data = Value{pad(kReadBudget - frame)};
  EXPECT_TRUE(measure_read_response(response));
  response.data = Value{pad(kReadBudget - frame + 1)};
  auto over = measure_read_response(response);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, ReadErrorKind::too_large);
}

TEST(ReadEntry, ReadsAManagerFromItsFilesWithoutChangingThem) {
  testing_support::TempFolder folder;
  auto placed = storage_testing::place_manager(folder.path() / "m", "manager-reader");
  WorkspaceSnapshot& record = placed.record;
  ASSERT_TRUE(
      commit_decision(record, record.revision,
                      DecisionRequest{"plan", "plan", 0, "plan", {change::CreateGoal{"g", "o", "a"}}}));
  // The decision changed only the record in memory. It has to be written out, because the read
  // below receives just a registry path and an ID and loads the rest from disk.
  ASSERT_TRUE(write_manager_record(manager_record_path(placed.workspace), record, WriteMode::replace));
  // Taken after the test's own write, so a different time at the end can only come from the read.
  const auto before = std::filesystem::last_write_time(manager_record_path(placed.workspace));

  auto answer = handle_manager_read(placed.registry_root, placed.id, read_query::Goals{IdPage{32, {}, {}}});
  ASSERT_TRUE(answer) << read_error_code(answer.error().kind);
  std::string text;
  manager_json::StringSink sink(text);
  manager_json::JsonWriter writer(sink);
  ASSERT_TRUE(write_read_response(writer, *answer));
  // The single decision moved the ledger revision to 1 while the configuration revision stayed 0;
  // the two are reported separately.
  EXPECT_EQ(text, R"({"view_version":1,"config_revision":0,"ledger_revision":1,"snapshot_only":true,"data":[)"
                  R"({"acceptance":{"text":"a","total_bytes":1,"truncated":false},"id":"g",)"
                  R"("objective":{"text":"o","total_bytes":1,"truncated":false}}],"next_cursor":null})");
  EXPECT_EQ(std::filesystem::last_write_time(manager_record_path(placed.workspace)), before);

  // An ID that is not registered and a relative registry path both end as `unavailable`, without
  // telling the caller which of the two went wrong.
  auto unknown = handle_manager_read(placed.registry_root, "manager-nobody", read_query::Overview{});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ReadErrorKind::unavailable);
  auto relative = handle_manager_read("registry", placed.id, read_query::Overview{});
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().kind, ReadErrorKind::unavailable);
}

}  // namespace
}  // namespace velbrin::manager
