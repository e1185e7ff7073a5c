#include "app/overlay_opening.h"

#include <optional>

#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "app/claim_liveness.h"
#include "app/claimed_overlays.h"
#include "app/window_content.h"
#include "app_runtime/focus_targets.h"
#include "native_surface/overlay_trigger.h"
#include "palette/palette_toggle.h"
#include "panes/context_menu.h"
#include "panes/find.h"
#include "workspace/input_claims.h"

namespace velbrin::app {
namespace {

using native_surface::ApplyOutcome;

// Overlays open only in the window the user works in, and not while windows are being closed.
bool may_open_in(const App& app, WindowId window) {
  return app.window_states.contains(window) && !app.pending_shutdown && target_window_id(app) == window;
}

}  // namespace

std::pair<Task, ApplyOutcome> open_focus_target(UpdateScope& scope, const FocusTarget& target) {
  App& app = scope.app;
  const WindowId window = requested_window(target);
  if (!may_open_in(app, window)) return {Task{}, ApplyOutcome::NotApplied};
  switch (target.kind) {
    case FocusTargetKind::CommandPalette:
      if (app.palette)
        return {Task{},
                app.palette->window == window ? ApplyOutcome::AdoptedVisible : ApplyOutcome::NotApplied};
      return {handlers::show_palette(app, app, app, app, app, app, app, window,
                                     handlers::current_recent_panel_context(app, scope.context.isolated)),
              ApplyOutcome::CreatedOrReplaced};
    case FocusTargetKind::ShortcutOverlay:
      if (app.shortcut_help_visible) return {Task{}, ApplyOutcome::AdoptedVisible};
      app.shortcut_help_visible = true;
      return {Task{}, ApplyOutcome::CreatedOrReplaced};
    case FocusTargetKind::LauncherOverlay: {
      const auto kind = static_cast<LauncherKind>(target.sub_kind);
      if (app.launcher.visible == kind) return {Task{}, ApplyOutcome::AdoptedVisible};
      return {handlers::show_launcher_overlay(
                  app, app, app, kind, handlers::current_recent_panel_context(app, scope.context.isolated)),
              ApplyOutcome::CreatedOrReplaced};
    }
    case FocusTargetKind::SettingsEditor: {
      Task task = handlers::open_settings_editor(handlers::SettingsSlices{app}, settings_context(scope));
      if (app.settings_editor && target.sub_kind != 0) app.settings_editor->section = target.sub_kind;
      return {std::move(task), ApplyOutcome::CreatedOrReplaced};
    }
    case FocusTargetKind::WindowDialog:
      if (!handlers::open_pane_context_menu(app, app, window, PaneId{target.second}, target.at)) break;
      return {Task{}, ApplyOutcome::CreatedOrReplaced};
    case FocusTargetKind::PaneInput: {
      const PaneId pane{target.owner};
      if (!app.window_states.at(window).dock.find_pane(pane)) break;
      std::optional<handlers::FindBarOpening> find = handlers::open_find_bar(app, pane);
      if (!find) break;
      return {std::move(find->task),
              find->opened ? ApplyOutcome::CreatedOrReplaced : ApplyOutcome::AdoptedVisible};
    }
  }
  return {Task{}, ApplyOutcome::NotApplied};
}

native_surface::OverlayOpener claimed_overlay_opener(App& app, OpenOverlay open) {
  return {std::move(open),
          [&app](const FocusTarget& target, const QueuedInput& input) {
            return handlers::apply_claimed_text_edit(app, target, input);
          },
          [&app](FocusTargetKind kind, std::uint64_t owner) { return focus_target_alive(app, kind, owner); }};
}

native_surface::OverlayOpener focus_target_opener(UpdateScope& scope) {
  return claimed_overlay_opener(
      scope.app, [&scope](const FocusTarget& target) { return open_focus_target(scope, target); });
}

handlers::OverlayRequest overlay_request(UpdateScope& scope) {
  return [&scope](const FocusTarget& target) {
    return native_surface::trigger_overlay_barrier(scope.app, scope.app, scope.app, target,
                                                   requested_window(target), native_surface::Clock::now(),
                                                   focus_target_opener(scope));
  };
}

handlers::SettingsContext settings_context(UpdateScope& scope) {
  return handlers::SettingsContext{{scope.config_toml(), scope.config_dir()},
                                   scope.context.desktop,
                                   scope.context.isolated,
                                   [&scope](AppMessage next) { return scope.chain(std::move(next)); },
                                   overlay_request(scope),
                                   window_content(scope.app)};
}

}  // namespace velbrin::app
