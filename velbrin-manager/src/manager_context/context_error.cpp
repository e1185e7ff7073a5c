/*
 * Gives each project-context error its wire text and reduces storage errors to the few that
 * callers of the context code tell apart.
 */
#include "manager_context/context_error.h"

namespace velbrin::manager {

std::string_view project_context_error_text(ProjectContextError error) {
  // Indexed by the enumerator's value, so the order must match ProjectContextError: busy has value
  // 12 and finds the thirteenth text. A new enumerator needs its text at the same position. The
  // array is static, so the returned view outlives the call.
  static constexpr std::string_view kTexts[] = {"context_invalid_request",
                                                "context_unavailable",
                                                "context_not_found",
                                                "context_not_linked",
                                                "context_local_only",
                                                "stale_configuration",
                                                "context_stale_revision",
                                                "context_source_unavailable",
                                                "context_source_changed",
                                                "catalog_changed",
                                                "scope_changed",
                                                "context_too_large",
                                                "busy",
                                                "context_ticket_expired"};
  return kTexts[static_cast<std::size_t>(error)];
}

// The alternatives without a test of their own share one result, so their details are lost here.
ProjectContextError context_error_from_storage(const ManagerStorageError& error) {
  if (std::holds_alternative<storage_error::Busy>(error)) return ProjectContextError::busy;
  if (std::holds_alternative<storage_error::TooLarge>(error)) return ProjectContextError::too_large;
  return ProjectContextError::unavailable;
}

}  // namespace velbrin::manager
