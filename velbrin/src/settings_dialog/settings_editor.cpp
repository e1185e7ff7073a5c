/*
 * Runs the settings editor: its messages go through update_settings_editor, which changes the
 * editor held in the slices and returns a Task for any follow-up work. Opening loads config.toml
 * into a new SettingsEditor and lists the fonts on the blocking pool; the answer comes back as
 * FontFamiliesLoaded. SettingChanged is written at once, while number drafts wait in
 * `pending_texts` for a commit. Closing, changing section, searching and changing a setting commit
 * waiting drafts first. The editor may be gone when a message arrives, so handlers that use it
 * check for it.
 */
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

namespace velbrin::settings_dialog {
namespace {

using runtime::AppMessage;
using runtime::Task;

// A change with no follow-up task.
Task done(auto change, auto&&... args) {
  // Whatever `change` returns is dropped and an empty Task takes its place, which gives the
  // visitor's branches the same return type. Arguments are forwarded, so the state objects reach
  // `change` by reference and are altered in place.
  change(std::forward<decltype(args)>(args)...);
  return {};
}

// Runs inside a job on the blocking pool, so it touches no editor state and hands everything back
// in its result.
FontFamiliesLoaded installed_font_families() {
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
  // Without a desktop opener the result is an empty task, and no job is queued.
  if (!desktop) return {};
  // The URL is built now and owned by the job, so `path` may go away before the job runs.
  // `desktop` and `failure` are captured as bare pointers and must outlive it; the callers here
  // pass string literals or null for `failure`.
  return runtime::job_task(
      [desktop, url = desktop::file_url(path), failure] {
        // The open is tried in either case; a null `failure` only silences the log. For the themes
        // folder a refusal logs "themes: open directory failed: refused by the desktop".
        if (!desktop->open_url(url) && failure) log::info(log::kApp, "{}refused by the desktop", failure);
        return AppMessage();
      },
      AppMessage());
}

// Creates the folder before opening it, as a user without themes of their own may not have one
// yet. If that fails, the reason is logged and the desktop is not asked.
Task open_themes_folder(const SettingsContext& context) {
  if (!context.files.config_dir) return {};
  const std::filesystem::path themes = *context.files.config_dir / "themes";
  if (auto created = os::create_private_folders(themes); !created) {
    log::info(log::kApp, "themes: create directory failed: {}", created.error().message);
    return {};
  }
  return open_on_desktop(context.desktop, themes, "themes: open directory failed: ");
}

// The commit has to come before the reset: the drafts live in the editor and would be lost with
// it.
void close_settings_editor(const SettingsSlices& slices, const SettingsContext& context) {
  commit_pending_setting_texts(slices, context.content, kEverySettingField, context.files);
  slices.settings_dialog.settings_editor.reset();
}

Task close_and_open_launcher(const SettingsSlices& slices, const SettingsContext& context) {
  const SettingsDialogState& settings_dialog = slices.settings_dialog;
  // Read before the close, which destroys the editor holding it. An open editor's window comes
  // first, otherwise the target window is asked. The id only decides whether the launcher opens.
  const std::optional<runtime::WindowId> window = settings_dialog.settings_editor
                                                      ? std::optional(settings_dialog.settings_editor->window)
                                                      : runtime::target_window_id(slices.workspace);
  close_settings_editor(slices, context);
  if (window)
    agents::open_launcher_overlay(slices.panes, slices.agents, slices.catalog, agent_state::LauncherKind::New,
                                  agents::current_recent_panel_context(slices.agents, context.isolated));
  return {};
}

// The whole text of a free-text field's edit; none for the other kinds of field.
std::optional<std::string> typed_text(settings::SettingField field, const settings::SettingValue& value) {
  // The schema row decides, not the type of the value: a choice or a font family also carries text
  // but gives none here.
  const std::optional<settings::SettingsRow> row = settings::settings_row(field);
  if (!row || !std::holds_alternative<settings::FreeTextKind>(row->kind)) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  // A cleared optional field gives "", which still counts as typed; nullopt is kept for fields
  // that are not free text.
  if (const auto* optional = std::get_if<settings::OptionalText>(&value)) return optional->value.value_or("");
  return std::nullopt;
}

// Writes one changed value. The order matters: facts about the value are read before it is moved
// away, this field's draft is dropped, the other drafts are committed, and only then is the value
// written. What follows depends on the outcome of the write or on the state it leaves behind.
Task change_setting(const SettingsSlices& slices, SettingChanged& changed, const SettingsContext& context) {
  SettingsDialogState& settings_dialog = slices.settings_dialog;
  // A number that stands for no field ends the change here, with nothing committed or written.
  const std::optional<settings::SettingField> field = setting_field_of(changed.field);
  if (!field) return {};
  const auto* flag = std::get_if<bool>(&changed.value);
  // True only for the automatic updates switch being turned on, never for turning it off. It must
  // be worked out now, since `flag` points into the value that is moved from below.
  const bool turned_on = *field == settings::SettingField::AutomaticUpdates && flag && *flag;
  std::optional<std::string> typed = typed_text(*field, changed.value);
  // The new value replaces this field's draft. Left in place, the draft would be picked up by the
  // commit on the next line and written as well.
  if (settings_dialog.settings_editor) settings_dialog.settings_editor->pending_texts.erase(*field);
  commit_pending_setting_texts(slices, context.content, kEverySettingField, context.files);
  const settings::ApplyOutcome outcome =
      write_setting_field(slices, context.content, *field, std::move(changed.value), context.files);
  // A half-typed address is no value the field takes. It stays in the field as typed, marked,
  // and is dropped as a number draft is; else the field would show its saved value again under
  // the user's next key, which then lands in that value.
  if (outcome == settings::ApplyOutcome::Invalid && typed && settings_dialog.settings_editor)
    settings_dialog.settings_editor->pending_texts[*field] = std::move(*typed);
  // An outcome is either Invalid or Applied, so `typed` is moved from at most once across the two
  // branches.
  if (outcome == settings::ApplyOutcome::Applied && typed && settings_dialog.settings_editor) {
    SettingsEditor& editor = *settings_dialog.settings_editor;
    // Stores the text as typed beside the text form of the value now in `working`, so the two can
    // be compared later. It has to be read after the write, or it would describe the old value.
    editor.typed_texts[*field] = {
        std::move(*typed), settings::setting_value_text(settings::setting_value(editor.working, *field))};
  }
  using settings::SettingField;
  // The language counts as a font field too: changing it rebuilds the font choices like a change
  // of family does. The rebuild runs whatever the outcome of the write.
  const bool font_field = *field == SettingField::Language || *field == SettingField::FontFamily ||
                          *field == SettingField::FontFallback || *field == SettingField::FontBoldFamily ||
                          *field == SettingField::FontItalicFamily;
  if (font_field && settings_dialog.settings_editor) refresh_font_choices(*settings_dialog.settings_editor);
  const self_update::SelfUpdateState& self_update = slices.self_update;
  // Besides the switch being turned on, `auto_update` must be set in the state as it stands after
  // the write, and the update state must admit a check. A request to turn it on is thus not enough
  // to start one.
  if (turned_on && self_update.auto_update &&
      self_update::update_state_admits_check(self_update.update_state))
    return runtime::task_done(self_update::CheckForUpdates{false});
  return {};
}

// The fallback list goes back through SettingChanged, so it is written like any other field.
Task fallback_change_task(std::vector<std::string> list) {
  // The result is a message, not a write: the list reaches config.toml when SettingChanged comes
  // back through change_setting, which also commits the drafts and refreshes the font choices.
  return runtime::task_done(SettingChanged{settings::TextList{std::move(list)},
                                           static_cast<std::uint8_t>(settings::SettingField::FontFallback)});
}

}  // namespace

Task font_family_list_task(std::function<FontFamiliesLoaded()> list) {
  // The job owns `list`, so the caller's function need not live on. The second argument is the
  // answer for a failed listing.
  return runtime::job_task([list = std::move(list)] { return AppMessage(list()); },
                           AppMessage(FontFamiliesLoaded{}));
}

// Closes the other dialogs before it looks for a window, so they are closed even when no editor
// opens. The editor is built completely in a local and then moved into the state in one step.
Task open_settings_editor(const SettingsSlices& slices, const SettingsContext& context) {
  live_share::close_join_dialog(slices.sharing);
  live_share::close_share_dialog(slices.sharing, slices.panes, slices.agents, slices.model_providers);
  agents::close_session_palette(slices.agents);
  const std::optional<runtime::WindowId> window = runtime::target_window_id(slices.workspace);
  if (!window) return {};
  SettingsEditor editor;
  for (std::string& id : config::list_themes_in(context.files.config_dir)) {
    // The tokens are resolved first because the next line moves the id away.
    theme::ThemeTokens tokens = theme::resolve_theme(id, context.files.config_dir);
    editor.themes.push_back({std::move(id), std::move(tokens)});
  }
  // The key names come from the bindings in use now, not from the file read below.
  editor.key_names = shortcuts::keybindings_to_names(slices.shortcuts.keybindings);
  editor.working = config::load_settings(context.files.config_toml);
  // Keeps the settings as loaded beside `working`, which is the copy that later edits are read
  // from.
  editor.opening = editor.working;
  editor.window = *window;
  // The installed families are not known yet, so this first pass works with what a new editor
  // holds. FontFamiliesLoaded runs it again with the full list.
  refresh_font_choices(editor);
  // The editor must be in place before the tasks are returned, since FontFamiliesLoaded is dropped
  // when there is none.
  slices.settings_dialog.settings_editor = std::move(editor);
  // What the user types at once searches the settings.
  return runtime::batch_two_tasks(font_family_list_task(installed_font_families),
                                  runtime::action_task(runtime::FocusTextInput{kSettingsSearchId, ""}));
}

Task request_settings_editor(const runtime::WorkspaceState& workspace, const SettingsContext& context,
                             std::uint8_t section) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (!window) return {};
  // Opens nothing itself. The target carries the section and window id, and `request_overlay`
  // takes it from there.
  return context.request_overlay(
      runtime::FocusTarget{runtime::FocusTargetKind::SettingsEditor, section, window->value, 0});
}

