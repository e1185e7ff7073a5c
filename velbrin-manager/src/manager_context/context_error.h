#pragma once

// The failure of every project-context operation, with the wire texts callers report.

#include <string_view>

#include "base/expected.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

enum class ProjectContextError {
  invalid_request,
  unavailable,
  not_found,
  not_linked,
  local_only,
  stale_configuration,
  stale_revision,
  source_unavailable,
  source_changed,
  catalog_changed,
  scope_changed,
  too_large,
  busy,
  ticket_expired
};

template <class T = void>
using ContextResult = expected<T, ProjectContextError>;

std::string_view project_context_error_text(ProjectContextError error);

// A held lock is busy, an oversized record too_large, everything else unavailable.
ProjectContextError context_error_from_storage(const ManagerStorageError& error);

}  // namespace velbrin::manager
