/*
 * Checks that task revisions and the producer revisions they depend on form a graph without
 * cycles. Both public functions hand one template the tasks to read and the revision to begin at.
 * It reads those tasks, stops at the first malformed entry and counts the dependents of each node,
 * then takes away nodes without dependents one by one; nodes left over prove a cycle.
 */
#include "ledger/dependency_graph.h"

#include <set>
#include <string_view>
#include <vector>

namespace velbrin::manager {
namespace {

using Node = std::pair<std::string_view, std::uint64_t>;

// `first_revision` gives, per task, the first revision to check; a missing task is skipped
// unless `all` is set.
template <class Ids, class First>
LedgerResult<> validate(const TaskMap& tasks, bool all, Ids ids, First first_revision) {
  std::map<Node, std::size_t> dependents;
  std::map<Node, std::vector<Node>> outgoing;
  auto read_task = [&](const std::string& id, const Task& task) -> LedgerResult<> {
    // Must come before the loop, which is bounded by the spec list but indexes the dependency
    // list.
    if (task.spec_revisions.size() != task.dependency_revisions.size())
      return invalid("task/dependency history length mismatch");
    const std::uint64_t from = all ? 1 : first_revision(id);
    for (std::uint64_t r = from; r <= task.spec_revisions.size(); ++r) {
      const Node node{id, r};
      // Gives a revision that nobody depends on its entry with count zero, yet keeps a count
      // already raised by a dependent read earlier.
      dependents.try_emplace(node, 0);
      std::set<Node> seen;
      for (const TaskDependency& dependency : task.dependency_revisions[r - 1]) {
        const auto& dep = std::get<AcceptedTaskRevision>(dependency);
        const Node target{dep.task_id, dep.task_revision};
        // Compares task and revision together, so two different revisions of one producer are
        // accepted.
        if (!seen.insert(target).second) return invalid("duplicate task dependency");
        auto producer = tasks.find(dep.task_id);
        if (producer == tasks.end()) return invalid("unknown dependency producer");
        if (dep.task_revision == 0) return invalid("invalid dependency task revision");
        if (dep.task_revision > producer->second.spec_revisions.size())
          return invalid("unknown dependency task revision");
        if (dep.task_id == id && dep.task_revision == r) return invalid("task revision depends on itself");
        // Producers outside the checked part cannot lead back into it.
        const std::uint64_t producer_from = all ? 1 : first_revision(dep.task_id);
        // With first new revision 4, a dependency on revision 3 has passed the checks above but
        // adds no edge; one on revision 4 does. Zero means the producer has no new revisions.
        if (!all && (producer_from == 0 || dep.task_revision < producer_from)) continue;
        ++dependents[Node{producer->first, dep.task_revision}];
        outgoing[node].push_back(Node{producer->first, dep.task_revision});
      }
    }
    return {};
  };
  // Nodes keep views of the map's own keys.
  for (const auto* entry : ids(tasks)) {
    if (auto ok = read_task(entry->first, entry->second); !ok) return ok;
  }
  std::vector<Node> ready;
  for (const auto& [node, count] : dependents)
    if (count == 0) ready.push_back(node);
  std::size_t taken = 0;
  while (!ready.empty()) {
    const Node node = ready.back();
    ready.pop_back();
    ++taken;
    auto edges = outgoing.find(node);
    if (edges == outgoing.end()) continue;
    for (const Node& target : edges->second) {
      auto count = dependents.find(target);
      if (count == dependents.end()) return invalid("dependency graph target missing");
      if (--count->second == 0) ready.push_back(target);
    }
  }
  // If A1 depends on B1, the counts are A1 0 and B1 1: taking A1 frees B1, and 2 of 2 are taken.
  // If B1 also depends on A1, both stay at 1, nothing becomes ready, and 0 differs from 2.
  if (taken != dependents.size()) return invalid("cyclic task revision dependencies");
  return {};
}

}  // namespace

LedgerResult<> validate_task_dependency_graph(const TaskMap& tasks) {
  auto all_ids = [](const TaskMap& map) {
    std::vector<const TaskMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    return entries;
  };
  return validate(tasks, true, all_ids, [](std::string_view) { return std::uint64_t{1}; });
}

LedgerResult<> validate_new_task_revisions(
    const TaskMap& tasks, const std::map<std::string, std::uint64_t, std::less<>>& first_new) {
  if (first_new.empty()) return {};
  auto new_ids = [&first_new](const TaskMap& map) {
    std::vector<const TaskMap::value_type*> entries;
    for (const auto& [id, from] : first_new) {
      // An id absent from the task map is passed over without an error.
      if (auto it = map.find(id); it != map.end()) entries.push_back(&*it);
    }
    return entries;
  };
  return validate(tasks, false, new_ids, [&first_new](std::string_view id) {
    auto it = first_new.find(id);
    return it == first_new.end() ? std::uint64_t{0} : it->second;
  });
}

}  // namespace velbrin::manager
