/*
 * Builds the context for one task from its goal and from excerpts of the newest imported version,
 * within a byte limit measured on the JSON itself. Sources are paired with their root and text,
 * sorted by priority and added one at a time, and an excerpt that breaks the limit is taken out
 * again. Sources without text are counted as unavailable, those dropped for number or size as
 * omitted.
 */
#include "manager_context/execution_context.h"

#include <algorithm>
#include <tuple>

#include "manager_context/context_store.h"
#include "manager_storage/shared_helpers.h"

namespace velbrin::manager {

namespace {

constexpr WireCode kNotFound = "not_found";
constexpr WireCode kTooLarge = "too_large";

// Looks only at the last path component and ignores ASCII case. "docs/readme.md" becomes
// "README.MD" and ranks 3; a name not in the list gets the end position, 4, and sorts after the
// listed ones.
int file_rank(std::string_view path) {
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  constexpr std::string_view kRanked[] = {"AGENTS.MD", "CLAUDE.MD", "MEMORY.MD", "README.MD"};
  const auto found = std::ranges::find(kRanked, name);
  return static_cast<int>(found - std::begin(kRanked));
}

// Borrows from the loaded document, which must outlive it. A null `text` marks a source whose text
// is not available.
struct Gathered {
  const SourceRecord* record = nullptr;
  const std::filesystem::path* root = nullptr;
  const std::string* text = nullptr;
};

// Needs a non-null `text`. The excerpt runs from 0 to `end`, and the flag after them is true only
// when it covers the entire text.
SourceSnippet snippet_of(const Gathered& source) {
  const std::string& text = *source.text;
  const std::size_t end = utf8_prefix_length(text, kExcerptBytes);
  return SourceSnippet{source.record->id,
                       *source.root,
                       source.record->path,
                       source.record->hash.value_or(""),
                       source.record->bytes,
                       0,
                       end,
                       end == text.size(),
                       text.substr(0, end)};
}

// Within the cap, or the code that ends the build.
ExecutionResultOr<bool> fits(const TaskContext& context) {
  auto size = task_context_size(context);
  if (!size) return fail(size.error());
  return *size <= kTaskContextBytes;
}

}  // namespace

// Measures by really writing the JSON, so field names and escapes count as well as the excerpts.
ExecutionResultOr<std::uint64_t> task_context_size(const TaskContext& context) {
  std::string buffer;
  buffer.reserve(128);
  if (!write_task_context(context, buffer)) return fail(kTooLarge);
  return buffer.size();
}

bool context_source_before(const SourceRecord& a, const SourceRecord& b) {
  // The id settles ties between equal paths, which can occur when two roots hold a file of the
  // same name.
  return std::forward_as_tuple(file_rank(a.path), a.path, a.id) <
         std::forward_as_tuple(file_rank(b.path), b.path, b.id);
}

ExecutionResultOr<TaskContext> build_execution_context(const std::filesystem::path& registry_folder,
                                                       const WorkspaceSnapshot& manager,
                                                       std::string_view task_id) {
  const auto task = manager.ledger.tasks.find(task_id);
  if (task == manager.ledger.tasks.end()) return fail(kNotFound);
  auto target = resolve_context_target(registry_folder, manager, task->second.project_id);
  if (!target) return fail(project_context_error_text(target.error()));
  auto loaded = load_project_context(*target);
  if (!loaded) return fail(project_context_error_text(loaded.error()));

  TaskContext context;
  context.project_id = task->second.project_id;
  std::vector<Gathered> gathered;
  if (*loaded) {
    const ContextDocument& document = **loaded;
    if (document.versions.empty()) return fail(project_context_error_text(ProjectContextError::unavailable));
    const ImportVersion& newest = document.versions.back();
    context.context_revision = newest.revision;
    context.imported_at_ms = newest.imported_at_ms;
    context.discovery_limited = newest.discovery_limited;
    for (const SourceRecord& source : newest.sources) {
      // A source without a hash and a hash without a stored text both end up with a null text.
      const auto text = source.hash ? document.contents.find(*source.hash) : document.contents.end();
      gathered.push_back({&source, &newest.roots[source.root].path,
                          text == document.contents.end() ? nullptr : &text->second});
    }
  }
  // Checked after reading, so that materials from a folder replaced in the meantime are not handed
  // out.
  if (!verify_receipt_directory(target->workspace) || !verify_receipt_directory(target->record_folder))
    return fail(project_context_error_text(ProjectContextError::scope_changed));
  if (const auto& goal_id = task->second.goal_id) {
    const auto goal = manager.ledger.goals.find(*goal_id);
    if (goal == manager.ledger.goals.end()) return fail(kNotFound);
    context.goal = GoalContext{goal->first, goal->second.objective, goal->second.acceptance};
  }
  // Set before the first measurement because the count is part of the context being measured.
  context.unavailable_sources =
      static_cast<std::uint64_t>(std::ranges::count(gathered, nullptr, &Gathered::text));
  // Without excerpts there is nothing left to drop, so a context too large at this point is an
  // error.
  auto bare = fits(context);
  if (!bare) return fail(bare.error());
  if (!*bare) return fail(kTooLarge);

  std::ranges::sort(gathered, [](const Gathered& a, const Gathered& b) {
    return context_source_before(*a.record, *b.record);
  });
  for (const Gathered& source : gathered) {
    if (!source.text) continue;
    // With nine short sources that all fit, six are included and three are counted as omitted.
    if (context.sources.size() >= kSnippetLimit) {
      ++context.omitted_sources;
      continue;
    }
    context.sources.push_back(snippet_of(source));
    auto fitting = fits(context);
    if (!fitting) return fail(fitting.error());
    // The loop goes on after a miss, since a later, shorter source may still fit in the remaining
    // space.
    if (!*fitting) {
      context.sources.pop_back();
      ++context.omitted_sources;
    }
  }
  // `omitted_sources` may have grown since the last measurement, and going from 9 to 10 adds a
  // digit.
  auto final_fit = fits(context);
  if (!final_fit) return fail(final_fit.error());
  if (!*final_fit) return fail(kTooLarge);
  return context;
}

}  // namespace velbrin::manager
