/*
 * Copies a profile pane's captured agent session out from under its lock and, when it has an id,
 * logs it and passes id and directory to the store.
 */
#include "pane_table/profile_session_save.h"

#include <mutex>

#include <fmt/format.h>

#include "base/log.h"
#include "session/session_reader.h"
#include "stores/session_state.h"

namespace velbrin::pane_table {

void save_profile_session(const std::optional<std::filesystem::path>& store, const PaneSession& pane) {
  if (pane.profile_id.empty() || !pane.session_state) return;
  std::optional<session::CapturedAgentSession> captured;
  {
    // Hold the lock only for the copy, so that logging and saving run without it.
    std::lock_guard lock(pane.session_state->lock);
    captured = pane.session_state->captured;
  }
  if (!captured || captured->session_id.empty()) return;
  log::write_line(log::kApp,
                  fmt::format("saving session for {}: id={}", pane.profile_id, captured->session_id));
  stores::save_session_state(store, pane.profile_id, {captured->session_id, captured->cwd});
}

}  // namespace velbrin::pane_table
