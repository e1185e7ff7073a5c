/*
 * Builds the settings page's table in code and offers flat lookups over it. Sections hold groups,
 * and a group holds either editable rows or a marker for a panel or page. The flat helpers build a
 * fresh table, drop the markers and keep the row order. Labels, help texts and key paths are views
 * of string literals, so rows stay valid after the table they came from is gone.
 */
#include "settings/settings_schema.h"

namespace velbrin::settings {
namespace {

// The kind and key path are taken by value and moved into the row, which avoids a second copy of
// their vectors.
SettingsRow row(SettingKind kind, std::string_view label, std::string_view help,
                std::vector<std::string_view> key_path, SettingField field, bool restart) {
  return SettingsRow{std::move(kind), label, help, std::move(key_path), field, restart};
}

// The bounds belong to the same range a typed number is tested against, and fractional decides
// whether it is read as a double or as a 64-bit integer.
NumberKind number(bool fractional, double min, double max, double step) {
  return {fractional, min, max, step};
}

}  // namespace

// The first choice has an empty value, standing for no explicit mode; the other values equal their
// labels.
std::vector<SettingChoice> present_mode_choices() {
  return {{"", "Auto (backend default)"}, {"vsync", "vsync"}, {"no_vsync", "no_vsync"},
          {"immediate", "immediate"},     {"fifo", "fifo"},   {"fifo_relaxed", "fifo_relaxed"},
          {"mailbox", "mailbox"}};
}

SettingsSchema settings_schema() {
  using F = SettingField;
  using Rows = std::vector<SettingsRow>;
  // Sections are pushed in the order of their ids, 0 to 7. A new setting needs exactly one row
  // somewhere below, since the lookup by field stops at the first one it finds.
  SettingsSchema schema;

  // The size row is the only font row that applies without a restart. FontPickerKind{true} marks
  // the two families that may be left blank, while the primary family is not optional. The scale
  // row spans -8 to 8 in steps of 0.5, which gives 33 positions.
  schema.push_back(SettingsSection{
      {
          {Rows{row(ChoiceKind{{{"en", "English"}, {"zh-CN", "简体中文"}}}, "Interface language",
                    "Language used by Velbrin menus, dialogs, and application chrome.", {"ui", "language"},
                    F::Language, false)},
           "Language"},
          {Rows{row(ThemePickerKind{}, "Theme", "Color theme. Built-ins plus any themes/*.toml.", {"theme"},
                    F::Theme, false)},
           "Theme"},
          {Rows{row(number(true, -8, 8, 0.5), "Interface scale level",
                    "Scales menus and application chrome only. Range -8..8 in half-level steps.",
                    {"ui", "zoom_level"}, F::ZoomLevel, false)},
           "Interface scale"},
          {Rows{row(FontPickerKind{false}, "Family", "Primary monospace font.", {"font", "family"},
                    F::FontFamily, true),
                row(number(true, 4, 96, 0.5), "Size",
                    "Terminal font size in points. Ctrl+wheel changes this live.", {"font", "size"},
                    F::FontSize, false),
                row(FontListKind{}, "Fallback", "Comma-separated fallback families for missing glyphs.",
                    {"font", "fallback"}, F::FontFallback, true),
                row(FontPickerKind{true}, "Bold family", "Optional explicit bold font (blank = synthesize).",
                    {"font", "bold_family"}, F::FontBoldFamily, true),
                row(FontPickerKind{true}, "Italic family",
                    "Optional explicit italic font (blank = synthesize).", {"font", "italic_family"},
                    F::FontItalicFamily, true)},
           "Font"},
      },
      "Appearance",
      0});

  // Scrollback is an integer row whose upper bound, 50000, is also the record's default, so an
  // untouched record sits at the maximum. The bounds are repeated in the help text, and both must
  // change together.
  schema.push_back(SettingsSection{
      {{Rows{row(number(false, 1, 50000, 100), "Scrollback rows",
                 "Lines kept per pane. Changes apply immediately. Range 1..50000.",
                 {"terminal", "scrollback_rows"}, F::ScrollbackRows, false),
             row(ToggleKind{}, "Grapheme cluster widths",
                 "Start new terminals in mode 2027: an emoji sequence takes the cells it is drawn in "
                 "instead of the widths programs count with.",
                 {"terminal", "grapheme_clusters"}, F::GraphemeClusters, false),
             row(ToggleKind{}, "Keep agent pane on exit",
                 "Leave an agent pane open (Enter to relaunch) when the child exits.",
                 {"ui", "keep_agent_pane_on_exit"}, F::KeepAgentPaneOnExit, true),
             row(ToggleKind{}, "Claude fullscreen renderer",
                 "Use Claude Code's alt-screen view instead of the classic inline view.",
                 {"claude", "fullscreen"}, F::ClaudeFullscreen, true),
             row(ToggleKind{}, "Codex fullscreen renderer",
                 "Use Codex's faster alt-screen view for project sessions; persistent terminal scrollback is "
                 "unavailable.",
                 {"codex", "fullscreen"}, F::CodexFullscreen, true)},
        "Behavior"}},
      "Terminal",
      1});

  // A section may mix bodies: the first group holds a row, the second only names a panel and so
  // adds nothing to the flat row list.
  schema.push_back(SettingsSection{
      {{Rows{row(ToggleKind{}, "Automatically retry model-capacity errors",
                 "Send Codex `continue` every 30 seconds while its selected model is at capacity.",
                 {"codex", "auto_retry_capacity"}, F::CodexCapacityRetry, false)},
        "Codex"},
       {CollectionPanel::LaunchPresets, "Launch presets"}},
      "Agents & Launch",
      2});

  // A section with no rows at all; the flat list passes over it.
  schema.push_back(SettingsSection{{{CollectionPanel::Providers, "Providers"}}, "Providers", 3});

  // The two polling rows are whole seconds. The record's defaults, 4 and 20, lie inside their
  // ranges of 2..120 and 5..120, and both rows ask for a restart, unlike the live session rows
  // above them.
  schema.push_back(SettingsSection{
      {{Rows{row(FreeTextKind{}, "Broker URL", "Default WSS endpoint used to share the current session.",
                 {"live_share", "broker_url"}, F::LiveShareBrokerUrl, false),
             row(ToggleKind{}, "Allow insecure loopback broker",
                 "Permit ws:// only for localhost development brokers.",
                 {"live_share", "allow_insecure_loopback"}, F::LiveShareAllowInsecureLoopback, false)},
        "Live Sessions"},
       {Rows{row(number(false, 2, 120, 1), "Live-status poll interval",
                 "Seconds between SSH live-status round-trips. Range 2..120.", {"ui", "remote_status_secs"},
                 F::RemoteStatusSecs, true),
             row(number(false, 5, 120, 1), "SSH probe timeout",
                 "Seconds before an SSH probe command times out. Range 5..120.",
                 {"remote", "probe_timeout_secs"}, F::RemoteProbeTimeoutSecs, true)},
        "SSH Polling"}},
      "Remote",
      4});

  schema.push_back(SettingsSection{{{PagePanel::Shortcuts, "Shortcuts"}}, "Keyboard Shortcuts", 5});

  // A shutdown timeout of 0 is within range, so a value of no grace period can be entered; the
  // default is 2000 ms. The present mode row takes its choices from the shared function so that
  // other callers see the same list.
  schema.push_back(SettingsSection{
      {{Rows{row(
            ToggleKind{}, "Automatic updates",
            "Direct-download builds prepare signed updates in the background; installation stays explicit. "
            "Microsoft Store builds are updated by the Store.",
            {"update", "automatic"}, F::AutomaticUpdates, false)},
        "Updates"},
       {Rows{row(ToggleKind{}, "Confirm before closing Velbrin",
                 "Ask for confirmation before closing the main window and exiting Velbrin.",
                 {"ui", "confirm_on_close"}, F::ConfirmOnClose, false),
             row(number(false, 0, 60000, 100), "Shutdown timeout (ms)",
                 "Grace period for child processes to exit on close.", {"shutdown", "timeout_ms"},
                 F::ShutdownTimeoutMs, true),
             row(ChoiceKind{present_mode_choices()}, "Present mode", kPresentModeHelp, {"ui", "present_mode"},
                 F::PresentMode, true)},
        "Advanced"}},
      "Advanced",
      6});

  schema.push_back(SettingsSection{{{PagePanel::About, "About"}}, "About", 7});
  return schema;
}

// Flattens the table to its 22 rows, one for each SettingField. The order is that of the page and
// not of the enum: ZoomLevel comes third, but GraphemeClusters directly follows ScrollbackRows.
std::vector<SettingsRow> settings_schema_rows() {
  std::vector<SettingsRow> rows;
  for (auto& section : settings_schema()) {
    for (auto& group : section.groups) {
      // get_if gives null when the body is a panel or page marker, which skips that group.
      if (auto* group_rows = std::get_if<std::vector<SettingsRow>>(&group.body)) {
        // Moving the rows out is fine because the table is a temporary that lives until the outer
        // loop ends and is then dropped.
        for (auto& r : *group_rows) rows.push_back(std::move(r));
      }
    }
  }
  return rows;
}

// Each call builds the whole table again and searches it in order, so a caller needing many fields
// does better to fetch the flat list once. The row is returned as a copy, since the list dies with
// the call.
std::optional<SettingsRow> settings_row(SettingField field) {
  for (auto& r : settings_schema_rows()) {
    if (r.field == field) return r;
  }
  return std::nullopt;
}

}  // namespace velbrin::settings
