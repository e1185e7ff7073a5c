#include "settings_dialog/settings_editor.h"

#include <filesystem>
#include <utility>

#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/session_palette.h"
#include "base/log.h"
#include "base/overloaded.h"
#include "config/config_file.h"
#include "desktop/file_url.h"
#include "fonts/installed_families.h"
#include "live_share/join_dialog.h"
#include "live_share/share_dialog.h"
#include "os/private_folder.h"
#include "raster/font_face.h"
#include "self_update/messages.h"
#include "settings/setting_text.h"
#include "settings/settings_schema.h"
#include "settings_dialog/dialog_view.h"
#include "settings_dialog/fonts.h"
#include "settings_dialog/launch_presets_editor.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/shortcuts.h"
#include "shortcuts/shortcuts.h"
#include "theme/builtin_themes.h"

namespace velbrin::handlers {
namespace {

using app::AppMessage;
using app::Task;

// A change with no follow-up task.
Task done(auto change, auto&&... args) {
  change(std::forward<decltype(args)>(args)...);
  return {};
}

app::FontFamiliesLoaded installed_font_families() {
  std::vector<ui_rules::FontFamily> families;
  for (fonts::InstalledFamily& family : fonts::list_font_families())
    families.push_back({std::move(family.name), family.monospace});
  std::map<std::string, std::string> stand_ins;
  for (std::string_view name : raster::stand_in_names()) {
    if (auto stand_in = raster::stand_in_family(name)) stand_ins.emplace(name, std::move(stand_in->family));
  }
  return {std::move(families), std::move(stand_ins)};
}

// Hands the path to the desktop on the blocking pool; `failure` (when given) prefixes the line
// logged when the desktop refuses it.
Task open_on_desktop(desktop::DesktopOpener* desktop, const std::filesystem::path& path,
                     const char* failure) {
  if (!desktop) return {};
  return app::job_task(
      [desktop, url = desktop::file_url(path), failure] {
        if (!desktop->open_url(url) && failure) log::info(log::kApp, "{}refused by the desktop", failure);
        return AppMessage();
      },
      AppMessage());
}

Task open_themes_folder(const SettingsContext& context) {
  if (!context.files.config_dir) return {};
  const std::filesystem::path themes = *context.files.config_dir / "themes";
  if (auto created = os::create_private_folders(themes); !created) {
    log::info(log::kApp, "themes: create directory failed: {}", created.error().message);
    return {};
  }
  return open_on_desktop(context.desktop, themes, "themes: open directory failed: ");
}

void close_settings_editor(const SettingsSlices& slices, const SettingsContext& context) {
  commit_pending_setting_texts(slices, context.content, app::kEverySettingField, context.files);
  slices.settings_dialog.settings_editor.reset();
}

Task close_and_open_launcher(const SettingsSlices& slices, const SettingsContext& context) {
  const app::SettingsDialogState& settings_dialog = slices.settings_dialog;
  const std::optional<app::WindowId> window = settings_dialog.settings_editor
                                                  ? std::optional(settings_dialog.settings_editor->window)
                                                  : app::target_window_id(slices.workspace);
  close_settings_editor(slices, context);
  if (window)
    open_launcher_overlay(slices.panes, slices.agents, slices.catalog, app::LauncherKind::New,
                          current_recent_panel_context(slices.agents, context.isolated));
  return {};
}

// The whole text of a free-text field's edit; none for the other kinds of field.
std::optional<std::string> typed_text(settings::SettingField field, const settings::SettingValue& value) {
  const std::optional<settings::SettingsRow> row = settings::settings_row(field);
  if (!row || !std::holds_alternative<settings::FreeTextKind>(row->kind)) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* optional = std::get_if<settings::OptionalText>(&value)) return optional->value.value_or("");
  return std::nullopt;
}

Task change_setting(const SettingsSlices& slices, app::SettingChanged& changed,
                    const SettingsContext& context) {
  app::SettingsDialogState& settings_dialog = slices.settings_dialog;
  const std::optional<settings::SettingField> field = setting_field_of(changed.field);
  if (!field) return {};
  const auto* flag = std::get_if<bool>(&changed.value);
  const bool turned_on = *field == settings::SettingField::AutomaticUpdates && flag && *flag;
  std::optional<std::string> typed = typed_text(*field, changed.value);
  if (settings_dialog.settings_editor) settings_dialog.settings_editor->pending_texts.erase(*field);
  commit_pending_setting_texts(slices, context.content, app::kEverySettingField, context.files);
  const settings::ApplyOutcome outcome =
      write_setting_field(slices, context.content, *field, std::move(changed.value), context.files);
  // A half-typed address is no value the field takes. It stays in the field as typed, marked,
  // and is dropped as a number draft is; else the field would show its saved value again under
  // the user's next key, which then lands in that value.
  if (outcome == settings::ApplyOutcome::Invalid && typed && settings_dialog.settings_editor)
    settings_dialog.settings_editor->pending_texts[*field] = std::move(*typed);
  if (outcome == settings::ApplyOutcome::Applied && typed && settings_dialog.settings_editor) {
    app::SettingsEditor& editor = *settings_dialog.settings_editor;
    editor.typed_texts[*field] = {
        std::move(*typed), settings::setting_value_text(settings::setting_value(editor.working, *field))};
  }
  using settings::SettingField;
  const bool font_field = *field == SettingField::Language || *field == SettingField::FontFamily ||
                          *field == SettingField::FontFallback || *field == SettingField::FontBoldFamily ||
                          *field == SettingField::FontItalicFamily;
  if (font_field && settings_dialog.settings_editor) refresh_font_choices(*settings_dialog.settings_editor);
  const app::SelfUpdateState& self_update = slices.self_update;
  if (turned_on && self_update.auto_update && app::update_state_admits_check(self_update.update_state))
    return app::task_done(app::CheckForUpdates{false});
  return {};
}

// The fallback list goes back through SettingChanged, so it is written like any other field.
Task fallback_change_task(std::vector<std::string> list) {
  return app::task_done(app::SettingChanged{settings::TextList{std::move(list)},
                                            static_cast<std::uint8_t>(settings::SettingField::FontFallback)});
}

}  // namespace

