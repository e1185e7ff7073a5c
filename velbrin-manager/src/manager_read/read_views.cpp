/*
 * Answers the ledger views from one opened snapshot without changing it. The query's alternative
 * picks an overload of ViewReader, which finds or selects ledger items, adds the dependency status
 * that tasks and runs need, and writes them as documents. List views check the page, locate the
 * cursor among the selected keys and write only that span. The documents of a read draw on the
 * same budget reference, so a page whose items together outgrow it fails as too_large instead of
 * being cut short.
 */
#include "manager_read/read_views.h"

#include <algorithm>
#include <vector>

namespace velbrin::manager {

using manager_json::Value;
using manager_json::ValueArray;

namespace {

// Only an exhausted budget is a size error; a document that fails otherwise makes the view
// unavailable.
ReadError document_failure(DocumentError error) {
  return read_error(error == DocumentError::LimitReached ? ReadErrorKind::too_large
                                                         : ReadErrorKind::unavailable);
}

template <class T>
ReadViewResult<T> unwrap(DocumentResult<T> result) {
  if (!result) return fail(document_failure(result.error()));
  return std::move(*result);
}

// The checks every page makes before it looks for its cursor.
ReadViewResult<> check_page(std::uint64_t limit, bool has_cursor, std::optional<std::uint64_t> expected,
                            std::uint64_t ledger_revision) {
  // The upper bound also keeps start + limit in locate_page small.
  if (limit == 0 || limit > kMaxPageItems) return fail(read_error(ReadErrorKind::invalid_query));
  // A cursor is a position in one state of the ledger, so it is refused without the revision it
  // belongs to.
  if (has_cursor && !expected) return fail(read_error(ReadErrorKind::invalid_query));
  // Checked even without a cursor. Asking for revision 7 of a ledger at 9 fails with expected 7
  // and actual 9.
  if (expected && *expected != ledger_revision)
    return fail(ReadError{ReadErrorKind::stale_revision, *expected, ledger_revision});
  return {};
}

// A half-open range of positions in the selected keys: start is included, end is not, and more
// tells whether keys remain from end on.
struct PageSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool more = false;
};

// The page of `keys` after the cursor (when given); the cursor must name a selected item.
template <class Key>
ReadViewResult<PageSpan> locate_page(const std::vector<Key>& keys, const std::optional<Key>& cursor,
                                     std::uint64_t limit) {
  std::size_t start = 0;
  if (cursor) {
    const auto found = std::ranges::find(keys, *cursor);
    // A cursor outside the selection, for instance after the filters changed between pages, is an
    // error and not an empty page.
    if (found == keys.end()) return fail(read_error(ReadErrorKind::invalid_query));
    start = static_cast<std::size_t>(found - keys.begin()) + 1;
  }
  // With 5 keys, the cursor on the second and a limit of 2, start is 2 and end is 4, so more is
  // true. The following page runs from 4 to 5, and more is false.
  const std::size_t end = std::min<std::size_t>(keys.size(), start + limit);
  return PageSpan{start, end, end < keys.size()};
}

// Writes the page's items in order; the first document that fails ends the view.
template <class Item, class Write>
ReadViewResult<ViewAnswer> write_page(const std::vector<Item>& items, const PageSpan& span, Write&& write,
                                      std::optional<ReadCursor> cursor) {
  ValueArray documents;
  for (std::size_t i = span.start; i < span.end; ++i) {
    auto document = write(items[i]);
    if (!document) return fail(std::move(document.error()));
    documents.push_back(std::move(*document));
  }
  // The cursor is handed out only when items remain, so a page without one is the last.
  return ViewAnswer{Value{std::move(documents)}, span.more ? std::move(cursor) : std::nullopt};
}

template <class Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

ReadViewResult<ViewAnswer> id_page_view(const std::vector<std::string>& ids, const IdPage& page,
                                        std::uint64_t ledger_revision, auto&& write) {
  if (auto checked =
          check_page(page.limit, page.after_id.has_value(), page.expected_ledger_revision, ledger_revision);
      !checked)
    return fail(std::move(checked.error()));
  auto span = locate_page(ids, page.after_id, page.limit);
  if (!span) return fail(std::move(span.error()));
  std::optional<ReadCursor> cursor;
  // An empty span gets no cursor: with no ids at all, end is 0 and end - 1 would wrap around.
  if (span->end > span->start) cursor = read_cursor::AfterId{ids[span->end - 1]};
  return write_page(ids, *span, write, std::move(cursor));
}

MessageCounts count_messages(const ManagerLedgerState& ledger) {
  MessageCounts counts;
  for (const auto& [id, message] : ledger.messages) {
    // Each test adds 0 or 1. The three filters exclude one another, so a message raises at most
    // one count.
    counts.pending_inbox += message_passes(MessageFilter::pending_inbox, message);
    counts.unreceived_outbox += message_passes(MessageFilter::unreceived_outbox, message);
    counts.received_outbox_pending_processing +=
        message_passes(MessageFilter::received_outbox_pending_processing, message);
  }
  return counts;
}

// Holds references, so the snapshot and the budget must outlive the visit. It is built from a
// braced list in member order, which a private data member would stop from compiling.
struct ViewReader {
  const WorkspaceSnapshot& manager;
  std::uint64_t& budget;
  // Initialized from manager, so it has to stay declared after it.
  const ManagerLedgerState& ledger = manager.ledger;

