/*
 * Answers one read, from opening the Manager to a size-checked response, either as a fresh value
 * or as written text that a memo may supply. Both entries open the Manager first and share one
 * answering step, so a kept text is looked up only after the open has succeeded. Failures are
 * returned and not kept.
 */
#include "manager_read/read_entry.h"

#include "manager_read/project_context_view.h"
#include "manager_read/read_views.h"
#include "manager_storage/manager_loading.h"

namespace velbrin::manager {

namespace {

ReadViewResult<ReadResponse> answer_read(const std::filesystem::path& registry_root,
                                         const WorkspaceSnapshot& manager, const ReadQuery& query) {
  // Bounds the ledger views only; the project-context branch does not draw on it.
  std::uint64_t budget = kReadBudget;
  ReadViewResult<ViewAnswer> answer = fail(read_error(ReadErrorKind::unavailable));
  if (const auto* context = std::get_if<read_query::ProjectContext>(&query)) {
    auto document = read_project_context_view(registry_root, manager, *context);
    if (!document) return fail(std::move(document.error()));
    answer = ViewAnswer{std::move(*document), std::nullopt};
  } else {
    answer = read_manager_view(manager, query, budget);
  }
  if (!answer) return fail(std::move(answer.error()));
  ReadResponse response{1,
                        manager.revision,
                        manager.ledger.revision(),
                        true,
                        std::move(answer->document),
                        std::move(answer->cursor)};
  // The budget covers the documents alone. The envelope, the cursor and the commas between items
  // come on top, so the whole answer is counted here.
  if (auto measured = measure_read_response(response); !measured) return fail(std::move(measured.error()));
  return response;
}

}  // namespace

ReadViewResult<ReadResponse> handle_manager_read(const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query) {
  auto manager = open_manager(registry_root, manager_id);
  if (!manager) return fail(read_error(ReadErrorKind::unavailable));
  return answer_read(registry_root, *manager, query);
}

ReadViewResult<std::shared_ptr<const std::string>> written_manager_read(
    ManagerReadMemo& memo, const std::filesystem::path& registry_root, std::string_view manager_id,
    ReadQuery query, const ReadAnswerWriter& write) {
  auto loaded = open_manager_through(memo.files, registry_root, manager_id);
  if (!loaded) return fail(read_error(ReadErrorKind::unavailable));
  const bool keepable = !std::holds_alternative<read_query::ProjectContext>(query);
  if (keepable) {
    if (auto kept = memo.answers.find(loaded->snapshot, query)) return kept;
  }
  auto response = answer_read(registry_root, *loaded->snapshot, query);
  if (!response) return fail(std::move(response.error()));
  auto text = write(std::move(*response));
  // A null pointer inside a successful result: the read worked, `write` gave no text, and nothing
  // is kept.
  if (!text) return std::shared_ptr<const std::string>();
  auto written = std::make_shared<const std::string>(std::move(*text));
  // The query may be moved only here, after the lookup and answer_read have both used it.
  if (keepable) memo.answers.keep(loaded->snapshot, std::move(query), written);
  return written;
}

}  // namespace velbrin::manager
