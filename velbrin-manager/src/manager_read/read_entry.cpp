#include "manager_read/read_entry.h"

#include "manager_read/read_views.h"
#include "manager_storage/manager_loading.h"

namespace velbrin::manager {

ReadViewResult<ReadResponse> handle_manager_read(const std::filesystem::path& registry_root,
                                                 std::string_view manager_id, ReadQuery query) {
  auto manager = open_manager(registry_root, manager_id);
  if (!manager) return fail(read_error(ReadErrorKind::unavailable));
  std::uint64_t budget = kReadBudget;
  auto answer = read_manager_view(*manager, query, budget);
  if (!answer) return fail(std::move(answer.error()));
  ReadResponse response{1,    manager->revision,           manager->ledger.revision(),
                        true, std::move(answer->document), std::move(answer->cursor)};
  if (auto measured = measure_read_response(response); !measured) return fail(std::move(measured.error()));
  return response;
}

}  // namespace velbrin::manager