  // The project-context view is the read entry's own.
  ReadViewResult<ViewAnswer> operator()(const read_query::ProjectContext&) const {
    return fail(read_error(ReadErrorKind::invalid_query));
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Overview&) const {
    auto document = unwrap(write_overview_document(manager, count_messages(ledger), budget));
    if (!document) return fail(std::move(document.error()));
    return ViewAnswer{std::move(*document), std::nullopt};
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Goals& query) const {
    return id_page_view(keys_of(ledger.goals), query.page, ledger.revision(), [&](const std::string& id) {
      return unwrap(write_goal_document(id, ledger.goals.find(id)->second, TextForm::limited, budget));
    });
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Goal& query) const {
    const auto goal = ledger.goals.find(query.goal_id);
    if (goal == ledger.goals.end()) return fail(read_error(ReadErrorKind::not_found));
    return single(unwrap(write_goal_document(goal->first, goal->second, TextForm::whole, budget)));
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Tasks& query) const {
    // An unknown goal is not_found, while a known goal without tasks gives an empty page. The
    // project filter has no such check: a project that no task belongs to just selects nothing.
    if (query.goal_id && !ledger.goals.contains(*query.goal_id))
      return fail(read_error(ReadErrorKind::not_found));
    std::vector<std::string> ids;
    for (const auto& [id, task] : ledger.tasks) {
      if (query.goal_id && task.goal_id != query.goal_id) continue;
      if (query.project_id && task.project_id != *query.project_id) continue;
      ids.push_back(id);
    }
    return id_page_view(ids, query.page, ledger.revision(),
                        [&](const std::string& id) -> ReadViewResult<Value> {
                          const auto& [key, task] = *ledger.tasks.find(id);
                          auto item = build_task_view(key, task, std::nullopt, TextForm::limited, ledger);
                          if (!item) return fail(std::move(item.error()));
                          return unwrap(write_task_document(*item, budget));
                        });
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Task& query) const {
    const auto task = ledger.tasks.find(query.task_id);
    if (task == ledger.tasks.end()) return fail(read_error(ReadErrorKind::not_found));
    auto item = build_task_view(task->first, task->second, query.spec_revision, TextForm::whole, ledger);
    if (!item) return fail(std::move(item.error()));
    return single(unwrap(write_task_document(*item, budget)));
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Runs& query) const {
    if (!ledger.tasks.contains(query.task_id)) return fail(read_error(ReadErrorKind::not_found));
    std::vector<std::string> ids;
    // A known task without an index entry gives an empty page, not an error.
    if (const auto runs = ledger.index.runs_by_task.find(query.task_id);
        runs != ledger.index.runs_by_task.end())
      ids.assign(runs->second.begin(), runs->second.end());
    return id_page_view(ids, query.page, ledger.revision(),
                        [&](const std::string& id) -> ReadViewResult<Value> {
                          // Relies on each run id in the index also being a key of ledger.runs.
                          const auto& [key, run] = *ledger.runs.find(id);
                          return run_document(key, run, TextForm::limited);
                        });
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Run& query) const {
    const auto run = ledger.runs.find(query.run_id);
    if (run == ledger.runs.end()) return fail(read_error(ReadErrorKind::not_found));
    return single(run_document(run->first, run->second, TextForm::whole));
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Messages& query) const {
    const MessagePage& page = query.page;
    if (auto checked = check_page(page.limit, page.after_sequence.has_value(), page.expected_ledger_revision,
                                  ledger.revision());
        !checked)
      return fail(std::move(checked.error()));
    if (query.task_id && !ledger.tasks.contains(*query.task_id))
      return fail(read_error(ReadErrorKind::not_found));
    if (query.run_id) {
      const auto run = ledger.runs.find(*query.run_id);
      if (run == ledger.runs.end()) return fail(read_error(ReadErrorKind::not_found));
      // Both ids exist but do not belong together, which makes the query itself invalid, unlike an
      // unknown id.
      if (query.task_id && run->second.task_id != *query.task_id)
        return fail(read_error(ReadErrorKind::invalid_query));
    }
    std::vector<const std::pair<const std::string, ManagerMessage>*> selected;
    for (const auto& entry : ledger.messages) {
      const MessageAttribution& attribution = entry.second.draft.attribution;
      if (!message_passes(query.filter, entry.second)) continue;
      if (query.task_id && attribution.task_id != *query.task_id) continue;
      // A message without a run does not pass a run filter.
      if (query.run_id && (!attribution.run || attribution.run->run_id != *query.run_id)) continue;
      selected.push_back(&entry);
    }
    // Pages and cursors go by sequence, not by the map's order, so the sort must come before the
    // sequences are collected.
    std::ranges::stable_sort(selected, {}, [](const auto* entry) { return entry->second.sequence; });
    std::vector<std::uint64_t> sequences;
    sequences.reserve(selected.size());
    for (const auto* entry : selected) sequences.push_back(entry->second.sequence);
    // sequences and selected run in parallel, so the span found in one is valid for the other.
    auto span = locate_page(sequences, page.after_sequence, page.limit);
    if (!span) return fail(std::move(span.error()));
    std::optional<ReadCursor> cursor;
    if (span->end > span->start) cursor = read_cursor::AfterSequence{sequences[span->end - 1]};
    return write_page(
        selected, *span,
        [&](const auto* entry) {
          return unwrap(write_message_document(entry->first, entry->second, TextForm::limited, budget));
        },
        std::move(cursor));
  }

