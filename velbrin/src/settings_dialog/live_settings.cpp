/*
 * Carries one changed setting from the working copy into the running program's state. Each handled
 * field updates the slice that owns it; theme and scrollback are also pushed into the terminals
 * already open, since those were set up with the old values. The caller names a single field, and
 * the other values in the working copy are not applied, except where two fields are used together.
 */
#include "settings_dialog/live_settings.h"

#include <mutex>

#include "app_boot/relay_url.h"
#include "pane_table/terminal_settings.h"
#include "panes/interface_scale.h"
#include "settings/settings_schema.h"
#include "theme/builtin_themes.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {

bool setting_needs_restart(settings::SettingField field) {
  // A field without a schema row counts as needing a restart, so it is not reported as applied at
  // once.
  const std::optional<settings::SettingsRow> row = settings::settings_row(field);
  return !row || row->restart_required;
}

void apply_terminal_settings_to_sessions(const runtime::PanesState& panes, const runtime::LookState& look,
                                         const agent_state::AgentsState& agents) {
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    // Panes without a session, a terminal or a screen have nothing to update and are skipped.
    if (!session || !session->terminal || !session->terminal->screen()) continue;
    vt::LockedScreen& screen = *session->terminal->screen();
    // Locked for one screen at a time and released at the end of each round, so changing many
    // panes never holds two screens at once.
    std::lock_guard lock(screen.mutex);
    pane_table::apply_terminal_settings(
        screen.screen, {panes.scrollback_rows, look.theme, agents.codex_fullscreen}, session->kind);
  }
}

void apply_live_setting(const SettingsSlices& slices, const panes::WindowContentView& content,
                        settings::SettingField field, const settings::Settings& working,
                        const std::optional<std::filesystem::path>& config_dir) {
  using settings::SettingField;
  runtime::PanesState& panes = slices.panes;
  runtime::WorkspaceState& workspace = slices.workspace;
  runtime::LookState& look = slices.look;
  agent_state::AgentsState& agents = slices.agents;
  switch (field) {
    case SettingField::Language:
      ui_text::set_active_interface_language(working.language);
      break;
    case SettingField::Theme:
      // The chosen theme, not the file's: a change config.toml did not take still applies.
      look.theme = theme::resolve_theme(working.theme, config_dir);
      // Comes after the assignment because the sessions are given the theme from `look`, not from
      // the working copy. Scrollback below follows the same order.
      apply_terminal_settings_to_sessions(panes, look, agents);
      break;
    case SettingField::ZoomLevel:
      panes::set_interface_zoom(panes, workspace, slices.notice, content, working.zoom_level, false,
                                std::nullopt);
      break;
    case SettingField::ConfirmOnClose:
      workspace.confirm_on_close = working.confirm_on_close;
      // Turning the confirmation off also drops a question already waiting, which would otherwise
      // stay pending.
      if (!workspace.confirm_on_close) workspace.close_confirmation_pending = false;
      break;
    case SettingField::AutomaticUpdates:
      slices.self_update.auto_update = working.automatic_updates;
      break;
    case SettingField::FontSize:
      panes::resize_terminal_font(panes, workspace, content, working.font_size);
      break;
    case SettingField::ScrollbackRows:
      panes.scrollback_rows = working.scrollback_rows;
      apply_terminal_settings_to_sessions(panes, look, agents);
      break;
    case SettingField::CodexCapacityRetry:
      agents.auto_retry_capacity = working.codex_auto_retry_capacity;
      break;
    case SettingField::LiveShareBrokerUrl:
    case SettingField::LiveShareAllowInsecureLoopback:
      // The next share and join use them; a share already running keeps its relay.
      slices.sharing.allow_insecure_loopback = working.allow_insecure_loopback;
      // The relay address is worked out from the URL and the loopback choice together, so a change
      // of either field computes it again.
      slices.sharing.relay_url =
          app_boot::relay_url_from_settings(working.broker_url, working.allow_insecure_loopback);
      break;
    case SettingField::GraphemeClusters:
      // Running programs set the mode themselves; new terminals start in it.
      panes.grapheme_clusters = working.grapheme_clusters;
      break;
    // Fields without a case change nothing in the running program; one that should act at once
    // needs its own case here.
    default:
      break;
  }
}

}  // namespace velbrin::settings_dialog
