// Rates of the Manager ledger core: decisions committed one by one to a Manager record, and the
// replay of a stored journal that every load and every write validation runs.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ledger/decision.h"
#include "ledger/replay.h"

namespace {

using namespace velbrin::manager;
using Clock = std::chrono::steady_clock;

// The decisions of one task's life: created, run, reported, stopped and accepted, with a
// question from the run on the way. Eight changes in seven decisions.
std::vector<std::vector<Change>> task_cycle(std::size_t n) {
  const std::string task = "task-" + std::to_string(n);
  const std::string run = "run-" + std::to_string(n);
  const RunRef ref{run, 1, "launch-" + std::to_string(n)};
  const RunRequest request{run,
                           task,
                           1,
                           LocationSnapshot{"local", 1, LocalHost{}, "/home/user/project"},
                           SessionSnapshot{ManagerAgentKind::Codex, ref.launch_id, std::nullopt},
                           "Implement the change described in the task"};
  MessageDraft question{"question-" + std::to_string(n), MessageAttribution{task, 1, ref},
                        MessageDirection::Inbox, message_kind::Question{}, "Which branch should I use?"};
  return {
      {change::CreateTask{task, std::nullopt, "project", TaskSpec{"Objective", "src/ only", "tests pass"}}},
      {change::PrepareRun{request}},
      {change::RecordDelivery{run, DeliveryState::Sending}},
      {change::Started{ref}, change::Message{message_event::Append{question}}},
      {change::Report{ref, "Done; all tests pass."}},
      {change::ConfirmStopped{ref, "process exited with code 0"}},
      {change::AcceptTask{task, run, 1, "Reviewed the diff"}},
  };
}

std::vector<DecisionRequest> journal(std::size_t min_changes, std::size_t max_decisions) {
  std::vector<DecisionRequest> decisions;
  std::size_t changes = 0;
  for (std::size_t n = 0; changes < min_changes && decisions.size() < max_decisions; ++n) {
    for (auto& list : task_cycle(n)) {
      if (changes >= min_changes || decisions.size() >= max_decisions) break;
      const std::uint64_t position = decisions.size();
      changes += list.size();
      decisions.push_back(DecisionRequest{"event-" + std::to_string(position),
                                          "operation-" + std::to_string(position), position, "planned",
                                          std::move(list)});
    }
  }
  return decisions;
}

std::size_t count_changes(const std::vector<DecisionRequest>& decisions) {
  std::size_t n = 0;
  for (const auto& d : decisions) n += d.changes.size();
  return n;
}

void report(const char* name, std::size_t decisions, std::size_t changes, Clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::printf("%-34s %8zu decisions %8zu changes %8.3f s %12.0f decisions/s %12.0f changes/s\n", name,
              decisions, changes, seconds, decisions / seconds, changes / seconds);
}

void commit_one_by_one() {
  const std::vector<DecisionRequest> decisions = journal(SIZE_MAX, 10'000);
  WorkspaceSnapshot record;
  record.id = "manager-bench";
  record.settings = ManagerSettings{"Bench", "/home/user/manager", ManagerAgentKind::ClaudeCode};
  record.projects = {{"project", ManagerProject{}}};
  const auto start = Clock::now();
  for (const DecisionRequest& decision : decisions) {
    if (!commit_decision(record, 0, decision)) {
      std::printf("commit refused\n");
      return;
    }
  }
  report("commit 10,000 decisions one by one", decisions.size(), count_changes(decisions),
         Clock::now() - start);
}

void replay_journal() {
  std::vector<DecisionRequest> decisions = journal(100'000, SIZE_MAX);
  const std::size_t changes = count_changes(decisions);
  const std::size_t count = decisions.size();
  LedgerSnapshot snapshot{required_ledger_format(decisions), std::move(decisions)};
  const auto start = Clock::now();
  auto state = replay_ledger(std::move(snapshot));
  const auto elapsed = Clock::now() - start;
  if (!state) {
    std::printf("replay refused\n");
    return;
  }
  report("replay a journal of 100,000 changes", count, changes, elapsed);
}

}  // namespace

int main() {
  commit_one_by_one();
  replay_journal();
  return 0;
}
