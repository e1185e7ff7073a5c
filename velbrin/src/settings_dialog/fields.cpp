/*
 * Takes changed settings from the editor into the working copy, config.toml and the running
 * program. write_setting_field handles one value: it tries the value on a copy, saves the result,
 * then either applies it live or records that a restart is due. commit_pending_setting_texts turns
 * typed number texts into such values and sends them through it. A failed save is reported both in
 * the editor and in the status bar.
 */
#include "settings_dialog/fields.h"

#include <fmt/format.h>

#include <utility>
#include <variant>
#include <vector>

#include "base/log.h"
#include "config/config_file.h"
#include "runtime/status_notice.h"
#include "settings/setting_edit.h"
#include "settings/setting_text.h"
#include "settings/settings_schema.h"
#include "settings_dialog/live_settings.h"

namespace velbrin::settings_dialog {

namespace {

// Said in the editor with the reason and in the status bar: the change is not in config.toml,
// and either holds until the program ends or did not happen at all.
void report_unsaved_setting(SettingsDialogState& settings_dialog, runtime::StatusNoticeState& notice,
                            settings::SettingField field, const std::string& reason,
                            bool holds_for_this_run) {
  // A field without a row in the schema has no label, so the message falls back to the field's own
  // name.
  const std::optional<settings::SettingsRow> row = settings::settings_row(field);
  const std::string name(row ? row->label : settings::setting_field_name(field));
  const std::string outcome = holds_for_this_run ? "The change holds until Velbrin closes."
                                                 : fmt::format("{} stays as it was.", name);
  // The editor has to be open here, as write_setting_field has checked. With the name "Font size",
  // the reason "disk full" and false, the text is "Could not save Font size to config.toml: disk
  // full. Font size stays as it was."
  settings_dialog.settings_editor->save_failure =
      fmt::format("Could not save {} to config.toml: {}. {}", name, reason, outcome);
  show_status_notice(notice,
                     holds_for_this_run
                         ? fmt::format("Could not save {}; the change holds until Velbrin closes", name)
                         : fmt::format("Could not save {}; nothing changed", name));
}

}  // namespace

// The range is tested before the cast, so no field value outside the known ones is made: with a
// count of 40, 39 converts and 40 gives none.
std::optional<settings::SettingField> setting_field_of(std::uint8_t byte) {
  if (byte >= settings::kSettingFieldCount) return std::nullopt;
  return static_cast<settings::SettingField>(byte);
}

settings::ApplyOutcome write_setting_field(const SettingsSlices& slices,
                                           const panes::WindowContentView& content,
                                           settings::SettingField field, settings::SettingValue value,
                                           const SettingsFiles& files) {
  using settings::ApplyOutcome;
  SettingsDialogState& settings_dialog = slices.settings_dialog;
  if (!settings_dialog.settings_editor) return ApplyOutcome::Ignored;
  SettingsEditor& editor = *settings_dialog.settings_editor;
  const settings::SettingValue old = settings::setting_value(editor.working, field);
  // The value is tried on a copy, so a refused one leaves the working settings untouched.
  settings::Settings copy = editor.working;
  const ApplyOutcome outcome = settings::apply_setting_value(copy, field, std::move(value)).outcome;
  if (outcome != ApplyOutcome::Applied) return outcome;
  settings::SettingValue stored = settings::setting_value(copy, field);
  // The comparison uses the value as stored, not as passed in. If applying it produces what was
  // already there, no file is written and nothing is applied again.
  if (stored == old) return outcome;
  settings::Settings previous = std::exchange(editor.working, std::move(copy));
  const auto written = config::save_setting(files.config_toml, field, stored);
  if (!written) {
    log::info(log::kApp, "settings: write_field {} failed: {}", settings::setting_field_name(field),
              written.error().message);
  }
  if (setting_needs_restart(field)) {
    if (!written) {
      // Unsaved, it would not apply at the next start either: the field keeps what it had.
      editor.working = std::move(previous);
      report_unsaved_setting(settings_dialog, slices.notice, field, written.error().message, false);
      return outcome;
    }
    // Compares with the value at opening, not the previous one: going from 1 to 2 marks the field,
    // and going back to 1 clears the mark, since no restart is needed then.
    if (stored != settings::setting_value(editor.opening, field)) {
      editor.restart_pending.insert(field);
    } else {
      editor.restart_pending.erase(field);
    }
    return outcome;
  }
  // Runs even when the save failed, which is why the report below can say that the change holds
  // for this run.
  apply_live_setting(slices, content, field, editor.working, files.config_dir);
  if (!written) report_unsaved_setting(settings_dialog, slices.notice, field, written.error().message, true);
  return outcome;
}

// Commits the typed text of one field, or of all fields for kEverySettingField. An unknown byte,
// or a field with nothing pending, does nothing.
void commit_pending_setting_texts(const SettingsSlices& slices, const panes::WindowContentView& content,
                                  std::uint8_t field, const SettingsFiles& files) {
  SettingsDialogState& settings_dialog = slices.settings_dialog;
  if (!settings_dialog.settings_editor) return;
  std::vector<std::pair<settings::SettingField, std::string>> texts;
  auto& pending = settings_dialog.settings_editor->pending_texts;
  if (field == kEverySettingField) {
    // The texts leave the pending map before any is written, so the loop below does not depend on
    // a map that a write might alter.
    texts.assign(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    pending.clear();
  } else if (const auto found =
                 setting_field_of(field) ? pending.find(*setting_field_of(field)) : pending.end();
             found != pending.end()) {
    texts.emplace_back(found->first, std::move(found->second));
    pending.erase(found);
  }
  for (auto& [key, text] : texts) {
    const std::optional<settings::SettingsRow> row = settings::settings_row(key);
    const auto* number = row ? std::get_if<settings::NumberKind>(&row->kind) : nullptr;
    // Tested on each pass, because the previous write handed the slices on to other code.
    if (!number || !settings_dialog.settings_editor) continue;
    const bool fractional = std::holds_alternative<double>(
        settings::setting_value(settings_dialog.settings_editor->working, key));
    // A text that does not parse is dropped: it has already left the pending map, and the working
    // value stays as it was.
    if (std::optional<settings::SettingValue> value =
            settings::parse_number_input(text, number->min, number->max, fractional)) {
      write_setting_field(slices, content, key, std::move(*value), files);
    }
  }
}

}  // namespace velbrin::settings_dialog