Task font_family_list_task(std::function<app::FontFamiliesLoaded()> list) {
  return app::job_task([list = std::move(list)] { return AppMessage(list()); },
                       AppMessage(app::FontFamiliesLoaded{}));
}

Task open_settings_editor(const SettingsSlices& slices, const SettingsContext& context) {
  close_join_dialog(slices.sharing);
  close_share_dialog(slices.sharing, slices.panes, slices.agents, slices.model_providers);
  close_session_palette(slices.agents);
  const std::optional<app::WindowId> window = app::target_window_id(slices.workspace);
  if (!window) return {};
  app::SettingsEditor editor;
  for (std::string& id : config::list_themes_in(context.files.config_dir)) {
    theme::ThemeTokens tokens = theme::resolve_theme(id, context.files.config_dir);
    editor.themes.push_back({std::move(id), std::move(tokens)});
  }
  editor.key_names = shortcuts::keybindings_to_names(slices.shortcuts.keybindings);
  editor.working = config::load_settings(context.files.config_toml);
  editor.opening = editor.working;
  editor.window = *window;
  refresh_font_choices(editor);
  slices.settings_dialog.settings_editor = std::move(editor);
  // What the user types at once searches the settings.
  return app::batch_two_tasks(font_family_list_task(installed_font_families),
                              app::action_task(app::FocusTextInput{view::kSettingsSearchId, ""}));
}

Task request_settings_editor(const app::WorkspaceState& workspace, const SettingsContext& context,
                             std::uint8_t section) {
  const std::optional<app::WindowId> window = app::target_window_id(workspace);
  if (!window) return {};
  return context.request_overlay(
      app::FocusTarget{app::FocusTargetKind::SettingsEditor, section, window->value, 0});
}

