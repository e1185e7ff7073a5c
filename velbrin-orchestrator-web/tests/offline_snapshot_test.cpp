/*
 * Checks the JSON document built from a workspace snapshot and the limits on its size. The helper
 * text_of runs build_offline_snapshot and then success_body, and returns either the document or
 * the error word, so a test compares a single string. One test fills a snapshot and compares the
 * whole text; the other moves sizes to a limit and just past it.
 */
#include <gtest/gtest.h>

#include "orchestrator_web/api_documents.h"
#include "orchestrator_web/offline_snapshot.h"

namespace velbrin::orchestrator_web {
namespace {

std::string text_of(const manager::WorkspaceSnapshot& manager) {
  auto record = build_offline_snapshot(manager);
  if (!record) return record.error();
  return success_body(*record).value_or("<unwritable>");
}

// The task's id is not set here, as it is the key in the ledger's map. The phase stays at its
// default, which the expected text shows as "ready".
manager::Task task_in(std::string project, std::optional<std::string> goal,
                      std::vector<manager::TaskSpec> specs) {
  manager::Task task;
  task.project_id = std::move(project);
  task.goal_id = std::move(goal);
  task.spec_revisions = std::move(specs);
  return task;
}

TEST(OfflineSnapshot, RecordOfGoalsTasksAndProjects) {
  manager::WorkspaceSnapshot manager;
  EXPECT_EQ(text_of(manager),
            R"({"data":{"configuration_revision":0,"goals":[],"ledger_revision":0,"name":"","projects":[],)"
            R"("snapshot_only":true,"tasks":[]},"ok":true})");

  manager.settings.name = "编排";
  manager.revision = 3;
  // Projects, goals and tasks are entered out of order on purpose: the document lists them sorted
  // by id.
  manager.projects = {{"q", {}}, {"p", {}}};
  manager.ledger.goals = {{"g2", {"o2", "a2"}}, {"g1", {"o1", "a1"}}};
  // Task t1 has two spec revisions, and the document must show the last one, "new", not "old".
  manager.ledger.tasks = {{"t1", task_in("p", "g1", {{"old", "s0", "a0"}, {"new", "s", "a"}})},
                          {"t0", task_in("q", std::nullopt, {{"o", "s", "a"}})}};
  manager.ledger.tasks.at("t1").phase = manager::TaskPhase::awaiting_acceptance;
  EXPECT_EQ(
      text_of(manager),
      R"({"data":{"configuration_revision":3,"goals":[{"acceptance":"a1","id":"g1","objective":"o1"},)"
      R"({"acceptance":"a2","id":"g2","objective":"o2"}],"ledger_revision":0,"name":"编排","projects":["p","q"],)"
      R"("snapshot_only":true,"tasks":[{"acceptance":"a","goal_id":null,"id":"t0","objective":"o","phase":"ready",)"
      R"("project_id":"q","scope":"s"},{"acceptance":"a","goal_id":"g1","id":"t1","objective":"new",)"
      R"("phase":"awaiting_acceptance","project_id":"p","scope":"s"}]},"ok":true})");

  // A task without a spec revision has no objective to show. That fails the whole document instead
  // of dropping the task.
  manager.ledger.tasks.at("t0").spec_revisions.clear();
  EXPECT_EQ(text_of(manager), "unavailable");
}

TEST(OfflineSnapshot, Limits) {
  manager::WorkspaceSnapshot manager;
  // A name of exactly the budget still fits. The one-byte project id "p" then takes the total over
  // it, so ids count along with the name.
  manager.settings.name = std::string(kSnapshotTextBudget, 'n');
  EXPECT_NE(text_of(manager), "too_large");
  manager.projects = {{"p", {}}};
  EXPECT_EQ(text_of(manager), "too_large");
  manager.projects.clear();
  manager.settings.name.push_back('n');
  EXPECT_EQ(text_of(manager), "too_large");

  // Multi-byte characters count by their bytes: three per character here.
  manager.settings.name = std::string(kSnapshotTextBudget - 6, 'n');
  // The two characters of the id take 6 bytes, which with the shortened name makes exactly the
  // budget. The one-byte objective "x" below exceeds it.
  manager.ledger.goals = {{"目标", {"", ""}}};
  EXPECT_NE(text_of(manager), "too_large");
  manager.ledger.goals = {{"目标", {"x", ""}}};
  EXPECT_EQ(text_of(manager), "too_large");

  // Clears the long name, which would otherwise use up the text budget before the number of
  // entries matters.
  manager = {};
  for (std::size_t i = 0; i < kSnapshotEntryLimit; ++i)
    manager.ledger.goals.emplace("g" + std::to_string(i), manager::Goal{});
  EXPECT_NE(text_of(manager), "too_large");
  // Goals and projects share one entry limit: the goals alone reach it, and a single project goes
  // past it.
  manager.projects = {{"p", {}}};
  EXPECT_EQ(text_of(manager), "too_large");
}

}  // namespace
}  // namespace velbrin::orchestrator_web