  ReadViewResult<ViewAnswer> operator()(const read_query::Message& query) const {
    const auto message = ledger.messages.find(query.message_id);
    if (message == ledger.messages.end()) return fail(read_error(ReadErrorKind::not_found));
    return single(unwrap(write_message_document(message->first, message->second, TextForm::whole, budget)));
  }

 private:
  static ReadViewResult<ViewAnswer> single(ReadViewResult<Value> document) {
    if (!document) return fail(std::move(document.error()));
    return ViewAnswer{std::move(*document), std::nullopt};
  }

  ReadViewResult<Value> run_document(const std::string& id, const Run& run, TextForm form) const {
    auto item = build_run_view(id, run, ledger, form);
    if (!item) return fail(std::move(item.error()));
    return unwrap(write_run_document(*item, budget));
  }
};

ReadViewResult<DependencyEvaluation> evaluate(const ManagerLedgerState& ledger, const std::string& task_id,
                                              std::uint64_t revision) {
  auto evaluation = evaluate_dependency_acceptance(ledger, task_id, revision);
  if (!evaluation) return fail(read_error(ReadErrorKind::unavailable));
  return std::move(*evaluation);
}

}  // namespace

bool message_passes(MessageFilter filter, const ManagerMessage& message) {
  const bool pending = std::holds_alternative<processing::Pending>(message.processing);
  const bool inbox = message.draft.direction == MessageDirection::Inbox;
  switch (filter) {
    case MessageFilter::all:
      return true;
    case MessageFilter::pending_inbox:
      return inbox && pending;
    case MessageFilter::unreceived_outbox:
      // An unreceived outbox message passes here whatever its processing state; once received, it
      // can pass only the next filter, and only while pending.
      return !inbox && !message.received;
    case MessageFilter::received_outbox_pending_processing:
      return !inbox && message.received && pending;
  }
  return false;
}

ReadViewResult<TaskItem> build_task_view(const std::string& id, const Task& task,
                                         std::optional<std::uint64_t> revision, TextForm form,
                                         const ManagerLedgerState& ledger) {
  const std::uint64_t current = task.current_revision();
  // With current at 3, no revision picks 3, 2 picks 2, 0 is invalid_query and 4 is not_found. A
  // current revision of 0 also ends as invalid_query when none is asked for.
  const std::uint64_t chosen = revision.value_or(current);
  if (chosen == 0) return fail(read_error(ReadErrorKind::invalid_query));
  if (chosen > current) return fail(read_error(ReadErrorKind::not_found));
  // There must be at least as many entries as revisions; with fewer, the view is unavailable
  // before anything is evaluated.
  if (task.dependency_revisions.size() < current) return fail(read_error(ReadErrorKind::unavailable));
  auto selected = evaluate(ledger, id, chosen);
  if (!selected) return fail(std::move(selected.error()));
  // A copy, because selected is moved into the item below. When an older revision is shown, it is
  // replaced by the current revision's evaluation, so the item carries both.
  DependencyEvaluation current_status = *selected;
  if (chosen != current) {
    auto evaluated = evaluate(ledger, id, current);
    if (!evaluated) return fail(std::move(evaluated.error()));
    current_status = std::move(*evaluated);
  }
  return TaskItem{id, task, chosen, std::move(*selected), std::move(current_status), form};
}

ReadViewResult<RunItem> build_run_view(const std::string& id, const Run& run,
                                       const ManagerLedgerState& ledger, TextForm form) {
  const auto task = ledger.tasks.find(run.task_id);
  // The run the caller named exists, so a missing task is a mismatch inside the ledger:
  // unavailable, not not_found.
  if (task == ledger.tasks.end()) return fail(read_error(ReadErrorKind::unavailable));
  // Evaluated at the run's own task_revision, while the item also carries the task's current
  // revision, which may differ.
  auto status = evaluate(ledger, run.task_id, run.task_revision);
  if (!status) return fail(std::move(status.error()));
  return RunItem{
      id,  run, task->second.current_revision(), std::move(*status), has_cancellation_request(ledger, id),
      form};
}

ReadViewResult<ViewAnswer> read_manager_view(const WorkspaceSnapshot& manager, const ReadQuery& query,
                                             std::uint64_t& budget) {
  // Each alternative of ReadQuery needs an overload in ViewReader, or the visit does not compile.
  return std::visit(ViewReader{manager, budget}, query);
}

}  // namespace velbrin::manager
