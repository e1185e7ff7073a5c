/*
 * Handles the two steps of bringing files into a project's context. Discovery builds a preview
 * against a ticketed catalog, keeps it in state.context_previews and answers its document; import
 * looks the preview up by ticket and passes it on with the chosen sources. Both first refuse a
 * Manager outside the host's scope.
 */
#include "orchestrator_web/context_actions.h"

#include "orchestrator_web/execution_values.h"

namespace velbrin::orchestrator_web {

namespace {

std::string context_code(manager::ProjectContextError error) {
  return std::string(manager::project_context_error_text(error));
}

}  // namespace

ApiOutcome execute_one(WebServerState& state, const command::ContextDiscover& discover) {
  if (outside_scope(state, discover.manager_id)) return std::string("scope_changed");
  auto catalog = state.catalog_tickets.check(discover.catalog_ticket);
  if (!catalog) return std::move(catalog.error());
  auto preview = manager::build_context_preview(state.registry_root, discover.manager_id, discover.project_id,
                                                discover.expected_configuration_revision, *catalog,
                                                discover.additional_roots, discover.include_project_sources);
  if (!preview) return context_code(preview.error());
  // The document is built before the preview is moved into the store, so a preview whose document
  // cannot be built is never kept.
  auto value = context_preview_value(*preview);
  if (!value) return std::string("unavailable");
  state.context_previews.add(std::make_shared<const manager::ContextPreview>(std::move(*preview)));
  return std::move(*value);
}

ApiOutcome execute_one(const WebServerState& state, const command::ContextImport& request) {
  if (outside_scope(state, request.manager_id)) return std::string("scope_changed");
  // A ticket without a preview is not refused here: whatever the lookup gives is passed on, null
  // included. The local holds a found preview while the import uses the bare pointer.
  const auto preview = state.context_previews.find(request.ticket);
  auto imported = manager::import_context_sources(state.registry_root, request.manager_id, request.project_id,
                                                  request.request_id, request.expected_context_revision,
                                                  preview.get(), request.source_ids);
  if (!imported) return context_code(imported.error());
  return context_import_value(*imported);
}

}  // namespace velbrin::orchestrator_web
