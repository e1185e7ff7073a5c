/*
 * Runs and chooses palette rows on the whole application by forwarding to the palette's own
 * overloads of the same names. Those take the state in separate parameters, so `app` is passed
 * once for each, and the longer argument list is what keeps these calls from resolving to
 * themselves. Both also hand over an opener that resumes an agent session by its id.
 */
#include "app/palette_run.h"

#include "agents/session_by_id.h"
#include "app/window_content.h"
#include "palette/palette_run.h"

namespace velbrin::handlers {
namespace {

AgentSessionOpener session_opener(app::App& app,
                                  const std::optional<std::filesystem::path>& claude_config_dir) {
  // Both captures are references, so the opener is good only while the application and the
  // caller's path object live.
  return [&app, &claude_config_dir](const std::string& session_id, std::optional<dock::PaneId> from,
                                    std::optional<app::AgentKind> agent) {
    return open_agent_session_by_id(app, app, app, app, app, app, app::window_content(app), session_id, from,
                                    agent, claude_config_dir);
  };
}

}  // namespace

app::Task run_palette_item(app::App& app, bool secondary,
                           const std::optional<std::filesystem::path>& claude_config_dir) {
  return run_palette_item(app, app, app, app, app, app, app, secondary,
                          session_opener(app, claude_config_dir));
}

app::Task choose_palette_row(app::App& app, std::optional<std::uint64_t> row, bool secondary,
                             const std::optional<std::filesystem::path>& claude_config_dir) {
  return choose_palette_row(app, app, app, app, app, app, app, row, secondary,
                            session_opener(app, claude_config_dir));
}

}  // namespace velbrin::handlers
