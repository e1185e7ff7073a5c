/*
 * Turns the results of the execution and project-context services into the JSON values the web API
 * answers with. Small builders for lanes, snippets, goals and sources feed the larger ones, which
 * nest the finished values in their own objects. Only a filesystem path can make a build fail: the
 * failure travels upwards as an empty optional, from a snippet through the task context to the
 * execution preview, and no partial object comes out. Builders that write no such path return a
 * plain value. Optional fields without a value are written as null, so an object has the same
 * members for every result.
 */
#include "orchestrator_web/execution_values.h"

#include "manager_read/json_values.h"
#include "manager_records/saved_context.h"

namespace velbrin::orchestrator_web {

using manager_json::Value;
using manager_json::ValueArray;

namespace {

// The null keeps the member in its object, so a client can tell "no value" from a text that is
// empty.
Value text_or_null(const std::optional<std::string>& text) { return text ? Value{*text} : Value{}; }

Value lane_value(const manager::CollectionLane& lane) {
  SortedObject object;
  // A lane without a committed value or an error still writes both members, as null. The error
  // text is copied into a string that the JSON value owns.
  object.set("available", Value{lane.available})
      .set("committed", lane.committed ? Value{*lane.committed} : Value{})
      .set("error", lane.error ? Value{std::string(*lane.error)} : Value{});
  return object.take();
}

std::optional<Value> snippet_value(const manager::SourceSnippet& snippet) {
  // The root is converted before the object is begun because it is the one member here that may
  // have no JSON form; without it the snippet has no value at all.
  auto root = manager::json_value_path(snippet.root);
  if (!root) return std::nullopt;
  SortedObject object;
  object.set("source_id", Value{snippet.source_id})
      .set("root", std::move(*root))
      .set("path", Value{snippet.path})
      .set("source_sha256", Value{snippet.source_sha256})
      .set("source_bytes", Value{snippet.source_bytes})
      .set("excerpt_start_byte", Value{snippet.excerpt_start_byte})
      .set("excerpt_end_byte", Value{snippet.excerpt_end_byte})
      .set("complete", Value{snippet.complete})
      .set("content", Value{snippet.content});
  return object.take();
}

Value goal_value(const std::optional<manager::GoalContext>& goal) {
  // No goal is an ordinary state of a context and becomes null; it must not be confused with the
  // empty optional that the path-bearing builders use for failure.
  if (!goal) return Value{};
  SortedObject object;
  object.set("id", Value{goal->id})
      .set("objective", Value{goal->objective})
      .set("acceptance", Value{goal->acceptance});
  return object.take();
}

Value discovered_source_value(const manager::PreviewSource& source) {
  const manager::SourceRecord& record = source.record;
  SortedObject object;
  // State and change are written as names, not as enumeration numbers, so clients do not depend on
  // the order of the enumerators. Unlike a snippet's root, the record's root goes in directly,
  // which is why this builder cannot fail.
  object.set("id", Value{record.id})
      .set("root", Value{record.root})
      .set("path", Value{record.path})
      .set("state", Value{std::string(small_readers::source_state_name(record.state))})
      .set("hash", text_or_null(record.hash))
      .set("bytes", Value{record.bytes})
      .set("change", Value{std::string(manager::source_change_name(source.change))})
      .set("preview", Value{source.preview});
  return object.take();
}

}  // namespace

SortedObject execution_result_object(const manager::ExecutionResult& result) {
  // The object is handed back before take(), while members can still be set on it;
  // execution_result_value is the closed form for callers with nothing to add.
  SortedObject object;
  object.set("request_id", Value{result.request_id})
      .set("run", run_ref_to_json_value(result.run))
      .set("ledger_revision", Value{result.ledger_revision})
      .set("historical", Value{result.historical})
      .set("delivery_attempted", Value{result.delivery_attempted});
  return object;
}

Value execution_result_value(const manager::ExecutionResult& result) {
  return execution_result_object(result).take();
}

Value collect_result_value(const manager::ExecutionCollection& collection) {
  SortedObject object;
  // Each lane is converted by itself, so an error in receipts leaves what messages or
  // notifications report as it is.
  object.set("observations", lane_value(collection.observations))
      .set("receipts", lane_value(collection.receipts))
      .set("messages", lane_value(collection.messages))
      .set("notifications", lane_value(collection.notifications));
  return object.take();
}

std::optional<Value> task_context_value(const manager::TaskContext& context) {
  ValueArray sources;
  sources.reserve(context.sources.size());
  for (const auto& snippet : context.sources) {
    auto value = snippet_value(snippet);
    // One snippet that cannot be written drops the whole context: with three sources and a bad
    // root in the second, the first value is discarded and the third is not converted. Skipping it
    // instead would give a shorter list that omitted_sources and unavailable_sources do not
    // account for.
    if (!value) return std::nullopt;
    sources.push_back(std::move(*value));
  }
  SortedObject object;
  object.set("project_id", Value{context.project_id})
      .set("context_revision", Value{context.context_revision})
      .set("imported_at_ms", context.imported_at_ms ? Value{*context.imported_at_ms} : Value{})
      .set("goal", goal_value(context.goal))
      .set("sources", Value{std::move(sources)})
      .set("omitted_sources", Value{context.omitted_sources})
      .set("unavailable_sources", Value{context.unavailable_sources})
      .set("discovery_limited", Value{context.discovery_limited})
      .set("usage", Value{context.usage});
  return object.take();
}

std::optional<Value> execution_preview_value(const manager::ExecutionTicket& preview) {
  // The context is the only part that can fail, so it is built first and the rest of the preview
  // is assembled only once it exists.
  auto context = task_context_value(preview.context);
  if (!context) return std::nullopt;
  SortedObject task;
  task.set("acceptance", Value{preview.task.acceptance})
      .set("objective", Value{preview.task.objective})
      .set("scope", Value{preview.task.scope});
  SortedObject object;
  // The transport's numeric value indexes kExecutionTransportNames, the same table
  // read_run_transport searches, so the name written here is one that a request may send back.
  // Reordering the table without the enumeration would change the meaning in both directions.
  object.set("agent", Value{std::string(manager::agent_kind_name(preview.agent))})
      .set("can_prepare", Value{preview.can_prepare})
      .set("context", std::move(*context))
      .set("delivery_blocker", Value{std::string(preview.delivery_blocker)})
      .set("request_id", Value{preview.request_id})
      .set("task", task.take())
      .set("ticket", Value{preview.ticket})
      .set(
          "transport",
          Value{std::string(manager::kExecutionTransportNames[static_cast<std::size_t>(preview.transport)])});
  return object.take();
}

std::optional<Value> context_preview_value(const manager::ContextPreview& preview) {
  ValueArray roots;
  for (const auto& root : preview.roots) {
    auto path = manager::json_value_path(root.path);
    // A root path with no JSON form ends the whole preview, before any source is converted. The
    // sources need no such check, as discovered_source_value always yields a value.
    if (!path) return std::nullopt;
    SortedObject entry;
    entry.set("kind", Value{root.kind}).set("path", std::move(*path));
    roots.push_back(entry.take());
  }
  ValueArray sources;
  sources.reserve(preview.sources.size());
  for (const auto& source : preview.sources) sources.push_back(discovered_source_value(source));
  SortedObject object;
  object.set("context_revision", Value{preview.context_revision})
      .set("include_project_sources", Value{preview.include_project_sources})
      .set("limited", Value{preview.limited})
      .set("max_import_bytes", Value{preview.max_import_bytes})
      .set("project_id", Value{preview.project_id})
      .set("roots", Value{std::move(roots)})
      .set("sources", Value{std::move(sources)})
      .set("ticket", Value{preview.ticket});
  return object.take();
}

Value context_import_value(const manager::ContextImportResult& result) {
  SortedObject object;
  object.set("context_revision", Value{result.context_revision})
      .set("historical", Value{result.historical})
      .set("imported", Value{result.imported})
      .set("project_id", Value{result.project_id})
      .set("unavailable", Value{result.unavailable});
  return object.take();
}

}  // namespace velbrin::orchestrator_web