// Sends each message to its handler. Handlers get the message by mutable reference and move texts
// out of it, so a message can be handled only once. Simple edits happen in place and return an
// empty Task; others return a task that sends a further message.
Task update_settings_editor(const SettingsSlices& slices, runtime::FamilyMessage<SettingsMessages>& message,
                            const SettingsContext& context) {
  SettingsDialogState& settings_dialog = slices.settings_dialog;
  runtime::WorkspaceState& workspace = slices.workspace;
  agent_state::AgentsState& agents = slices.agents;
  runtime::ShortcutsState& shortcuts = slices.shortcuts;
  // Captures by reference, which holds because the visit calls it before this function returns.
  const auto commit_texts = [&](std::uint8_t field) {
    commit_pending_setting_texts(slices, context.content, field, context.files);
  };
  const auto commit_all = [&] { commit_texts(kEverySettingField); };
  return message.visit(Overloaded{
      [&](OpenSettings&) { return request_settings_editor(workspace, context, 0); },
      [&](OpenSettingsAbout&) { return request_settings_editor(workspace, context, kSettingsAboutSection); },
      [&](CloseSettings&) {
        close_settings_editor(slices, context);
        return Task{};
      },
      [&](SelectSettingsSection& select) {
        // Drafts are committed while the old section is still the current one. An open launch
        // preset form is then dropped, even if the same section is selected again.
        commit_all();
        if (settings_dialog.settings_editor) {
          settings_dialog.settings_editor->section = select.section;
          settings_dialog.settings_editor->presets_editor.reset();
        }
        return Task{};
      },
      [&](SettingsSearchChanged& changed) {
        // Searching can change which rows are shown, so drafts are written before their fields may
        // disappear.
        commit_all();
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->search_text = std::move(changed.text);
        return Task{};
      },
      [&](SettingChanged& changed) { return change_setting(slices, changed, context); },
      [&](SettingTextEdited& edited) {
        const std::optional<settings::SettingField> field = setting_field_of(edited.field);
        // Only the draft changes: no parsing and no write until a commit. A later edit of the same
        // field overwrites the earlier one.
        if (settings_dialog.settings_editor && field)
          settings_dialog.settings_editor->pending_texts[*field] = std::move(edited.text);
        return Task{};
      },
      [&](CommitSettingText& commit) {
        // Commits the named field alone, unlike `commit_all`, which passes kEverySettingField.
        commit_texts(commit.field);
        return Task{};
      },
      // From any field, a refused one included, Escape closes as the close button does.
      [&](SettingsEscape&) { return runtime::task_done(CloseSettings{}); },
      [&](OpenSettingsFile&) {
        if (!context.files.config_dir) return Task{};
        return open_on_desktop(context.desktop, *context.files.config_dir / "config.toml", nullptr);
      },
      [&](OpenThemesFolder&) { return open_themes_folder(context); },
      [&](CloseSettingsOpenLauncher&) { return close_and_open_launcher(slices, context); },
      [&](FontFamiliesLoaded& loaded) {
        // The listing runs in the background, so the editor may have been closed before its answer
        // arrives.
        if (!settings_dialog.settings_editor) return Task{};
        settings_dialog.settings_editor->font_families =
            ensure_builtin_font_families(std::move(loaded.families));
        settings_dialog.settings_editor->font_stand_ins = std::move(loaded.stand_ins);
        refresh_font_choices(*settings_dialog.settings_editor);
        return Task{};
      },
      [&](ShowAllFontsToggled& toggled) {
        if (!settings_dialog.settings_editor) return Task{};
        settings_dialog.settings_editor->show_all_fonts = toggled.show_all;
        // Nothing is listed again: the choices are rebuilt from the families already loaded.
        refresh_font_choices(*settings_dialog.settings_editor);
        return Task{};
      },
      [&](FallbackInputChanged& changed) {
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->fallback_input = std::move(changed.text);
        return Task{};
      },
      [&](AddFontFallback& add) {
        if (!settings_dialog.settings_editor) return Task{};
        // `working` is not edited here. The new list is built apart from it, and change_setting
        // stores it.
        return fallback_change_task(
            font_list_with(settings_dialog.settings_editor->working.font_fallback, add.family));
      },
      [&](RemoveFontFallback& remove) {
        if (!settings_dialog.settings_editor) return Task{};
        // `index` is a position in the list as it is when this message is handled, not when the
        // button was drawn.
        return fallback_change_task(
            font_list_without(settings_dialog.settings_editor->working.font_fallback, remove.index));
      },
      [&](BeginShortcutCapture& begin) {
        begin_shortcut_capture(settings_dialog, begin.action);
        return Task{};
      },
      [&](ShortcutCaptured& captured) {
        take_captured_shortcut(settings_dialog, shortcuts, captured, context.files);
        return Task{};
      },
      [&](DisableShortcut& disable) {
        disable_shortcut(settings_dialog, shortcuts, disable.action, context.files);
        return Task{};
      },
      [&](ResetShortcut& reset) {
        reset_shortcut(settings_dialog, shortcuts, reset.action, context.files);
        return Task{};
      },
      [&](CancelShortcutCapture&) {
        cancel_shortcut_capture(settings_dialog);
        return Task{};
      },
      [&](FontPickerQueryChanged& changed) {
        // Each font field has its own query, and the first one typed creates its entry.
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->font_queries[static_cast<settings::SettingField>(changed.field)] =
              std::move(changed.text);
        return Task{};
      },
      [&](FontPreviewChanged& preview) {
        // Only the hovered family is recorded; the chosen font and config.toml stay as they are.
        if (settings_dialog.settings_editor)
          settings_dialog.settings_editor->hovered_font = std::move(preview.family);
        return Task{};
      },
      [&](OpenLaunchPresetsEditor&) { return done(open_launch_presets_editor, settings_dialog, agents); },
      [&](CloseLaunchPresetsEditor&) { return done(close_launch_presets_editor, settings_dialog); },
      [&](LaunchPresetPicked& picked) { return done(pick_launch_preset, settings_dialog, picked.id); },
      [&](NewLaunchPreset&) { return done(new_launch_preset, settings_dialog, agents); },
      [&](LaunchPresetNameEdited& edited) {
        return done(edit_launch_preset_name, settings_dialog, std::move(edited.text));
      },
      [&](LaunchPresetAgentPicked& picked) {
        return done(pick_launch_preset_agent, settings_dialog, picked.agent);
      },
      [&](LaunchPresetModelPicked& picked) {
        return done(pick_launch_preset_model, settings_dialog, std::move(picked.model));
      },
      [&](LaunchPresetPermissionPicked& picked) {
        return done(pick_launch_preset_permission, settings_dialog, picked.permission);
      },
      [&](LaunchPresetEffortPicked& picked) {
        return done(pick_launch_preset_effort, settings_dialog, std::move(picked.effort));
      },
      [&](LaunchPresetProviderPicked& picked) {
        return done(pick_launch_preset_provider, settings_dialog, std::move(picked.provider_id));
      },
      [&](LaunchPresetEnvEdited& edited) {
        // The editor action is moved on whole to the form's environment field.
        return done(edit_launch_preset_env, settings_dialog, std::move(edited.action));
      },
      [&](SaveLaunchPresetForm&) { return done(save_launch_preset_form, settings_dialog, agents); },
      [&](AskDeleteLaunchPreset&) { return done(ask_delete_launch_preset, settings_dialog); },
      [&](ConfirmDeleteLaunchPreset&) { return done(confirm_delete_launch_preset, settings_dialog, agents); },
  });
}

}  // namespace velbrin::settings_dialog
