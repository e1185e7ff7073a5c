#include "app/overlay_opening.h"

#include <optional>

#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "app/claim_liveness.h"
#include "app/claimed_overlays.h"
#include "app/window_content.h"
#include "native_surface/overlay_trigger.h"
#include "palette/palette_toggle.h"
#include "panes/context_menu.h"
#include "panes/find.h"
#include "runtime/focus_targets.h"
#include "runtime/input_claims.h"

namespace velbrin::app {
namespace {

using native_surface::ApplyOutcome;

// Overlays open only in the window the user works in, and not while windows are being closed.
bool may_open_in(const App& app, runtime::WindowId window) {
  return app.window_states.contains(window) && !app.pending_shutdown &&
         runtime::target_window_id(app) == window;
}

}  // namespace

std::pair<runtime::Task, ApplyOutcome> open_focus_target(UpdateScope& scope,
                                                         const runtime::FocusTarget& target) {
  App& app = scope.app;
  const runtime::WindowId window = runtime::requested_window(target);
  if (!may_open_in(app, window)) return {runtime::Task{}, ApplyOutcome::NotApplied};
  switch (target.kind) {
    case runtime::FocusTargetKind::CommandPalette:
      if (app.palette)
        return {runtime::Task{},
                app.palette->window == window ? ApplyOutcome::AdoptedVisible : ApplyOutcome::NotApplied};
      return {palette::show_palette(app, app, app, app, app, app, app, window,
                                    agents::current_recent_panel_context(app, scope.context.isolated)),
              ApplyOutcome::CreatedOrReplaced};
    case runtime::FocusTargetKind::ShortcutOverlay:
      if (app.shortcut_help_visible) return {runtime::Task{}, ApplyOutcome::AdoptedVisible};
      app.shortcut_help_visible = true;
      return {runtime::Task{}, ApplyOutcome::CreatedOrReplaced};
    case runtime::FocusTargetKind::LauncherOverlay: {
      const auto kind = static_cast<agent_state::LauncherKind>(target.sub_kind);
      if (app.launcher.visible == kind) return {runtime::Task{}, ApplyOutcome::AdoptedVisible};
      return {agents::show_launcher_overlay(
                  app, app, app, kind, agents::current_recent_panel_context(app, scope.context.isolated)),
              ApplyOutcome::CreatedOrReplaced};
    }
    case runtime::FocusTargetKind::SettingsEditor: {
      runtime::Task task = settings_dialog::open_settings_editor(settings_dialog::SettingsSlices{app},
                                                                 settings_context(scope));
      if (app.settings_editor && target.sub_kind != 0) app.settings_editor->section = target.sub_kind;
      return {std::move(task), ApplyOutcome::CreatedOrReplaced};
    }
    case runtime::FocusTargetKind::WindowDialog:
      if (!panes::open_pane_context_menu(app, app, window, dock::PaneId{target.second}, target.at)) break;
      return {runtime::Task{}, ApplyOutcome::CreatedOrReplaced};
    case runtime::FocusTargetKind::PaneInput: {
      const dock::PaneId pane{target.owner};
      if (!app.window_states.at(window).dock.find_pane(pane)) break;
      std::optional<panes::FindBarOpening> find = panes::open_find_bar(app, pane);
      if (!find) break;
      return {std::move(find->task),
              find->opened ? ApplyOutcome::CreatedOrReplaced : ApplyOutcome::AdoptedVisible};
    }
  }
  return {runtime::Task{}, ApplyOutcome::NotApplied};
}

native_surface::OverlayOpener claimed_overlay_opener(App& app, OpenOverlay open) {
  return {std::move(open),
          [&app](const runtime::FocusTarget& target, const runtime::QueuedInput& input) {
            return apply_claimed_text_edit(app, target, input);
          },
          [&app](runtime::FocusTargetKind kind, std::uint64_t owner) {
            return focus_target_alive(app, kind, owner);
          }};
}

native_surface::OverlayOpener focus_target_opener(UpdateScope& scope) {
  return claimed_overlay_opener(
      scope.app, [&scope](const runtime::FocusTarget& target) { return open_focus_target(scope, target); });
}

runtime::OverlayRequest overlay_request(UpdateScope& scope) {
  return [&scope](const runtime::FocusTarget& target) {
    return native_surface::trigger_overlay_barrier(scope.app, scope.app, scope.app, target,
                                                   runtime::requested_window(target),
                                                   native_surface::Clock::now(), focus_target_opener(scope));
  };
}

settings_dialog::SettingsContext settings_context(UpdateScope& scope) {
  return settings_dialog::SettingsContext{
      {scope.config_toml(), scope.config_dir()},
      scope.context.desktop,
      scope.context.isolated,
      [&scope](runtime::AppMessage next) { return scope.chain(std::move(next)); },
      overlay_request(scope),
      window_content(scope.app)};
}

}  // namespace velbrin::app
