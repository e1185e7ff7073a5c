#include "manager_read/read_entry.h"

#include "manager_read/project_context_view.h"
#include "manager_read/read_views.h"

namespace velbrin::manager {

ReadViewResult<ReadResponse> handle_manager_read(ManagerLoadMemo& memo,
                                                 const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query) {
  auto loaded = open_manager_through(memo, registry_root, manager_id);
  if (!loaded) return fail(read_error(ReadErrorKind::unavailable));
  const WorkspaceSnapshot& manager = *loaded->snapshot;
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
  if (auto measured = measure_read_response(response); !measured) return fail(std::move(measured.error()));
  return response;
}

ReadViewResult<ReadResponse> handle_manager_read(const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query) {
  ManagerLoadMemo once;
  return handle_manager_read(once, registry_root, manager_id, std::move(query));
}

}  // namespace velbrin::manager