Task update_settings_editor(const SettingsSlices& slices, app::FamilyMessage<app::SettingsMessages>& message,
                            const SettingsContext& context) {
  app::SettingsDialogState& settings_dialog = slices.settings_dialog;
  app::WorkspaceState& workspace = slices.workspace;
  app::AgentsState& agents = slices.agents;
  app::ShortcutsState& shortcuts = slices.shortcuts;
  const auto commit_texts = [&](std::uint8_t field) {
    commit_pending_setting_texts(slices, context.content, field, context.files);
  };
  const auto commit_all = [&] { commit_texts(app::kEverySettingField); };
  return message.visit(Overloaded{
      [&](app::OpenSettings&) { return request_settings_editor(workspace, context, 0); },
      [&](app::OpenSettingsAbout&) {
        return request_settings_editor(workspace, context, app::kSettingsAboutSection);
      },
      [&](app::CloseSettings&) {
        close_settings_editor(slices, context);
        return Task{};
      },
      [&](app::SelectSettingsSection& select) {
        commit_all();
        if (settings_dialog.settings_editor) {
          settings_dialog.settings_editor->section = select.section;
          settings_dialog.settings_editor->presets_editor.reset();
        }
        return Task{};
      },
      [&](app::SettingsSearchChanged& changed) {
        commit_all();
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->search_text = std::move(changed.text);
        return Task{};
      },
      [&](app::SettingChanged& changed) { return change_setting(slices, changed, context); },
      [&](app::SettingTextEdited& edited) {
        const std::optional<settings::SettingField> field = setting_field_of(edited.field);
        if (settings_dialog.settings_editor && field)
          settings_dialog.settings_editor->pending_texts[*field] = std::move(edited.text);
        return Task{};
      },
      [&](app::CommitSettingText& commit) {
        commit_texts(commit.field);
        return Task{};
      },
      // From any field, a refused one included, Escape closes as the close button does.
      [&](app::SettingsEscape&) { return app::task_done(app::CloseSettings{}); },
      [&](app::OpenSettingsFile&) {
        if (!context.files.config_dir) return Task{};
        return open_on_desktop(context.desktop, *context.files.config_dir / "config.toml", nullptr);
      },
      [&](app::OpenThemesFolder&) { return open_themes_folder(context); },
      [&](app::CloseSettingsOpenLauncher&) { return close_and_open_launcher(slices, context); },
      [&](app::FontFamiliesLoaded& loaded) {
        if (!settings_dialog.settings_editor) return Task{};
        settings_dialog.settings_editor->font_families =
            ensure_builtin_font_families(std::move(loaded.families));
        settings_dialog.settings_editor->font_stand_ins = std::move(loaded.stand_ins);
        refresh_font_choices(*settings_dialog.settings_editor);
        return Task{};
      },
      [&](app::ShowAllFontsToggled& toggled) {
        if (!settings_dialog.settings_editor) return Task{};
        settings_dialog.settings_editor->show_all_fonts = toggled.show_all;
        refresh_font_choices(*settings_dialog.settings_editor);
        return Task{};
      },
      [&](app::FallbackInputChanged& changed) {
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->fallback_input = std::move(changed.text);
        return Task{};
      },
      [&](app::AddFontFallback& add) {
        if (!settings_dialog.settings_editor) return Task{};
        return fallback_change_task(
            font_list_with(settings_dialog.settings_editor->working.font_fallback, add.family));
      },
      [&](app::RemoveFontFallback& remove) {
        if (!settings_dialog.settings_editor) return Task{};
        return fallback_change_task(
            font_list_without(settings_dialog.settings_editor->working.font_fallback, remove.index));
      },
      [&](app::BeginShortcutCapture& begin) {
        begin_shortcut_capture(settings_dialog, begin.action);
        return Task{};
      },
      [&](app::ShortcutCaptured& captured) {
        take_captured_shortcut(settings_dialog, shortcuts, captured, context.files);
        return Task{};
      },
      [&](app::DisableShortcut& disable) {
        disable_shortcut(settings_dialog, shortcuts, disable.action, context.files);
        return Task{};
      },
      [&](app::ResetShortcut& reset) {
        reset_shortcut(settings_dialog, shortcuts, reset.action, context.files);
        return Task{};
      },
      [&](app::CancelShortcutCapture&) {
        cancel_shortcut_capture(settings_dialog);
        return Task{};
      },
      [&](app::FontPickerQueryChanged& changed) {
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->font_queries[static_cast<settings::SettingField>(changed.field)] =
              std::move(changed.text);
        return Task{};
      },
      [&](app::FontPreviewChanged& preview) {
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->hovered_font = std::move(preview.family);
        return Task{};
      },
      [&](app::OpenLaunchPresetsEditor&) {
        return done(open_launch_presets_editor, settings_dialog, agents);
      },
      [&](app::CloseLaunchPresetsEditor&) { return done(close_launch_presets_editor, settings_dialog); },
      [&](app::LaunchPresetPicked& picked) { return done(pick_launch_preset, settings_dialog, picked.id); },
      [&](app::NewLaunchPreset&) { return done(new_launch_preset, settings_dialog, agents); },
      [&](app::LaunchPresetNameEdited& edited) {
        return done(edit_launch_preset_name, settings_dialog, std::move(edited.text));
      },
      [&](app::LaunchPresetAgentPicked& picked) {
        return done(pick_launch_preset_agent, settings_dialog, picked.agent);
      },
      [&](app::LaunchPresetModelPicked& picked) {
        return done(pick_launch_preset_model, settings_dialog, std::move(picked.model));
      },
      [&](app::LaunchPresetPermissionPicked& picked) {
        return done(pick_launch_preset_permission, settings_dialog, picked.permission);
      },
      [&](app::LaunchPresetEffortPicked& picked) {
        return done(pick_launch_preset_effort, settings_dialog, std::move(picked.effort));
      },
      [&](app::LaunchPresetProviderPicked& picked) {
        return done(pick_launch_preset_provider, settings_dialog, std::move(picked.provider_id));
      },
      [&](app::LaunchPresetEnvEdited& edited) {
        return done(edit_launch_preset_env, settings_dialog, std::move(edited.action));
      },
      [&](app::SaveLaunchPresetForm&) { return done(save_launch_preset_form, settings_dialog, agents); },
      [&](app::AskDeleteLaunchPreset&) { return done(ask_delete_launch_preset, settings_dialog); },
      [&](app::ConfirmDeleteLaunchPreset&) {
        return done(confirm_delete_launch_preset, settings_dialog, agents);
      },
  });
}

}  // namespace velbrin::handlers
